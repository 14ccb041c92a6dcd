#pragma once

#include "deadlines.h"
#include "history_entry.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class RunHistory;

// One period of the exercise in the year's table.
struct PeriodSituation {
    RunKind kind = RunKind::Bimonthly;
    Bimester bimester;                  // a bimonthly row's
    QString label;                      // "1º bimestre" ... "Anual"
    std::optional<HistoryEntry> last;   // the newest run of the period that published its set
    int generations = 0;                // the runs of the period that published their sets
    QString change;                     // the last against the one before; empty when never generated
    QDate deadline;                     // invalid: none set
    bool deadlineUnreadable = false;    // its key could not be read: the default stands
};

// The exercise at a glance: one row per bimester and one for the annual run.
struct YearTable {
    int year = 0;
    QList<PeriodSituation> rows;        // 1st to 6th bimester, then the annual run
    QStringList unplaced;               // entries whose period cannot be read: "id: what is wrong"
    QStringList problems;               // the deadline keys that could not be read
};

// The table of the year from entries already read (newest first, as
// RunHistory::entries gives them); the history reads the copies it compares.
YearTable yearTable(const RunHistory &history, const QList<HistoryEntry> &entries, int year,
                    const Deadlines &deadlines);

// A row's texts, as the window's columns and siops-gerar situacao show them.
QString lastRunText(const PeriodSituation &row);
QString deadlineColumn(const PeriodSituation &row, const QDate &today);

// The table as lines of text (siops-gerar situacao).
QStringList yearTableLines(const YearTable &table, const QDate &today);
