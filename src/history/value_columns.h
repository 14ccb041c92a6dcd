#pragma once

#include <QString>

// What a value column of a value file holds, by its tag ("V0" ... "V21"):
// the caption the bimonthly report gives the column of the import table
// behind it, or for an annual file the caption the file writes after the
// value. kind is a run's kind ("bimestral" or "anual"), file the value
// file's name. Empty when the tag is no value column of that file.
QString valueColumnCaption(const QString &kind, const QString &file, const QString &tag);

// The bimonthly files; the bimonthly report heads its columns with the same
// captions (by the tag of the value each column shows).
enum class BimonthlyFile { Receita, Despesa, SubFunc };
QString bimonthlyColumnCaption(BimonthlyFile file, const QString &tag);
