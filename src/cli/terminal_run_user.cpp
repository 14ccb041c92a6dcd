/*
 * Implements RunUser for a terminal: status lines and end-of-run lists go to the output stream,
 * and messages and a one-line progress display go to the error stream. Any other output erases the
 * progress line first. Written files and findings are only collected during the run, and listFiles
 * and listFindings print them when the caller asks.
 */
#include "terminal_run_user.h"

#include "generation/output/reconciliation.h"

#include <QDate>
#include <QDir>

TerminalRunUser::TerminalRunUser(QTextStream &out, QTextStream &err, bool showProgress)
    : m_out(out), m_err(err), m_showProgress(showProgress)
{
}

QString TerminalRunUser::asLines(const QString &text)
{
    QString lines = text;
    // CR LF is replaced first so that a Windows line end becomes one line feed, not two.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

void TerminalRunUser::say(const QString &text)
{
    clearProgress();
    m_err << asLines(text) << '\n';
    m_err.flush();
    // The raw text is kept so that filesNotPublished can skip a text that the previous message
    // already contained.
    m_lastSaid = text;
}

void TerminalRunUser::message(const QString &text, FocusField) { say(text); }
void TerminalRunUser::catalogueMissing(const QString &text) { say(text); }
void TerminalRunUser::valueFileWarning(const QString &text) { say(text); }

void TerminalRunUser::filesNotPublished(const QString &text)
{
    if (!m_lastSaid.contains(text))
        say(text);
}

void TerminalRunUser::ESCREVE_ESTATUS(const QString &ARQ, EntryState CONDICAO, int QuantasLin, int Erros)
{
    // A BeingFilled entry prints nothing; it only records the caption shown by the next
    // final-state line.
    if (CONDICAO == EntryState::BeingFilled) {
        m_caption = ARQ;
        return;
    }
    clearProgress();
    // The legend texts of the window's status list.
    const bool found = CONDICAO != EntryState::NothingFound;
    const QString generated = m_verifyOnly ? QStringLiteral("Verificado") : QStringLiteral("Gerado com Sucesso");
    const QString state = CONDICAO == EntryState::WrongData ? QStringLiteral("Dados incorretos no arquivo")
        : found                                          ? generated
                                                         : QStringLiteral("Nenhuma Informação Encontrada");
    // The line count prints as 0 for NothingFound whatever QuantasLin holds, and the date is
    // today's, not the run's.
    m_out << "Status: " << m_caption << " | " << (found ? QuantasLin : 0) << " linhas | "
          << QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) << " | " << state;
    if (Erros > 0)
        m_out << " | " << Erros << (Erros == 1 ? " inconsistência" : " inconsistências");
    m_out << '\n';
    m_out.flush();
}

void TerminalRunUser::fileWritten(const QString &path)
{
    // A path reported twice is listed once, at the place it was first reported.
    if (!m_files.contains(path))
        m_files.append(path);
}

void TerminalRunUser::listFiles()
{
    clearProgress();
    for (const QString &path : std::as_const(m_files))
        m_out << "Arquivo: " << QDir::toNativeSeparators(path) << '\n';
    if (m_files.isEmpty())
        m_out << "Nenhum arquivo gerado.\n";
    m_out.flush();
}

void TerminalRunUser::reportFinding(const QString &problem, const QString &solution)
{
    // Problem lines tagged P come before solution lines tagged S, and the pair counts as one
    // finding however many lines it takes.
    m_findingLines << errorLogLines(problem, QStringLiteral("P")) << errorLogLines(solution, QStringLiteral("S"));
    ++m_findings;
}

void TerminalRunUser::listFindings(bool runCompleted)
{
    if (!runCompleted && m_findings == 0)
        return;
    for (const QString &line : std::as_const(m_findingLines))
        m_out << line << '\n';
    m_out << m_findings << (m_findings == 1 ? " inconsistência" : " inconsistências");
    if (!runCompleted)
        m_out << " (a geração parou antes do fim: a verificação não foi completa)";
    m_out << '\n';
    m_out.flush();
}

void TerminalRunUser::setProgressMaximum(ProgressBar bar, int maximum)
{
    (bar == ProgressBar::GParte ? m_partMax : m_totalMax) = maximum;
}

void TerminalRunUser::setProgressPosition(ProgressBar bar, int position)
{
    (bar == ProgressBar::GParte ? m_partPos : m_totalPos) = position;
    drawProgress();
}

void TerminalRunUser::setStatusText(const QString &text)
{
    m_statusText = text;
    drawProgress();
}

void TerminalRunUser::runFinished()
{
    clearProgress();
}

void TerminalRunUser::drawProgress()
{
    // Position updates that arrive before the first setStatusText draw nothing.
    if (!m_showProgress || m_statusText.isEmpty())
        return;
    // The percentage comes only from the total bar, using integer division: 37 of 120 gives 30%. A
    // zero maximum shows 0% instead of dividing by zero.
    const int total = m_totalMax > 0 ? m_totalPos * 100 / m_totalMax : 0;
    // A carriage return plus the ANSI erase-line sequence redraws the same line in place.
    // m_progressShown records that the line is on screen so that clearProgress erases it before
    // other output.
    m_err << "\r\033[K" << total << "% " << m_statusText;
    if (m_partMax > 0)
        m_err << " (" << m_partPos << "/" << m_partMax << ")";
    m_err.flush();
    m_progressShown = true;
}

void TerminalRunUser::clearProgress()
{
    if (!m_progressShown)
        return;
    m_err << "\r\033[K";
    m_err.flush();
    m_progressShown = false;
}
