#pragma once

#include "run_user.h"

#include <functional>

// The user as a run's body talks to it. Every message a run shows while it
// holds the installation ends that run (a refusal, a warning, the missing
// catalogue, the success), so the lock is released before any of them waits
// for the user: a second run is never refused because a message box of the
// first is still open. The last of them is kept: the reason a run that did
// not publish its files stopped, for its history entry. Everything else goes
// straight through.
class LockReleasingUser : public RunUser {
public:
    LockReleasingUser(RunUser &inner, std::function<void()> release)
        : m_inner(inner), m_release(std::move(release)) {}

    void runStarted() override { m_inner.runStarted(); }
    void runFinished() override { m_inner.runFinished(); }
    // The text of the last message, warning or missing catalogue.
    const QString &lastMessage() const { return m_lastMessage; }
    void forgetMessages() { m_lastMessage.clear(); }

    void message(const QString &text, FocusField focus) override
    {
        m_lastMessage = text;
        m_release();
        m_inner.message(text, focus);
    }
    void catalogueMissing(const QString &text) override
    {
        m_lastMessage = text;
        m_release();
        m_inner.catalogueMissing(text);
    }
    void valueFileWarning(const QString &text) override
    {
        m_lastMessage = text;
        m_release();
        m_inner.valueFileWarning(text);
    }
    void clearStatus() override { m_inner.clearStatus(); }
    void ESCREVE_ESTATUS(const QString &ARQ, EntryState CONDICAO, int QuantasLin, int Erros) override
    {
        m_inner.ESCREVE_ESTATUS(ARQ, CONDICAO, QuantasLin, Erros);
    }
    void reportFinding(const QString &problem, const QString &solution) override
    {
        m_inner.reportFinding(problem, solution);
    }
    void setProgressMaximum(ProgressBar bar, int maximum) override { m_inner.setProgressMaximum(bar, maximum); }
    void setProgressPosition(ProgressBar bar, int position) override { m_inner.setProgressPosition(bar, position); }
    void setStatusText(const QString &text) override { m_inner.setStatusText(text); }
    void showWait() override { m_inner.showWait(); }
    void hideWait() override { m_inner.hideWait(); }
    void processEvents() override { m_inner.processEvents(); }
    void fileWritten(const QString &path) override { m_inner.fileWritten(path); }
    void filesNotPublished(const QString &text) override { m_inner.filesNotPublished(text); }
    QString findingsPlace() const override { return m_inner.findingsPlace(); }
    QString suiteUser() const override { return m_inner.suiteUser(); }
    void showReport(const MemTable &receita, const MemTable &despesa, const MemTable &despesaSub) override
    {
        m_release();
        m_inner.showReport(receita, despesa, despesaSub);
    }

private:
    RunUser &m_inner;
    std::function<void()> m_release;
    QString m_lastMessage;
};
