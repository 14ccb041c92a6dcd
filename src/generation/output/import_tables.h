#pragma once

#include "db/mem_table.h"

#include <QString>

// The three sections of a generation.
enum class Section { Receita, Despesa, DespesaSub };

// File names of a section's import table in folder "D": the full file (the
// following exercise merged in the sixth bimester, an empty table otherwise)
// and the bimester file.
QString importFullFileName(Section section);
QString importBimesterFileName(Section section);

// Column layout of a section's import table: TIPO and CODIGO (and CATEC for
// expenses) as strings of width 30, the values as floats, CHAVE and TAG.
QVector<FieldDef> importFields(Section section);

// The annual import tables (cdsGERAR_REC, cdsGERAR_DES, cdsGERAR_DES_SUB of the
// annual window): fewer values, the code unformatted; saved to the full files.
// Revenue VALOR1-VALOR3, expenses CATEC and VALOR1-VALOR5, subfunctions VALOR1-VALOR5.
QVector<FieldDef> annualImportFields(Section section);

// The table redefined empty with the fields (CRIA_XML_RECEITA, _DESPESA and
// _DESPESA_SUB). Returns path, the file the empty
// table is staged to: the run replaces it only with the whole set of its
// files, so a full import table never stands empty on the disk while a run
// computes.
QString createImportTable(MemTable &table, const QVector<FieldDef> &fields, const QString &path);

