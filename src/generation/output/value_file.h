#pragma once

#include "import_tables.h"

#include <QByteArray>
#include <QString>

// The suffix of the value-file names: the period's code (a bimester's, or an
// annual one) + the version's digits + "_"; empty when the period has no code.
QString valueFileSuffix(const QString &periodCode, const QString &version);
// The value-file folder as typed, with the native separator added when it
// does not end with "/" or "\". Blank stays blank (the working folder).
QString valueFileFolder(const QString &folder);
// folder + "EXP_17_M" / "EXP_18_M" / "EXP_19_M" + municipality (as typed) +
// suffix + "Receita.IMPT" / "Despesa.IMPT" / "SubFunc.IMPT".
QString valueFilePath(Section section, const QString &folder, const QString &municipality, const QString &suffix);

// The annual files: the suffix by exercise year ("_1202" up to 2013, "_1302"
// for 2014, "_1502" for 2015, each + the version's digits + "_"; empty from
// 2016 on) and the names folder + "EXP_03_M" / "EXP_01_M" / "EXP_05_M" +
// municipality + suffix + "Receita_Adm_Direta.IMPT" / "Despesa_Adm_Direta.IMPT" /
// "SubFuncao_Adm_Direta.IMPT".
QString annualValueFileSuffix(int year, const QString &version);
QString annualValueFilePath(Section section, const QString &folder, const QString &municipality,
                            const QString &suffix);

// Writes a value file through the atomic writer: FileWriteError names the
// file and the cause when it cannot be written, and the old file stays.
void writeValueFile(const QString &path, const QByteArray &bytes);

// The municipality code goes into file names: six or seven digits and
// nothing else.
bool validMunicipalityCode(const QString &municipality);

// The warning shown when a value file could not be written.
QString valueFileWarningText();
