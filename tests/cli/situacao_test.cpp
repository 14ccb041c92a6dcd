/*
 * Runs the situacao command against a temporary installation made of a ZOPA.INI and one year's
 * parameter file, then checks its exit status, standard output and error text. The steps share one
 * folder and run in order: the default year, an explicit --ano, malformed arguments, and last a
 * HISTORICO that cannot be read. That last step must stay last because it changes the folder for
 * good.
 */
#include "cli/situacao.h"

#include "command_outcome.h"
#include "file_bytes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// An installation with no database: situacao reads only ZOPA.INI, the
// history and the parameter file.
TEST(Situacao, PrintsTheYearsTableAndItsStatuses)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("dados/"));
    writtenFile(dir.filePath(QStringLiteral("ZOPA.INI")), ("[ZOPA]\r\nAno=2017\r\nCaminho_Base_Dados=" + data + "\r\n").toUtf8());
    writtenFile(data + QStringLiteral("ARQ2017/SIOPSZOPA.INI"), "[SIOPS]\r\nPRAZO_ANUAL=30/04/2099\r\nPRAZO_6=amanhã\r\n");

    // No arguments, so the year comes from Ano in ZOPA.INI. The 1st bimestre's deadline is not in
    // the parameter file, yet it is printed, so the command supplies it. PRAZO_6 is not a date and
    // produces a warning line rather than a failing status.
    const Outcome shown = runCommand(&situacao, dir.path(), {});
    EXPECT_EQ(0, shown.status) << qPrintable(shown.err);
    EXPECT_TRUE(shown.out.startsWith(QStringLiteral("Situação do exercício 2017 (em "))) << qPrintable(shown.out);
    EXPECT_TRUE(shown.out.contains(QStringLiteral("\n1º bimestre - prazo: prazo encerrado em 30/03/2017\n")));
    EXPECT_TRUE(shown.out.contains(QStringLiteral("\nanual - prazo: 30/04/2099 (faltam ")));
    EXPECT_TRUE(shown.out.contains(QStringLiteral("\nAtenção: PRAZO_6 = \"amanhã\" no SIOPSZOPA.INI não é uma data")));
    EXPECT_FALSE(shown.out.contains(QStringLiteral("última geração")));

    // No ARQ2099 folder exists, so the 6th bimestre's deadline comes from the command itself, and
    // it falls in the following year.
    const Outcome other = runCommand(&situacao, dir.path(), {QStringLiteral("--ano"), QStringLiteral("2099")});
    EXPECT_EQ(0, other.status);
    EXPECT_TRUE(other.out.contains(QStringLiteral("\n6º bimestre - prazo: 30/01/2100 (faltam "))) << qPrintable(other.out);

    const struct {
        QStringList args;
        int status;
    } usage[] = {
        {{QStringLiteral("--ano")}, 2},
        {{QStringLiteral("--ano"), QStringLiteral("17")}, 2},
        {{QStringLiteral("2017")}, 2},
        {{QStringLiteral("--help")}, 0},
    };
    // Status 2 marks a usage error: --ano without a value, a two-digit year, or a bare positional
    // year. --help exits with 0.
    for (const auto &c : usage)
        EXPECT_EQ(c.status, runCommand(&situacao, dir.path(), c.args).status) << qPrintable(c.args.join(' '));

    // A HISTORICO that is not a folder cannot be read: never an empty history.
    writtenFile(data + QStringLiteral("ARQ2017/HISTORICO"), "não é uma pasta");
    const Outcome unreadable = runCommand(&situacao, dir.path(), {});
    EXPECT_EQ(1, unreadable.status);
    EXPECT_TRUE(unreadable.err.startsWith(QStringLiteral("Não é possível ler o histórico: "))) << qPrintable(unreadable.err);
    // The error is raised before anything is printed, so standard output stays empty.
    EXPECT_TRUE(unreadable.out.isEmpty());
}
