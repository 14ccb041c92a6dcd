/*
 * Carries a run's callbacks to a GenerationWindow, reaching directly into its widgets and fields.
 * runStarted disables the buttons that could start other work and sets the workInProgress
 * property. runFinished undoes this, closes any wait window, and shows the error-log button only
 * when the log has text. Status-list and finding calls go on to the window, progress calls pick
 * one of its two bars, and the wait window lives in m_wait from showWait until hideWait or
 * runFinished.
 */
#include "widget_run_user.h"

#include "generation_window.h"
#include "status_list.h"
#include "app/message_service.h"
#include "app/wait_window.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

WidgetRunUser::WidgetRunUser(GenerationWindow &window) : m_window(window) {}

WidgetRunUser::~WidgetRunUser() = default;

void WidgetRunUser::runStarted()
{
    // m_filesWritten is emptied so it holds only this run's files, which fileWritten appends.
    m_window.m_running = true;
    m_window.m_filesWritten.clear();
    m_window.btnGeraArq->setEnabled(false);
    // The run lets window events through: nothing else may start work on its
    // connection and files meanwhile (the main window watches this property).
    m_window.btnEntidade->setEnabled(false);
    m_window.btnAbrir->setEnabled(false);
    m_window.setProperty("workInProgress", true);
}

void WidgetRunUser::runFinished()
{
    // This closes any wait window the run left open.
    m_wait.reset();
    m_window.m_running = false;
    m_window.btnGeraArq->setEnabled(true);
    m_window.btnVisualizar->setEnabled(true);
    // The error log is worth a look only when the run wrote to it.
    m_window.btnVisualizar->setVisible(!m_window.Memo1->document()->isEmpty());
    m_window.btnEntidade->setEnabled(true);
    m_window.btnAbrir->setEnabled(true);
    m_window.setProperty("workInProgress", false);
}

void WidgetRunUser::message(const QString &text, FocusField focus)
{
    // After the message, focus goes to the field the run named, when the window maps it to a
    // widget.
    showAtencao(&m_window, text);
    if (QWidget *target = m_window.focusTarget(focus))
        target->setFocus();
}

void WidgetRunUser::catalogueMissing(const QString &text)
{
    // This message has no parent window, unlike the others here.
    showAtencao(nullptr, text);
}

void WidgetRunUser::valueFileWarning(const QString &text)
{
    showMessage(&m_window, QStringLiteral("Aviso"), text, MessageIcon::Warning);
}

void WidgetRunUser::reportFinding(const QString &problem, const QString &solution)
{
    // Each finding becomes two error-log entries: the problem tagged P, then its solution tagged
    // S.
    m_window.ESCREVE_ERRO(problem, QStringLiteral("P"));
    m_window.ESCREVE_ERRO(solution, QStringLiteral("S"));
}

void WidgetRunUser::clearStatus()
{
    m_window.status->clear();
    m_window.Memo1->clear();
    m_window.btnVisualizar->hide();
}

void WidgetRunUser::ESCREVE_ESTATUS(const QString &ARQ, EntryState CONDICAO, int QuantasLin, int Erros)
{
    m_window.ESCREVE_ESTATUS(ARQ, CONDICAO, QuantasLin, Erros);
}

void WidgetRunUser::setProgressMaximum(ProgressBar bar, int maximum)
{
    // Any value other than GParte selects GTodos.
    QProgressBar *progress = bar == ProgressBar::GParte ? m_window.GParte : m_window.GTodos;
    // A range of 0..0 would turn the bar into a busy indicator.
    progress->setRange(0, std::max(maximum, 1));
}

void WidgetRunUser::setProgressPosition(ProgressBar bar, int position)
{
    QProgressBar *progress = bar == ProgressBar::GParte ? m_window.GParte : m_window.GTodos;
    // The position is clamped to the bar's range: with a maximum of 10, 12 shows as 10 and -1 as
    // 0.
    progress->setValue(std::clamp(position, progress->minimum(), progress->maximum()));
}

void WidgetRunUser::setStatusText(const QString &text)
{
    m_window.lblStatus->setText(text);
    // repaint draws the label at once, rather than waiting for an event loop the run may not be
    // turning.
    m_window.lblStatus->repaint();
    // An empty text leaves the wait window's message as it was.
    if (m_wait && !text.isEmpty())
        m_wait->setMessage(text);
}

void WidgetRunUser::showWait()
{
    // The file being written, when there is one, and never over the status list.
    const QString text = m_window.lblStatus->text();
    // Example: an empty lblStatus or "..." gives the generic message, while any other text is
    // shown as it stands.
    m_wait = std::make_unique<WaitWindowScope>(
        &m_window, text.isEmpty() || text == QLatin1String("...") ? QStringLiteral("Gerando os arquivos do SIOPS...") : text,
        0, m_window.status);
}

void WidgetRunUser::hideWait()
{
    m_wait.reset();
}

void WidgetRunUser::processEvents()
{
    QApplication::processEvents();
}

void WidgetRunUser::fileWritten(const QString &path)
{
    m_window.m_filesWritten.append(path);
}

void WidgetRunUser::filesNotPublished(const QString &)
{
    // The text is ignored; only the status list's completed entries change.
    m_window.status->markNotWritten();
}

QString WidgetRunUser::findingsPlace() const
{
    // The returned text points the user to the "Visualizar Erros" button to see the findings.
    return QStringLiteral("veja em \"Visualizar Erros\"");
}

void WidgetRunUser::showReport(const MemTable &receita, const MemTable &despesa, const MemTable &despesaSub)
{
    m_window.showRunReport(receita, despesa, despesaSub);
}

QString WidgetRunUser::suiteUser() const
{
    return m_window.suiteUser();
}
