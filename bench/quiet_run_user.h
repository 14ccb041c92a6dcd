#pragma once

#include "generation/run/run_user.h"

#include <QStringList>

// A run's user with nobody watching: the benches time the run's own work.
// The messages are kept so a bench can say why a run did not succeed.
class QuietUser : public RunUser {
public:
    QStringList messages;
    void runStarted() override {}
    void runFinished() override {}
    void message(const QString &text, FocusField) override { messages << text; }
    void catalogueMissing(const QString &text) override { messages << text; }
    void valueFileWarning(const QString &text) override { messages << text; }
    void clearStatus() override {}
    void ESCREVE_ESTATUS(const QString &, EntryState, int, int) override {}
    void reportFinding(const QString &, const QString &) override {}
    void setProgressMaximum(ProgressBar, int) override {}
    void setProgressPosition(ProgressBar, int) override {}
    void setStatusText(const QString &) override {}
    void showWait() override {}
    void hideWait() override {}
    void processEvents() override {}
    void fileWritten(const QString &) override {}
    void filesNotPublished(const QString &) override {}
    void showReport(const MemTable &, const MemTable &, const MemTable &) override {}
};
