#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class MemTable;

// The lines of the value files the SIOPS collector imports, one per import
// table row in the table's current row order (the run orders it by CODIGO
// first). Every field is followed by ";"; a value field is an opening literal
// ("V0:[>"), the number in the Brazilian format and a closing literal ("<]",
// or in the annual files "<]:-(" + what the value is + ")").
//
// A file's layout is data: the list of fields of a line and the fixed lines
// that close a file with rows. One writer serves every file.

struct ValueField {
    enum class Kind {
        Tipo,       // the column left-padded with "0" to two characters, never cut
        Text,       // the column's text as stored
        Code,       // the column formatted by FormataCodigo
        Value,      // opening + the column's number (unset: zero) + closing
        Zero,       // opening + zero + closing
        Empty,      // nothing but the ";"
        Literal,    // the text in opening, as it stands (fixed lines)
    };
    Kind kind;
    QString column;
    QString opening;
    QString closing;
};

struct ValueFileLayout {
    QVector<ValueField> fields;
    QStringList closingLines;   // written after the rows; none when there is no row
};

// The lines of the table in the layout.
QStringList valueLines(const MemTable &table, const ValueFileLayout &layout);

// Bimonthly files. In the sixth bimester the following exercise's value is
// added (V21 revenue, V6 expense, V4 subfunction).
ValueFileLayout receitaLayout(bool sixthBimester);
// Closed by the two fixed lines "8.8.88.88.88.88.05" and ".06".
ValueFileLayout despesaLayout(bool sixthBimester);
ValueFileLayout subFuncLayout(bool sixthBimester);

// Annual files of exercise year (ano) with the following exercise's budget;
// each value names itself and its year after the number.
ValueFileLayout annualReceitaLayout(int year);
ValueFileLayout annualDespesaLayout(int year);
// As the expense file, with the code unformatted.
ValueFileLayout annualSubFuncLayout(int year);

// The file's bytes: Windows-1252, every line ended with CR LF.
QByteArray encodeValueFile(const QStringList &lines);
