/*
 * Declares the RunUser that a generation window hands to a run. It holds a reference to the
 * window, so the window must outlive it, and it owns the current wait window, if any.
 */
#pragma once

#include "generation/run/run_user.h"

#include <memory>

class GenerationWindow;
class WaitWindowScope;

// A generation window's side of a run: messages through the message
// service, the status list, the progress bars, lblStatus, the wait window and
// the preview report.
class WidgetRunUser : public RunUser {
public:
    explicit WidgetRunUser(GenerationWindow &window);
    // The destructor is defaulted in the source, where WaitWindowScope is complete, because
    // unique_ptr must delete it there.
    ~WidgetRunUser() override;

    void runStarted() override;
    void runFinished() override;
    void message(const QString &text, FocusField focus) override;
    void catalogueMissing(const QString &text) override;
    void valueFileWarning(const QString &text) override;
    void clearStatus() override;
    void ESCREVE_ESTATUS(const QString &ARQ, EntryState CONDICAO, int QuantasLin, int Erros) override;
    void reportFinding(const QString &problem, const QString &solution) override;
    void setProgressMaximum(ProgressBar bar, int maximum) override;
    void setProgressPosition(ProgressBar bar, int position) override;
    void setStatusText(const QString &text) override;
    void showWait() override;
    void hideWait() override;
    void processEvents() override;
    void fileWritten(const QString &path) override;
    void filesNotPublished(const QString &text) override;
    QString findingsPlace() const override;
    QString suiteUser() const override;
    void showReport(const MemTable &receita, const MemTable &despesa, const MemTable &despesaSub) override;

private:
    GenerationWindow &m_window;
    // This is null except between showWait and hideWait or runFinished.
    std::unique_ptr<WaitWindowScope> m_wait;
};
