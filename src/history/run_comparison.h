#pragma once

#include "history_entry.h"

#include <QList>
#include <QMap>
#include <QString>

class RunHistory;

// What changed between two runs of the same kind and period, value file by
// value file (the files the collector imports; the import tables hold the
// same rows): the codes that appeared and disappeared, and for each code
// whose amounts changed, each changed column's old and new amount. Amounts
// in cents.
struct FileComparison {
    struct Change {
        QString code;
        QString column;     // "V0" ... "V21"
        qint64 before = 0;
        qint64 after = 0;
    };
    QString file;           // the newer run's name (the older's when only it has the file)
    bool onlyBefore = false;
    bool onlyAfter = false;
    QString problem;        // a copy that could not be read: nothing compared
    QStringList appeared;
    QStringList disappeared;
    QMap<QString, qint64> lineTotals;   // the amounts of each appeared or disappeared code
    QList<Change> changes;
    qint64 totalBefore = 0;
    qint64 totalAfter = 0;
};

struct RunComparison {
    HistoryEntry older;
    HistoryEntry newer;
    QList<FileComparison> files;
    bool unchanged() const;
};

// Compares the copies of two published entries. A value file is matched by
// the part of its name after the last "_" (Receita.IMPT, Despesa.IMPT,
// SubFunc.IMPT...), so a new collector version in the names still matches.
RunComparison compareRuns(const RunHistory &history, const HistoryEntry &older, const HistoryEntry &newer);

// The comparison as text, one line each, amounts in the Brazilian format
// (siops-gerar comparar).
QStringList comparisonLines(const RunComparison &comparison);
