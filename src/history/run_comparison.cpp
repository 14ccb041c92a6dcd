/*
 * Compares two history entries value file by value file. Files are paired by the upper-cased part
 * of their name after the last underscore. Each pair's copies are read from the history and parsed
 * into per-code column amounts. The result lists the codes that appeared or disappeared, and every
 * column whose amount changed. A file on one side only, a missing copy, a recorded copy problem or
 * an unparsable value reduces that file's result to a note with the detailed lists cleared.
 * comparisonLines turns the result into indented text lines.
 */
#include "run_comparison.h"

#include "run_history.h"
#include "files/date_time_text.h"
#include "value_file_figures.h"

#include <QMap>

#include <algorithm>

namespace {

QString roleOf(const QString &fileName)
{
    const qsizetype underscore = fileName.lastIndexOf(QLatin1Char('_'));
    // Example: "X_Receita.IMPT" gives "RECEITA.IMPT"; a name without "_" is used whole,
    // upper-cased.
    return (underscore < 0 ? fileName : fileName.mid(underscore + 1)).toUpper();
}

QMap<QString, QString> valueFilesByRole(const HistoryEntry &entry)
{
    QMap<QString, QString> files;
    for (const HistoryFile &f : entry.files)
        if (isValueFileName(f.name))
            files.insert(roleOf(f.name), f.name);
    return files;
}

// Why an entry's copy of a file cannot be trusted; empty when it can.
QString copyProblem(const HistoryEntry &entry, const QString &name)
{
    // The first file of that name wins. A name not in the entry gives an empty string, which
    // counts as no problem.
    for (const HistoryFile &f : entry.files)
        if (f.name == name)
            return f.problem;
    return {};
}

QMap<QString, QMap<QString, qint64>> byCode(const ValueFileFigures &figures)
{
    QMap<QString, QMap<QString, qint64>> lines;
    // A code repeated within a file keeps the values of its last line.
    for (const ValueFileFigures::Line &line : figures.lines)
        lines.insert(line.code, line.values);
    return lines;
}

FileComparison compareFile(const QString &name, const ValueFileFigures &before, const ValueFileFigures &after)
{
    FileComparison c;
    c.file = name;
    c.totalBefore = before.total;
    c.totalAfter = after.total;
    const auto old = byCode(before);
    const auto now = byCode(after);
    // Sums every column of one line; used for the codes that appeared or disappeared.
    const auto lineTotal = [](const QMap<QString, qint64> &values) {
        qint64 total = 0;
        for (qint64 v : values)
            total += v;
        return total;
    };
    // Appeared codes follow the newer file's line order, and disappeared ones the older file's.
    for (const ValueFileFigures::Line &line : after.lines)
        if (!old.contains(line.code)) {
            c.appeared << line.code;
            c.lineTotals.insert(line.code, lineTotal(line.values));
        }
    for (const ValueFileFigures::Line &line : before.lines) {
        const auto newer = now.constFind(line.code);
        if (newer == now.cend()) {
            c.disappeared << line.code;
            c.lineTotals.insert(line.code, lineTotal(line.values));
            continue;
        }
        // The union of both lines' columns; a column missing on one side compares against the 0
        // that value() returns.
        QStringList columns = line.values.keys() + newer->keys();
        columns.removeDuplicates();
        // V2 before V10.
        std::sort(columns.begin(), columns.end(), [](const QString &a, const QString &b) {
            // Compares the number after the first character, so V2 sorts before V10, which a
            // string sort would reverse. A tail that is not a number counts as 0.
            return a.mid(1).toInt() < b.mid(1).toInt();
        });
        for (const QString &column : columns) {
            const qint64 was = line.values.value(column);
            const qint64 is = newer->value(column);
            // Equal amounts produce no change; this includes a column absent on one side and 0 on
            // the other.
            if (was != is)
                c.changes.append({line.code, column, was, is});
        }
    }
    return c;
}

} // namespace

bool RunComparison::unchanged() const
{
    // Any problem or one-side file counts as a difference, so a file that could not be compared
    // never reports as unchanged.
    for (const FileComparison &f : files)
        if (f.onlyBefore || f.onlyAfter || !f.problem.isEmpty() || !f.appeared.isEmpty() || !f.disappeared.isEmpty()
            || !f.changes.isEmpty())
            return false;
    return true;
}

RunComparison compareRuns(const RunHistory &history, const HistoryEntry &older, const HistoryEntry &newer)
{
    RunComparison result{older, newer, {}};
    const auto before = valueFilesByRole(older);
    const auto after = valueFilesByRole(newer);
    QStringList roles = before.keys() + after.keys();
    roles.removeDuplicates();
    // Files appear in alphabetical order of role, not in entry order.
    roles.sort();
    for (const QString &role : roles) {
        const bool inBefore = before.contains(role);
        const bool inAfter = after.contains(role);
        // The newer run's name is shown when both sides have the file.
        const QString name = inAfter ? after.value(role) : before.value(role);
        const QByteArray oldBytes = inBefore ? history.copyOf(older, before.value(role)) : QByteArray();
        const QByteArray newBytes = inAfter ? history.copyOf(newer, after.value(role)) : QByteArray();
        // An absent side reads empty bytes; its figures are compared anyway, and the lists are
        // cleared below.
        const ValueFileFigures was = ValueFileFigures::read(oldBytes);
        const ValueFileFigures is = ValueFileFigures::read(newBytes);
        FileComparison c = compareFile(name, was, is);
        c.onlyBefore = !inAfter;
        c.onlyAfter = !inBefore;
        // When both copies are damaged, the older copy's problem is the one reported.
        QString damaged = inBefore ? copyProblem(older, before.value(role)) : QString();
        if (damaged.isEmpty() && inAfter)
            damaged = copyProblem(newer, after.value(role));
        // The checks run in order: missing bytes, then a recorded SHA-256 problem, then unparsable
        // values. Only the first found is reported.
        if ((inBefore && oldBytes.isEmpty()) || (inAfter && newBytes.isEmpty()))
            c.problem = QStringLiteral("cópia ausente ou ilegível: arquivo não comparado");
        else if (!damaged.isEmpty())
            // Only bytes whose SHA-256 matches the summary are compared.
            c.problem = damaged + QStringLiteral(": arquivo não comparado");
        else if (const QStringList unreadable = was.unreadable + is.unreadable; !unreadable.isEmpty())
            c.problem = QStringLiteral("valor ilegível na cópia (%1): arquivo não comparado").arg(unreadable.join(QStringLiteral("; ")));
        // Clears the details, so a one-side or problem file shows only its note. The totals are
        // kept as read.
        if (c.onlyBefore || c.onlyAfter || !c.problem.isEmpty()) {
            c.appeared.clear();
            c.disappeared.clear();
            c.changes.clear();
        }
        result.files << c;
    }
    return result;
}

QStringList comparisonLines(const RunComparison &r)
{
    const auto describe = [](const HistoryEntry &e) {
        return QStringLiteral("%1 (%2, %3)").arg(e.id, dateTimeText(e.when),
                                                 e.author.user);
    };
    // The heading uses the newer entry's kind and period; the older entry's are not shown.
    QStringList lines{QStringLiteral("Comparação das gerações %1 %2").arg(r.newer.run.kind, r.newer.run.period),
                      QStringLiteral("Anterior: ") + describe(r.older), QStringLiteral("Atual:    ") + describe(r.newer)};
    for (const FileComparison &f : r.files) {
        lines << QString() << QStringLiteral("Arquivo ") + f.file;
        // A problem takes precedence over one-side status, and neither case prints the total line.
        if (!f.problem.isEmpty()) {
            lines << QStringLiteral("  ") + f.problem;
            continue;
        }
        if (f.onlyBefore) {
            lines << QStringLiteral("  só na geração anterior (total %1)").arg(formatCents(f.totalBefore));
            continue;
        }
        if (f.onlyAfter) {
            lines << QStringLiteral("  só na geração atual (total %1)").arg(formatCents(f.totalAfter));
            continue;
        }
        for (const QString &code : f.appeared)
            lines << QStringLiteral("  apareceu     %1 (%2)").arg(code, formatCents(f.lineTotals.value(code)));
        for (const QString &code : f.disappeared)
            lines << QStringLiteral("  desapareceu  %1 (%2)").arg(code, formatCents(f.lineTotals.value(code)));
        for (const FileComparison::Change &c : f.changes)
            lines << QStringLiteral("  %1 %2: %3 -> %4 (%5)")
                         .arg(c.code, c.column, formatCents(c.before), formatCents(c.after),
                              formatDifference(c.after - c.before));
        // Printed when a matched pair has no differences; the total line still follows.
        if (f.appeared.isEmpty() && f.disappeared.isEmpty() && f.changes.isEmpty())
            lines << QStringLiteral("  sem alterações");
        // Example: totals of 100000 and 125000 cents pass a difference of 25000 cents to
        // formatDifference.
        lines << QStringLiteral("  total: %1 -> %2 (%3)")
                     .arg(formatCents(f.totalBefore), formatCents(f.totalAfter),
                          formatDifference(f.totalAfter - f.totalBefore));
    }
    return lines;
}
