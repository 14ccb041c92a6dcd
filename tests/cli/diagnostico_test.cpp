/*
 * Tests the diagnostic command. It prints the configuration file, the data folders, the current
 * and following databases, and the line count of each catalogue. Status is 1 when a 2017 catalogue
 * is invalid or the current database is missing or unreadable; missing 2016 catalogues or a
 * missing following database leave it 0. Extra arguments give status 2. The database password set
 * in the environment must never appear in the output. One test runs the real program, because a
 * client library that fails to load has to be shown in a fresh process.
 */
#include "cli/diagnostico.h"

#include "command_outcome.h"

#include "fixture_builder.h"

#include "config/ini_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

Outcome runDiagnostico(const QString &installation, const QStringList &args = {})
{
    return runCommand(&diagnostico, installation, args);
}

TEST(Diagnostico, ReportsACompleteInstallation)
{
    QTemporaryDir dir;
    const QString root = buildInstallation(dir.path());
    // Expected paths use native separators, as the command prints them.
    const QString data = QDir::toNativeSeparators(root + QStringLiteral("/ZOPA_8/CIDADES/DEMO/"));
    const QString quetral = QDir::toNativeSeparators(root + QStringLiteral("/ZOPA_8/QUETRAL/"));
    const QString sep = QDir::separator();
    // Set only around this run to check it never reaches the output; it is unset straight after so
    // other tests do not inherit it.
    qputenv("ZOPA_DB_PASSWORD", "senha-que-nao-aparece");

    const Outcome run = runDiagnostico(root);
    qunsetenv("ZOPA_DB_PASSWORD");
    // The final empty string is the piece after the output's closing newline.
    const QStringList expected = {
        QStringLiteral("Configuração: ") + QDir::toNativeSeparators(root + QStringLiteral("/ZOPA.INI")),
        QStringLiteral("Pasta D: ") + data + QStringLiteral("ARQ2017") + sep,
        QStringLiteral("Pasta DS: ") + data + QStringLiteral("ARQ2018") + sep,
        QStringLiteral("Pasta TD: ") + quetral,
        QStringLiteral("Pasta B: ") + data + QStringLiteral("ARQ2017") + sep,
        QStringLiteral("Pasta BS: ") + data + QStringLiteral("ARQ2018") + sep,
        QStringLiteral("Banco atual: ") + data + QStringLiteral("ARQ2017") + sep + QStringLiteral("ZOPA2017.FDB - ok"),
        QStringLiteral("Banco seguinte: ") + data + QStringLiteral("ARQ2018") + sep + QStringLiteral("ZOPA2018.FDB - ok"),
        QStringLiteral("Catálogo SIOPS_RECEITA_2017.XML: 19 linhas"),
        QStringLiteral("Catálogo SIOPS_DESPESA_2017.XML: 13 linhas"),
        QStringLiteral("Catálogo SIOPS_DESPESA_SUB_2017.XML: 7 linhas"),
        QStringLiteral("Catálogo SIOPS_RECEITA_2016.XML: 21 linhas"),
        QStringLiteral("Catálogo SIOPS_DESPESA_2016.XML: 10 linhas"),
        QStringLiteral("Catálogo SIOPS_DESPESA_SUB_2016.XML: 7 linhas"),
        QString(),
    };
    // Compared as a whole list, so order and completeness are both checked.
    EXPECT_EQ(run.out.split(QLatin1Char('\n')), expected);
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(run.out.contains(QStringLiteral("senha-que-nao-aparece")));
    EXPECT_FALSE(run.out.contains(QStringLiteral("wdne")));
}

TEST(Diagnostico, FailsWhenACurrentCatalogueOrTheDatabaseIsMissing)
{
    QTemporaryDir dir;
    // False as the last argument leaves the 2018 database absent.
    const QString root = buildInstallation(dir.path(), FixtureOptions(), false);
    const QDir quetral(installationCatalogueFolder(root));
    ASSERT_TRUE(QFile::remove(quetral.filePath(QStringLiteral("SIOPS_DESPESA_2016.XML"))));

    Outcome run = runDiagnostico(root);
    EXPECT_TRUE(run.out.contains(QStringLiteral("ZOPA2018.FDB - não encontrado\n")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("Catálogo SIOPS_DESPESA_2016.XML: ausente\n")));
    EXPECT_EQ(run.status, 0);   // only the 2017 catalogues and the current database count

    QFile broken(quetral.filePath(QStringLiteral("SIOPS_DESPESA_SUB_2017.XML")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Truncated XML is reported as invalid instead of being counted.
    broken.write("<DATAPACKET Version=\"2.0\"><METADATA>");
    broken.close();
    run = runDiagnostico(root);
    EXPECT_TRUE(run.out.contains(QStringLiteral("Catálogo SIOPS_DESPESA_SUB_2017.XML: inválido: "))) << run.out.toStdString();
    // An invalid 2017 catalogue turns the status to 1.
    EXPECT_EQ(run.status, 1);

    // Rewrites the catalogues, repairing the truncated one, so only the missing database affects
    // the next status.
    writeCatalogues(quetral.path());
    ASSERT_TRUE(QFile::remove(installationDatabase(root, 2017)));
    run = runDiagnostico(root);
    EXPECT_TRUE(run.out.contains(QStringLiteral("ZOPA2017.FDB - não encontrado\n")));
    EXPECT_EQ(run.status, 1);

    // A file that is there but does not open is told apart from a missing one.
    QFile notADatabase(installationDatabase(root, 2017));
    ASSERT_TRUE(notADatabase.open(QIODevice::WriteOnly));
    // Non-database contents give the damaged-or-incomplete message instead of "não encontrado".
    notADatabase.write("não é uma base de dados");
    notADatabase.close();
    run = runDiagnostico(root);
    EXPECT_TRUE(run.out.contains(QStringLiteral("ZOPA2017.FDB - o arquivo está incompleto ou danificado (a leitura "
                                                "falhou)\n")))
        << run.out.toStdString();
    EXPECT_EQ(run.status, 1);
}

// Only the first connection of a process loads the client library, so the
// real program runs here, once per command.
TEST(SiopsGerar, NamesTheClientLibraryOfKeyDllWhenItDoesNotLoad)
{
    QTemporaryDir dir;
    const QString root = buildInstallation(dir.filePath(QStringLiteral("inst")));
    const QString library = dir.filePath(QStringLiteral("cliente/libfbclient.so.2"));
    // The DLL key points at a path inside the temporary folder that does not exist.
    IniFile(QDir(root).filePath(QStringLiteral("ZOPA.INI"))).writeString(QStringLiteral("ZOPA"), QStringLiteral("DLL"), library);
    const QString message = QStringLiteral("Não foi possível carregar a biblioteca cliente do Firebird \"%1\": "
                                           "arquivo não encontrado. O arquivo é o indicado na chave DLL da seção ZOPA "
                                           "do ZOPA.INI; corrija a chave ou instale o cliente do Firebird.")
                                .arg(library);

    QProcess gerar;
    gerar.start(QStringLiteral(SIOPS_GERAR), {"--instalacao", root, "diagnostico"});
    ASSERT_TRUE(gerar.waitForFinished(60000));
    const QString out = QString::fromUtf8(gerar.readAllStandardOutput());
    // Diagnostico shows the load failure on the current database's line and exits 1.
    EXPECT_TRUE(out.contains(QStringLiteral("ZOPA2017.FDB - ") + message + QStringLiteral("\n"))) << qPrintable(out);
    EXPECT_EQ(gerar.exitCode(), 1);

    gerar.start(QStringLiteral(SIOPS_GERAR), {"--instalacao", root, "bimestral", "--bimestre", "3", "--municipio",
                                              "431234", "--versao", "1", "--saida", dir.path()});
    ASSERT_TRUE(gerar.waitForFinished(60000));
    const QString err = QString::fromUtf8(gerar.readAllStandardError());
    // The bimonthly command shows the same message on stderr and exits 3, the status for other
    // errors.
    EXPECT_TRUE(err.contains(QStringLiteral("ZOPA2017.FDB - ") + message)) << qPrintable(err);
    EXPECT_EQ(gerar.exitCode(), 3);
}

TEST(Diagnostico, RefusesExtraArguments)
{
    QTemporaryDir dir;
    // The folder holds no installation; the test expects the extra argument to be refused with
    // status 2 and an empty stdout.
    const Outcome run = runDiagnostico(dir.path(), {QStringLiteral("--bimestre")});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.isEmpty());
}

}  // namespace
