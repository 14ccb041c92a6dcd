#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// What a value file of the SIOPS collector holds, read back from its bytes:
// the amounts of each line by code and value column (V0, V1, ...), in cents,
// so that totals and differences are exact to the cent.
struct ValueFileFigures {
    struct Line {
        QString code;                      // the line's second field; a repeated code gets " (2)", " (3)"...
        QMap<QString, qint64> values;      // by column, "V0" ... "V21"
    };
    QList<Line> lines;                     // in file order
    qint64 total = 0;                      // every amount of every line
    QStringList unreadable;                // amounts that are no amount ("1,555", "1.5"): never guessed

    int lineCount() const { return int(lines.size()); }
    // Reads the Windows-1252 text with CR LF line ends that the run writes.
    static ValueFileFigures read(const QByteArray &bytes);
};

// "1.234,56", "-0,05" (the value files' own format) from cents.
QString formatCents(qint64 cents);
// "+1.234,56", "-0,05", "0,00": a difference.
QString formatDifference(qint64 cents);

// True for the name of a value file (".IMPT").
bool isValueFileName(const QString &fileName);
