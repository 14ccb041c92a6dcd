/*
 * Tests Tdm, the data module built from an InstallationConfig. Its construction opens the current
 * exercise database as Conexao, reads the client row and picks the state fragments. ConexaoSeg
 * opens the following exercise's database only on demand. Read-only checks share fbtest's
 * installation. Tests that remove or add databases build their own installation in a temporary
 * folder. DbLogin::fromConfig is also checked for where the user name and password come from.
 */
#include "fb_test_support.h"
#include "env_guard.h"

#include "config/installation_config.h"
#include "db/data_module.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace fbtest;

namespace {

// Truncates and rewrites ZOPA.INI with body. A failed open stops only this helper, through ASSERT.
void writeIni(const QString &folder, const QString &body)
{
    QFile f(QDir(folder).filePath(QStringLiteral("ZOPA.INI")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(body.toUtf8());
}

TEST(DataModule, CreationConnectsReadsTheClientAndChoosesTheFragments)
{
    const QString root = sharedInstallation();
    Tdm dm{InstallationConfig(root)};
    const InstallationConfig &config = dm.config();
    // The folder for code "B" is joined to the file name with no separator, so it must already end
    // with one.
    EXPECT_EQ(dm.Conexao().database(), config.RetornaPasta(QStringLiteral("B")) + QStringLiteral("ZOPA2017.FDB"));
    EXPECT_EQ(dm.Conexao().database(), installationDatabase(root, 2017));

    const MemTable client = dm.qrCliente();
    ASSERT_EQ(client.rowCount(), 1);
    EXPECT_EQ(client.text(0, "CLNT1"), QStringLiteral("Prefeitura Municipal de São Ambrósio"));
    EXPECT_EQ(client.text(0, "MEXER"), QStringLiteral("2017"));

    // The client of the shared installation is in RS, so Tdm's fragments must match RS's.
    const StateFragments rs = stateFragments(QStringLiteral("RS"));
    EXPECT_EQ(dm.FiltroDeducaoUF(), rs.FiltroDeducaoUF);
    EXPECT_EQ(dm.OutrasDeducoesIniciaisUF(), rs.OutrasDeducoesIniciaisUF);
    EXPECT_EQ(dm.RenunciaInicialUF(), rs.RenunciaInicialUF);
    EXPECT_EQ(dm.FundebInicialUF(), rs.FundebInicialUF);

    // The following exercise is 2018, and its CADCLI says so.
    EXPECT_EQ(dm.ConexaoSeg().query(QStringLiteral("SELECT MEXER FROM CADCLI")).text(0, "MEXER"), QStringLiteral("2018"));
    dm.reconnect();
    EXPECT_TRUE(dm.Conexao().isOpen());
}

TEST(DataModule, TestaConexaoOpensOnlyRealDatabases)
{
    const QString root = sharedInstallation();
    Tdm dm{InstallationConfig(root)};
    const QString folder2017 = QFileInfo(installationDatabase(root, 2017)).absolutePath();
    // A folder named PASTA.FDB and a 16 KiB file of 'x' named LIXO.FDB: both exist with the .FDB
    // ending, yet neither is a database.
    QDir(folder2017).mkpath(QStringLiteral("PASTA.FDB"));
    QFile junk(QDir(folder2017).filePath(QStringLiteral("LIXO.FDB")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(16384, 'x'));
    junk.close();

    struct Case {
        const char *file;
        const char *code;
        bool opens;
    } cases[] = {
        {"ZOPA2017.FDB", "D", true},   // "D" resolves as "B"
        {"ZOPA2017.FDB", "B", true},
        {"ZOPA2018.FDB", "DS", true},  // "DS" resolves as "BS"
        {"ZOPA2018.FDB", "D", false},
        {"NAOEXISTE.FDB", "D", false},
        {"PASTA.FDB", "D", false},
        {"LIXO.FDB", "D", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dm.TestaConexao(QString::fromLatin1(c.file), QString::fromLatin1(c.code)), c.opens) << c.file << " " << c.code;
}

TEST(DataModule, FollowingExerciseAbortsSilentlyUntilItsDatabaseExists)
{
    QTemporaryDir dir;
    const FixtureOptions options;
    // This installation has no 2018 database, as the first check below shows.
    const QString root = buildInstallation(dir.path(), options, false);
    Tdm dm{InstallationConfig(root)};
    EXPECT_FALSE(dm.TestaConexao(QStringLiteral("ZOPA2018.FDB"), QStringLiteral("DS")));
    // A second call aborts the same way, so the first failure does not leave a broken connection
    // behind.
    EXPECT_THROW(dm.ConexaoSeg(), SilentAbort);
    EXPECT_THROW(dm.ConexaoSeg(), SilentAbort);

    // Once the database exists, the same Tdm opens it, so the earlier failures were not
    // remembered.
    createAccountingDatabase(installationDatabase(root, 2018), 2018, options);
    EXPECT_EQ(dm.ConexaoSeg().query(QStringLiteral("SELECT MEXER FROM CADCLI")).text(0, "MEXER"), QStringLiteral("2018"));
}

TEST(DataModule, MissingCurrentDatabaseIsFatal)
{
    QTemporaryDir dir;
    const QString root = buildInstallation(dir.path(), FixtureOptions(), false);
    // Without the current database, the constructor itself throws the fatal startup error, so Tdm
    // is never built.
    ASSERT_TRUE(QFile::remove(installationDatabase(root, 2017)));
    try {
        Tdm dm{InstallationConfig(root)};
        ADD_FAILURE();
    } catch (const FatalStartupError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado."));
    }
}

TEST(DataModule, LoginComesFromTheIniAndTheEnvironment)
{
    EnvGuard user("ZOPA_DB_USER");
    EnvGuard password("ZOPA_DB_PASSWORD");
    qunsetenv("ZOPA_DB_USER");
    qunsetenv("ZOPA_DB_PASSWORD");
    QTemporaryDir dir;
    const InstallationConfig config(dir.path());

    // An INI without login keys yields the built-in user name and password.
    writeIni(dir.path(), QStringLiteral("[ZOPA]\r\nAno=2017\r\n"));
    DbLogin login = DbLogin::fromConfig(config);
    EXPECT_EQ(login.user, QStringLiteral("KDTZOPA8"));
    EXPECT_EQ(login.password, QStringLiteral("wdne"));

    // Section and key names are matched regardless of case.
    writeIni(dir.path(), QStringLiteral("[zopa]\r\nusuario_banco=CONTADOR\r\nSenha_Banco=s3gredo\r\n"));
    login = DbLogin::fromConfig(config);
    EXPECT_EQ(login.user, QStringLiteral("CONTADOR"));
    EXPECT_EQ(login.password, QStringLiteral("s3gredo"));

    // The environment variables override the INI keys.
    qputenv("ZOPA_DB_USER", "OPERADOR");
    qputenv("ZOPA_DB_PASSWORD", "outra");
    login = DbLogin::fromConfig(config);
    EXPECT_EQ(login.user, QStringLiteral("OPERADOR"));
    EXPECT_EQ(login.password, QStringLiteral("outra"));
}

TEST(DataModule, ConnectsAsTheConfiguredUser)
{
    EnvGuard user("ZOPA_DB_USER");
    qputenv("ZOPA_DB_USER", "CONTADOR");
    Tdm dm{InstallationConfig(sharedInstallation())};
    // CURRENT_USER confirms that the connection was opened as the user from the environment.
    EXPECT_EQ(dm.Conexao().query(QStringLiteral("SELECT CURRENT_USER AS U FROM RDB$DATABASE")).text(0, "U"),
              QStringLiteral("CONTADOR"));
}

}  // namespace
