#pragma once

#include "db/bimester.h"

#include <QDateTime>
#include <QList>
#include <QString>

enum class RunKind { Unknown, Bimonthly, Annual };

// What a run was asked to do, as its history entry keeps it.
struct RunDescription {
    QString kind;           // "bimestral" or "anual"
    QString period;         // "6º bimestre", "2017"
    QString municipality;
    QString entity;         // empty: the consolidated run
    QString version;        // the SIOPS collector's version
    QString outputFolder;   // the value files' folder, absolute
    // Kind and period as values, so nothing parses the texts above back.
    RunKind runKind = RunKind::Unknown;
    Bimester bimester{};    // a bimonthly run's; none chosen for an annual run
    int year = 0;           // the exercise; 0 when the entry does not say
};

// Who ran it, where, with which program.
struct RunAuthor {
    QString user;
    QString computer;
    QString programVersion;
};

// One file of a published set, as the summary names it.
struct HistoryFile {
    QString name;
    qint64 size = 0;
    QString sha256;         // lower-case hex of the bytes published
    int lines = -1;         // value files only
    qint64 total = 0;       // value files only: every amount, in cents
    QString problem;        // read back: why its copy cannot be trusted; empty when it can
};

// One run in HISTORICO: a published set (copies and summary) or a refused or
// failed run (one line, no copies).
struct HistoryEntry {
    QString id;             // its name in HISTORICO, e.g. "20171229-154012-311"
    QDateTime when;
    RunAuthor author;
    RunDescription run;
    int findings = 0;
    QList<HistoryFile> files;
    QString failure;        // a refused or failed run: its reason
    QString problem;        // an entry that cannot be read whole: why (shown, never hidden)

    bool failed() const { return !failure.isEmpty(); }
    // The entry or one of its copies cannot be trusted.
    bool damaged() const;
    QString damage() const;
    // Kind and period: only runs of the same one are compared.
    QString periodKey() const
    {
        return QStringLiteral("%1|%2|%3").arg(int(run.runKind)).arg(run.bimester.number()).arg(run.year);
    }
};
