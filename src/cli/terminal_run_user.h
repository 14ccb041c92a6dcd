#pragma once

#include "generation/run/run_user.h"

#include <QStringList>
#include <QString>
#include <QTextStream>

// The run's user on a terminal: messages on the error stream, one line per
// status entry on the output stream, the files written listed at the end, and a progress
// line on the error stream when it is a terminal.
class TerminalRunUser : public RunUser {
public:
    TerminalRunUser(QTextStream &out, QTextStream &err, bool showProgress);

    void runStarted() override {}
    void runFinished() override;
    void message(const QString &text, FocusField focus) override;
    void catalogueMissing(const QString &text) override;
    void valueFileWarning(const QString &text) override;
    void clearStatus() override {}
    void ESCREVE_ESTATUS(const QString &ARQ, EntryState CONDICAO, int QuantasLin, int Erros) override;
    void reportFinding(const QString &problem, const QString &solution) override;
    void setProgressMaximum(ProgressBar bar, int maximum) override;
    void setProgressPosition(ProgressBar bar, int position) override;
    void setStatusText(const QString &text) override;
    void showWait() override {}
    void hideWait() override {}
    void processEvents() override {}
    void fileWritten(const QString &path) override;
    // Said only when the warning before it did not already say it.
    void filesNotPublished(const QString &text) override;
    QString findingsPlace() const override { return QStringLiteral("veja a lista ao fim da saída"); }
    void showReport(const MemTable &, const MemTable &, const MemTable &) override {}

    // A run that only verifies writes nothing: its status lines say
    // "Verificado" where a file would have been "Gerado com Sucesso".
    void setVerifyOnly(bool verifyOnly) { m_verifyOnly = verifyOnly; }

    // Lists every file the run wrote, one "Arquivo: " line each, or
    // "Nenhum arquivo gerado." when there is none.
    void listFiles();
    // The reconciliation's findings as the error log shows them, then a last
    // line "N inconsistências". A run that stopped before its end lists the
    // findings it reached and says that the check was not complete; with
    // none it says nothing (no "0 inconsistências" for a check that did not run).
    void listFindings(bool runCompleted);

    // A message text as terminal lines ("\r\n" and "\r" become line feeds).
    static QString asLines(const QString &text);

private:
    void say(const QString &text);
    void drawProgress();
    void clearProgress();

    QTextStream &m_out;
    QTextStream &m_err;
    bool m_showProgress;
    bool m_progressShown = false;
    bool m_verifyOnly = false;
    QString m_caption;
    QString m_statusText;
    QString m_lastSaid;
    int m_partMax = 0, m_partPos = 0, m_totalMax = 0, m_totalPos = 0;
    QStringList m_files;
    QStringList m_findingLines;
    int m_findings = 0;
};
