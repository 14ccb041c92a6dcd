#pragma once

#include <QByteArray>
#include <QStringList>

class MemTable;

// The lines of the value files the SIOPS collector imports, one per import
// table row in the table's current row order (the run orders it by CODIGO
// first). Every field is followed by ";"; values are "Vn:[>" + number + "<]".
// In the sixth bimester the following exercise's value is added (V21 revenue,
// V6 expense, V4 subfunction).

QStringList receitaValueLines(const MemTable &cdsGERAR_REC, bool sixthBimester);
// Ends with the two fixed closing lines; an empty table gives no line at all.
QStringList despesaValueLines(const MemTable &cdsGERAR_DES, bool sixthBimester);
QStringList subFuncValueLines(const MemTable &cdsGERAR_DES_SUB, bool sixthBimester);

// The file's bytes: Windows-1252, every line ended with CR LF.
QByteArray encodeValueFile(const QStringList &lines);
