/*
 * Reads the situacao arguments, takes folder D and the exercise year from the installation
 * configuration, and prints the table that yearTable builds from the run history and the deadlines
 * in that folder's SIOPSZOPA.INI. The only accepted arguments are --help on its own or --ano with
 * four digits; anything else prints the usage and returns 2.
 */
#include "situacao.h"

#include "errors/app_error.h"
#include "history/run_history.h"
#include "history/year_table.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const char *const Usage = "uso: siops-gerar situacao [--ano AAAA]\n";

} // namespace

int situacao(CliContext &context)
{
    const QStringList &args = context.args;
    // --help counts only as the sole argument, so "--help --ano 2024" gets the usage error below.
    if (args == QStringList{QStringLiteral("--help")}) {
        context.out << Usage
                    << "Prazo padrão: 30 dias após o fim do bimestre; PRAZO_1 ... PRAZO_6 e PRAZO_ANUAL\n"
                       "(dd/mm/aaaa) na seção SIOPS do SIOPSZOPA.INI substituem o padrão.\n";
        return 0;
    }
    // Exactly four digits, so "--ano 24" or "--ano 2024x" is a usage error. With no arguments year
    // stays 0, and the configuration supplies it.
    static const QRegularExpression yearPattern(QStringLiteral("^\\d{4}$"));
    int year = 0;
    if (args.size() == 2 && args[0] == QLatin1String("--ano") && yearPattern.match(args[1]).hasMatch())
        year = args[1].toInt();
    else if (!args.isEmpty()) {
        context.err << Usage;
        return 2;
    }

    QString folderD;
    try {
        // Both reads can throw AppError, which gives status 1 here instead of the status 3 that
        // main gives to uncaught errors.
        folderD = context.config.RetornaPasta(QStringLiteral("D"));
        if (year == 0)
            year = context.config.value(QStringLiteral("Ano")).trimmed().toInt();
    } catch (const AppError &e) {
        context.err << "Não é possível ler o histórico: " << e.text() << "\n";
        return 1;
    }
    // toInt gives 0 for empty or non-numeric text, so a bad Ano ends up here, and so does "--ano
    // 0000".
    if (year <= 0) {
        context.err << "Não é possível ler o histórico: o exercício (Ano) do ZOPA.INI não é um ano; use --ano AAAA.\n";
        return 1;
    }
    const RunHistory history(folderD);
    const QFileInfo root(history.root());
    // No folder yet: nothing generated. A folder that cannot be listed is not
    // an empty history.
    if (root.exists() && (!root.isDir() || !root.isReadable() || !root.isExecutable())) {
        context.err << "Não é possível ler o histórico: " << QDir::toNativeSeparators(history.root()) << "\n";
        return 1;
    }
    const QList<HistoryEntry> entries = history.entries();
    const YearTable table =
        yearTable(history, entries, year, Deadlines::read(folderD + QStringLiteral("SIOPSZOPA.INI"), year));
    // The days left are counted from today's date, so the same history prints different lines on
    // different days.
    for (const QString &line : yearTableLines(table, QDate::currentDate()))
        context.out << line << "\n";
    return 0;
}
