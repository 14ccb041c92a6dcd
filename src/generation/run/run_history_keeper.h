#pragma once

#include "history/history_entry.h"

#include <QString>
#include <QStringList>

// Keeps the history entry of each run of a skeleton (see history/run_history.h):
// what the run was asked to do, set before it starts, and at its end either
// the set it published or the reason it stopped. Never throws: a history that
// cannot be written never changes how a run ends.
class RunHistoryKeeper {
public:
    void describe(const RunDescription &run) { m_run = run; }
    // The suite's user (empty: the system's login of this process).
    void setUser(const QString &user) { m_user = user; }

    // The run published these files; empty, or why its entry could not be kept.
    QString published(const QString &folderD, const QStringList &files, int findings) const;
    // The run was refused or failed for this reason; empty, or why its line
    // could not be kept.
    QString stopped(const QString &folderD, const QString &reason) const;
    // Removes the hidden entries a killed run left; called while the
    // installation is held, so no other run is filling one.
    static void clearUnfinished(const QString &folderD);

private:
    RunAuthor author() const;

    RunDescription m_run;
    QString m_user;
};
