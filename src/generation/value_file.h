#pragma once

#include "import_tables.h"

#include <QByteArray>
#include <QString>

// Bimester code of the value-file names by bimester index 0..5
// ("_1712", "_1714", "_1701", "_1718", "_1720", "_1702").
QString bimesterCode(int bimesterIndex);
// The suffix of the value-file names: bimester code + the version's digits + "_".
QString valueFileSuffix(int bimesterIndex, const QString &edVersao);
// The value-file folder as typed, with the native separator added when it
// does not end with "/" or "\". Blank stays blank (the working folder).
QString valueFileFolder(const QString &edCaminho);
// folder + "EXP_17_M" / "EXP_18_M" / "EXP_19_M" + municipality (as typed) +
// suffix + "Receita.IMPT" / "Despesa.IMPT" / "SubFunc.IMPT".
QString valueFilePath(Section section, const QString &folder, const QString &edIBGE, const QString &suffix);

// Writes a value file through a temporary file (see replaceFile). A folder
// that does not exist throws GeneralError. Returns false when the file could
// not be written; no file of that name is left then.
bool writeValueFile(const QString &path, const QByteArray &bytes);

// The warning shown when a value file could not be written.
QString valueFileWarningText();
