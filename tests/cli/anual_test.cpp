// "siops-gerar anual" on fixture installations: the annual files of the
// demo-sized municipality, the defaults of the parameter file, the exit
// statuses, and the real program's usage.

#include "cli/anual.h"

#include "command_outcome.h"

#include "fixture_builder.h"

#include "config/ini_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "history/run_history.h"
#include "history/value_file_figures.h"

#include <gtest/gtest.h>

namespace {

// Runs the command in this process through runCommand, capturing status, stdout and stderr.
Outcome runAnual(const QString &installation, const QStringList &args)
{
    return runCommand(&anual, installation, args);
}

const QString kGolden = QStringLiteral(SIOPS_GOLDEN_DIR);

TEST(Anual, WritesTheAnnualFilesWithTheParameterFilesVersion)
{
    QTemporaryDir dir;
    const QString root = buildInstallation(dir.filePath(QStringLiteral("inst")));
    const QString output = dir.filePath(QStringLiteral("saida")) + QLatin1Char('/');
    QDir().mkpath(output);
    // The parameter file holds both a monthly VERSAO and a VERSAO_ANUAL. The version line expected
    // below (1.4.0) shows the annual run prefers VERSAO_ANUAL when no --versao is given.
    const IniFile ini(InstallationConfig(root).RetornaPasta(QStringLiteral("D")) + QStringLiteral("SIOPSZOPA.INI"));
    ini.writeString(QStringLiteral("SIOPS"), QStringLiteral("VERSAO"), QStringLiteral("1.3.0"));
    ini.writeString(QStringLiteral("SIOPS"), QStringLiteral("VERSAO_ANUAL"), QStringLiteral("1.4.0"));

    // An empty --entidade is passed and no --versao, so the version must come from the parameter
    // file.
    const Outcome r = runAnual(root, {"--municipio", "431234", "--saida", output, "--entidade", ""});
    EXPECT_EQ(r.status, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("Arquivos Gerados Com Sucesso!\n\n"))) << qPrintable(r.err);
    EXPECT_TRUE(r.err.endsWith(QStringLiteral(" nos arquivos: veja a lista ao fim da saída.\n"))) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains(QStringLiteral("  Exercício: 2017  (ZOPA.INI, chave Ano)\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("  Versão: 1.4.0  (arquivo de parâmetros ")));
    const QDir golden(kGolden + QStringLiteral("/anual"));
    const QStringList files = golden.entryList({QStringLiteral("*.IMPT")}, QDir::Files, QDir::Name);
    // ASSERT stops here unless the output holds exactly the golden .IMPT names, so the byte
    // comparison below walks a matching list.
    ASSERT_EQ(QDir(output).entryList(QDir::Files, QDir::Name), files);
    for (const QString &f : files) {
        EXPECT_EQ(bytes(output + f), bytes(golden.filePath(f))) << qPrintable(f);
        EXPECT_TRUE(r.out.contains(QStringLiteral("Arquivo: ") + QDir::toNativeSeparators(output + f)));
    }

    // The history keeps the annual run under its year, its value files with their totals.
    const QList<HistoryEntry> kept = RunHistory(InstallationConfig(root).RetornaPasta(QStringLiteral("D"))).entries();
    // One run kept, recorded as kind "anual" with the year as its period rather than a bimester.
    ASSERT_EQ(1, kept.size());
    EXPECT_EQ(QStringLiteral("anual"), kept[0].run.kind);
    EXPECT_EQ(QStringLiteral("2017"), kept[0].run.period);
    EXPECT_EQ(QStringLiteral("1.4.0"), kept[0].run.version);
    for (const HistoryFile &f : kept[0].files)
        if (files.contains(f.name)) {
            // The total stored in the history must equal the total read back from the written file
            // itself.
            EXPECT_EQ(ValueFileFigures::read(bytes(output + f.name)).total, f.total) << qPrintable(f.name);
            EXPECT_GT(f.lines, 0) << qPrintable(f.name);
        }
}

TEST(Anual, ExitStatuses)
{
    QTemporaryDir dir;
    // Built with false as the last argument. The FollowingExerciseMissing case expects this
    // installation to lack the next exercise's database.
    const QString alone = buildInstallation(dir.filePath(QStringLiteral("alone")), {}, false);
    const QString output = dir.filePath(QStringLiteral("saida")) + QLatin1Char('/');
    QDir().mkpath(output);
    const struct {
        const char *name;
        QStringList args;
        int status;
        QString errHas;
    } cases[] = {
        {"FollowingExerciseMissing", {"--municipio", "431234", "--versao", "1.4.0", "--saida", output}, 4,
         QStringLiteral("A base de dados do exercício seguinte não foi encontrada: ")},
        {"CheckRefuses", {"--municipio", "43", "--versao", "1.4.0", "--saida", output}, 1,
         QStringLiteral("Código do Município inválido: \"43\"")},
        {"NoBimesterHere", {"--bimestre", "2"}, 2, QStringLiteral("Opção desconhecida: --bimestre")},
    };
    // Status 4 for the missing following database, 1 when the check refuses the two-digit
    // municipality code, and 2 because the annual command has no --bimestre option.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = runAnual(alone, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.err.contains(c.errHas)) << qPrintable(r.err);
    }
    // None of the failing runs left a file in the output folder.
    EXPECT_EQ(QDir(output).entryList(QDir::Files), QStringList());
}

TEST(Anual, ProgramUsageListsTheCommand)
{
    QProcess gerar;
    gerar.start(QStringLiteral(SIOPS_GERAR), {QStringLiteral("--help")});
    ASSERT_TRUE(gerar.waitForFinished(30000));
    const QString out = QString::fromUtf8(gerar.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("siops-gerar anual --help"))) << qPrintable(out);
    gerar.start(QStringLiteral(SIOPS_GERAR), {QStringLiteral("anual"), QStringLiteral("--help")});
    ASSERT_TRUE(gerar.waitForFinished(30000));
    EXPECT_EQ(gerar.exitCode(), 0);
    // The command's own help exits 0 and shows its option syntax on stdout.
    EXPECT_TRUE(QString::fromUtf8(gerar.readAllStandardOutput()).contains(QStringLiteral("anual [--entidade CODIGO]")));
}

} // namespace
