/*
 * Builds the year's situation table and renders it as text. yearTable first makes seven rows, the
 * six bimesters then the annual run, with their deadlines. It then places each readable,
 * non-failed entry into the row whose kind, year and bimester it matches. Because entries arrive
 * newest first, the first entry a row receives becomes its last run. That run is then compared
 * with the one before it through RunHistory::previousIn and compareRuns; the text functions only
 * read the finished table.
 */
#include "year_table.h"

#include "run_comparison.h"
#include "run_history.h"

#include "files/date_time_text.h"

namespace {

bool inRow(const HistoryEntry &e, const PeriodSituation &row, int year)
{
    if (e.run.runKind != row.kind || e.run.year != year)
        return false;
    // The annual row's bimester is never consulted, so any annual run of the year lands there; a
    // bimonthly run also needs the same bimester.
    return row.kind == RunKind::Annual || e.run.bimester == row.bimester;
}

// An entry that names no period a row can take: its summary could not be read.
bool placeable(const HistoryEntry &e)
{
    // Annual runs always fit; a bimonthly run fits only with a chosen bimester not past the sixth,
    // and any other kind fits no row.
    return e.run.runKind == RunKind::Annual
        || (e.run.runKind == RunKind::Bimonthly && e.run.bimester.isChosen() && !e.run.bimester.isPastSixth());
}

// A damaged run, or any compared file with a problem, stops the comparison. Otherwise each file
// contributes its appeared, disappeared and changed codes, and these counts are summed over the
// files. Example: file A with X appeared and X, Y changed gives 2, file B with Z gone gives 1, so
// "3 códigos alterados".
QString changeText(const RunHistory &history, const QList<HistoryEntry> &entries, const HistoryEntry &last)
{
    if (last.damaged())
        return QStringLiteral("não comparada");   // what is wrong is shown with the run
    const std::optional<HistoryEntry> before = RunHistory::previousIn(entries, last);
    if (!before)
        return QStringLiteral("primeira geração");
    const RunComparison comparison = compareRuns(history, *before, last);
    if (comparison.unchanged())
        return QStringLiteral("sem alterações");
    int codes = 0;
    bool files = false;
    for (const FileComparison &f : comparison.files) {
        if (!f.problem.isEmpty())
            return QStringLiteral("não comparada (") + f.problem + QLatin1Char(')');
        files = files || f.onlyBefore || f.onlyAfter;
        QStringList changed = f.appeared + f.disappeared;
        for (const FileComparison::Change &c : f.changes)
            changed << c.code;
        // A code that both appeared and changed in one file counts once there; the same code in
        // two files still counts twice.
        changed.removeDuplicates();
        codes += int(changed.size());
    }
    QString text = codes == 1 ? QStringLiteral("1 código alterado") : QStringLiteral("%1 códigos alterados").arg(codes);
    if (files)
        text += QStringLiteral(", arquivos diferentes");
    return text;
}

} // namespace

YearTable yearTable(const RunHistory &history, const QList<HistoryEntry> &entries, int year,
                    const Deadlines &deadlines)
{
    YearTable table;
    table.year = year;
    table.problems = deadlines.problems();
    for (int n = 1; n <= 6; ++n) {
        PeriodSituation row;
        row.bimester = Bimester::fromNumber(n);
        row.label = row.bimester.period();
        row.deadline = deadlines.of(row.bimester);
        row.deadlineUnreadable = deadlines.unreadable(row.bimester);
        table.rows << row;
    }
    PeriodSituation annual;
    annual.kind = RunKind::Annual;
    annual.label = QStringLiteral("anual");
    annual.deadline = deadlines.annual();
    table.rows << annual;

    for (const HistoryEntry &e : entries) {
        // Failed runs are left out altogether: they neither count as generations nor appear among
        // the unplaced.
        if (e.failed())
            continue;
        if (!placeable(e)) {
            // An unplaceable entry without a problem text is dropped silently.
            if (!e.problem.isEmpty())
                table.unplaced << e.id + QStringLiteral(": ") + e.problem;
            continue;
        }
        // Rows differ in kind or bimester, so an entry matches at most one row; entries of other
        // years match none.
        for (PeriodSituation &row : table.rows)
            if (inRow(e, row, year)) {
                if (!row.last)
                    row.last = e;
                ++row.generations;
            }
    }
    for (PeriodSituation &row : table.rows)
        if (row.last)
            row.change = changeText(history, entries, *row.last);
    return table;
}

QString lastRunText(const PeriodSituation &row)
{
    if (!row.last)
        return QStringLiteral("não gerado");
    const HistoryEntry &e = *row.last;
    QString text = QStringLiteral("%1, %2, %3, %4 inconsistência(s)")
                       .arg(dateTimeText(e.when), e.author.user,
                            e.run.entity.isEmpty() ? QStringLiteral("consolidado")
                                                   : QStringLiteral("entidade ") + e.run.entity)
                       .arg(e.findings);
    if (e.damaged())
        text += QStringLiteral(" [COM PROBLEMAS: %1]").arg(e.damage());
    return text;
}

QString deadlineColumn(const PeriodSituation &row, const QDate &today)
{
    // An invalid date means no deadline was set; an unreadable key still shows the default
    // deadline, with the note beside it.
    if (!row.deadline.isValid())
        return QStringLiteral("sem prazo informado");
    QString text = deadlineText(row.deadline, today);
    if (row.deadlineUnreadable)
        text += QStringLiteral(" (") + unreadableDeadlineNote(row.bimester) + QLatin1Char(')');
    return text;
}

// Each row gets a blank line and its deadline line; only generated rows add their last run and
// counts. Unplaced entries and deadline problems follow, each section only when non-empty.
QStringList yearTableLines(const YearTable &table, const QDate &today)
{
    QStringList lines{QStringLiteral("Situação do exercício %1 (em %2)").arg(table.year).arg(today.toString(
                          QStringLiteral("dd/MM/yyyy")))};
    for (const PeriodSituation &row : table.rows) {
        lines << QString() << QStringLiteral("%1 - prazo: %2").arg(row.label, deadlineColumn(row, today));
        if (!row.last)
            continue;
        lines << QStringLiteral("  última geração: ") + lastRunText(row)
              << QStringLiteral("  gerações: %1; alterações: %2").arg(row.generations).arg(row.change);
    }
    if (!table.unplaced.isEmpty()) {
        lines << QString() << QStringLiteral("Gerações ilegíveis, fora da tabela:");
        for (const QString &u : table.unplaced)
            lines << QStringLiteral("  ") + u;
    }
    if (!table.problems.isEmpty()) {
        lines << QString();
        for (const QString &p : table.problems)
            lines << QStringLiteral("Atenção: ") + p;
    }
    return lines;
}
