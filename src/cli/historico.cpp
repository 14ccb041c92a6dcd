/*
 * Reads the run history kept under folder D and answers two commands from it. historico prints one
 * line per entry with its id, time, user, kind, period and entity, followed by either its failure
 * or its counts, and flags damaged entries. comparar chooses two whole published entries of the
 * same kind and period and prints their comparison lines. By default these are the newest entry
 * that did not fail and its predecessor. Both commands read the entries once, and published turns
 * a missing, failed or damaged entry into a message on the error stream.
 */
#include "historico.h"

#include "files/date_time_text.h"
#include "history/run_comparison.h"
#include "history/run_history.h"

#include <QDir>

#include <algorithm>

namespace {

RunHistory historyOf(const CliContext &context)
{
    return RunHistory(context.config.RetornaPasta(QStringLiteral("D")));
}

QString entityText(const HistoryEntry &e)
{
    return e.run.entity.isEmpty() ? QStringLiteral("consolidado") : QStringLiteral("entidade ") + e.run.entity;
}

// The published entry an id names among those read, whole; a message on err
// otherwise.
std::optional<HistoryEntry> published(const QList<HistoryEntry> &kept, const QString &id, QTextStream &err)
{
    const auto entry = std::find_if(kept.begin(), kept.end(), [&id](const HistoryEntry &e) { return e.id == id; });
    if (entry == kept.end())
        err << "Geração não encontrada no histórico: " << id << " (siops-gerar historico lista as gerações guardadas).\n";
    else if (entry->failed())
        err << "A geração " << id << " não gravou arquivos (" << entry->failure << ").\n";
    else if (entry->damaged())
        err << "A geração " << id << " não está inteira no histórico: " << entry->damage() << "\n";
    else
        return *entry;
    return std::nullopt;
}

} // namespace

int historico(CliContext &context)
{
    if (context.args == QStringList{QStringLiteral("--help")}) {
        context.out << "uso: siops-gerar historico\n";
        return 0;
    }
    if (!context.args.isEmpty()) {
        context.err << "uso: siops-gerar historico\n";
        return 2;
    }
    const RunHistory history = historyOf(context);
    const QList<HistoryEntry> entries = history.entries();
    context.out << "Histórico: " << QDir::toNativeSeparators(history.root()) << "\n";
    if (entries.isEmpty()) {
        context.out << "Nenhuma geração guardada.\n";
        return 0;
    }
    for (const HistoryEntry &e : entries) {
        QString line = QStringLiteral("%1  %2  %3  %4 %5  %6  ")
                           .arg(e.id, dateTimeText(e.when), e.author.user,
                                e.run.kind, e.run.period, entityText(e));
        // A failed run shows its failure text in place of the findings and file counts.
        if (e.failed())
            line += QStringLiteral("não gerou: ") + e.failure;
        else
            line += QStringLiteral("%1 inconsistência(s), %2 arquivo(s)").arg(e.findings).arg(e.files.size());
        // Damage is checked separately from failure, so a failed entry can carry both marks.
        if (e.damaged())
            line += QStringLiteral("  [COM PROBLEMAS: %1]").arg(e.damage());
        context.out << line << "\n";
    }
    return 0;
}

int comparar(CliContext &context)
{
    if (context.args == QStringList{QStringLiteral("--help")}) {
        context.out << "uso: siops-gerar comparar [ID [ID]]\n";
        return 0;
    }
    // More than two ids, or a first argument starting with a dash, is a usage error; --help on its
    // own was handled above.
    if (context.args.size() > 2 || (!context.args.isEmpty() && context.args.first().startsWith(QLatin1String("-")))) {
        context.err << "uso: siops-gerar comparar [ID [ID]]\n";
        return 2;
    }
    const RunHistory history = historyOf(context);
    // Read once: each entry's copies are checked as it is read.
    const QList<HistoryEntry> kept = history.entries();
    std::optional<HistoryEntry> newer;
    std::optional<HistoryEntry> older;
    if (context.args.isEmpty()) {
        // With no ids, the run taken is the first entry, in the order entries() gives, that did
        // not fail.
        const auto newest =
            std::find_if(kept.begin(), kept.end(), [](const HistoryEntry &e) { return !e.failed(); });
        if (newest == kept.end()) {
            context.err << "Nenhuma geração guardada para comparar.\n";
            return 1;
        }
        // The newest run is the one asked for: one that is not whole is refused, never passed over.
        if (!(newer = published(kept, newest->id, context.err)))
            return 1;
    } else if (!(newer = published(kept, context.args.last(), context.err))) {
        return 1;
    }
    if (context.args.size() == 2) {
        if (!(older = published(kept, context.args.first(), context.err)))
            return 1;
        // Ids compare as text, so the pair is swapped when the first argument's id sorts after the
        // last's; either order of the two ids gives the same older and newer.
        if (older->id > newer->id)
            std::swap(older, newer);
        if (older->periodKey() != newer->periodKey()) {
            context.err << "As gerações " << older->id << " (" << older->run.kind << " " << older->run.period
                        << ") e " << newer->id << " (" << newer->run.kind << " " << newer->run.period
                        << ") não são do mesmo tipo e período.\n";
            return 1;
        }
    } else if (!(older = RunHistory::previousIn(kept, *newer))) {
        // With one id or none, the older side is the earlier entry of the same kind and period
        // that previousIn finds among the entries already read.
        context.err << "Não há geração anterior do mesmo tipo e período (" << newer->run.kind << " "
                    << newer->run.period << ") para comparar com " << newer->id << ".\n";
        return 1;
    }
    for (const QString &line : comparisonLines(compareRuns(history, *older, *newer)))
        context.out << line << "\n";
    return 0;
}
