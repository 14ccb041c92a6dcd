/*
 * Checks InstallationConfig, which reads the [ZOPA] section of the program folder's ZOPA.INI and
 * turns short codes passed to RetornaPasta into database, data and work paths, creating some
 * folders along the way. Each test writes ZOPA.INI, builds a config with a chosen path separator
 * and an environment served from m_env, and then compares returned paths, thrown errors and the
 * folders left on disk. The last tests cover the per-user copy of the file in terminal-services
 * mode and the static hook that runs before each lookup.
 */
#include "config/installation_config.h"
#include "errors/app_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE returns only from this helper, so the calling test goes on even after a failed open.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

struct Case {
    const char *code;
    const char *expected;
};

// A program folder holding ZOPA.INI. The working folder is a temporary one too,
// because with the backslash separator the folders that codes create are
// single relative names on this platform.
class InstallationConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved so that TearDown can restore the process-wide current folder for the tests that
        // run later.
        m_oldCurrent = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_work.path()));
    }
    void TearDown() override { QDir::setCurrent(m_oldCurrent); }

    void writeIni(const QByteArray &zopaSection, const QString &name = QStringLiteral("ZOPA.INI"))
    {
        writeAll(m_program.filePath(name), "[ZOPA]\r\n" + zopaSection);
    }

    InstallationConfig config(QChar separator) const
    {
        InstallationConfig c(m_program.path(), separator);
        // The lambda reads m_env when a lookup runs, not when the config is built. A name missing
        // from the map yields an empty QString.
        c.setEnvironment([this](const QString &name) { return m_env.value(name); });
        return c;
    }

    void expectCodes(const InstallationConfig &c, std::initializer_list<Case> cases)
    {
        for (const Case &k : cases)
            EXPECT_EQ(c.RetornaPasta(QString::fromLatin1(k.code)), QString::fromLatin1(k.expected)) << k.code;
    }

    QString createError(const InstallationConfig &c, const QString &code)
    {
        // Returns the text of a GeneralError thrown by RetornaPasta, or an empty string when the
        // code resolves.
        try {
            c.RetornaPasta(code);
        } catch (const GeneralError &e) {
            return e.text();
        }
        return {};
    }

    QTemporaryDir m_program, m_work;
    QHash<QString, QString> m_env;
    QString m_oldCurrent;
};

// A server installation for 2017. The codes below combine Servidor, Caminho_Base_Dados and
// Diretorio_Servidor with ARQ plus a year.
const QByteArray kWorkedExample = "Ano=2017\r\n"
                                  "Servidor=localhost/3050\r\n"
                                  "SO_Servidor=WINDOWS\r\n"
                                  "Caminho_Base_Dados=D:\\ZOPA_8\\CIDADES\\X\\\r\n"
                                  "Diretorio_Servidor=S:\\ZOPA_8\\CIDADES\\X\\\r\n";

} // namespace

TEST_F(InstallationConfigTest, ServerInstallationOnWindows)
{
    writeIni(kWorkedExample);
    const InstallationConfig c = config(QLatin1Char('\\'));
    expectCodes(c, {
        {"B", "localhost/3050:D:\\ZOPA_8\\CIDADES\\X\\ARQ2017\\"},
        {"BS", "localhost/3050:D:\\ZOPA_8\\CIDADES\\X\\ARQ2018\\"},
        {"D", "S:\\ZOPA_8\\CIDADES\\X\\ARQ2017\\"},
        {"DS", "S:\\ZOPA_8\\CIDADES\\X\\ARQ2018\\"},
        {"TD", "S:\\ZOPA_8\\QUETRAL\\"},
        {"td", "S:\\ZOPA_8\\QUETRAL\\"},
        {"DA", "S:\\ZOPA_8\\CIDADES\\X\\ARQ2016\\"},
        {"DA2", "S:\\ZOPA_8\\CIDADES\\X\\ARQ2015\\"},
        {"BA", "localhost/3050:D:\\ZOPA_8\\CIDADES\\X\\ARQ2016\\"},
        {"ba3", "localhost/3050:D:\\ZOPA_8\\CIDADES\\X\\ARQ2014\\"},
        {"B2A", "localhost/3050:D:\\ZOPA_8\\CIDADES\\X\\ARQ2015\\"},
        {"B4A", "localhost/3050:D:\\ZOPA_8\\CIDADES\\X\\ARQ2013\\"},
        {"TB", "localhost/3050:D:\\ZOPA_8\\QUETRAL\\"},
        {"BK", "D:\\ZOPA_8\\CIDADES\\X\\ARQ2017\\"},
        {"BKA", "D:\\ZOPA_8\\CIDADES\\X\\ARQ2016\\"},
        {"BKT", "D:\\ZOPA_8\\CIDADES\\X\\ARQ2017\\TEMP\\"},
        {"AP", "S:\\ZOPA_8\\CIDADES\\X\\"},
        {"EXE", "S:\\ZOPA_8\\"},
        {"DF", "S:\\ZOPA_8\\CIDADES\\X\\FOTOS\\"},
        {"BKF", "FOTOS\\ZOPAFOTOS.FDB"},
        {"BKAB", "D:\\ZOPA_8\\CIDADES\\X\\ARQ2017\\BCK\\"},
        {"TPB", "D:\\ZOPA_8\\CIDADES\\X\\ARQ2017\\TEMP\\"},
        {"DE", "S:\\ZOPA_8\\CIDADES\\X\\ARQ2017\\EXPORTA\\"},
        {"RTM", "S:\\ZOPA_8\\CIDADES\\X\\RTM\\"},
        {"XYZ", ""},
        {"", ""},
    });
    // Created on the way: "TD", and the workstation folders behind "BKAB" and "TPB".
    for (const char *made : {"S:\\ZOPA_8\\QUETRAL\\", "S:\\ZOPA_8\\CIDADES\\X\\ARQ2017\\BCK\\",
                             "S:\\ZOPA_8\\CIDADES\\X\\ARQ2017\\TEMP\\", "S:\\ZOPA_8\\CIDADES\\X\\RTM\\"})
        EXPECT_TRUE(QFileInfo(QString::fromLatin1(made)).isDir()) << made;
    // Only the workstation counterpart is created; the BCK folder named by the returned
    // server-side path is left alone.
    EXPECT_FALSE(QFileInfo(QStringLiteral("D:\\ZOPA_8\\CIDADES\\X\\ARQ2017\\BCK\\")).exists());
}

TEST_F(InstallationConfigTest, ServerSeparatorIsSlashOnlyForExactLinux)
{
    // With SO_Servidor exactly LINUX, server-side paths use '/', while Diretorio_Servidor paths
    // keep the configured '\'. For TB, /srv/zopa_8/X/ is cut after a name matched without regard
    // to case, and that name is written as ZOPA_8.
    writeIni("Ano=2017\r\nServidor=localhost/3050\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=/srv/zopa_8/X/\r\n"
             "Diretorio_Servidor=S:\\ZOPA_8\\X\\\r\n");
    expectCodes(config(QLatin1Char('\\')), {
        {"B", "localhost/3050:/srv/zopa_8/X/ARQ2017/"},
        {"B3A", "localhost/3050:/srv/zopa_8/X/ARQ2014/"},
        {"TB", "localhost/3050:/srv/ZOPA_8/QUETRAL/"},
        {"BKT", "/srv/zopa_8/X/ARQ2017/TEMP/"},
        {"D", "S:\\ZOPA_8\\X\\ARQ2017\\"},
        {"DE", "S:\\ZOPA_8\\X\\ARQ2017\\EXPORTA\\"},   // made with its parents; TPB's TEMP needs them
        {"TPB", "/srv/zopa_8/X/ARQ2017\\TEMP\\"},   // workstation separator, as configured
    });
    // Lower-case linux does not count, so the configured backslash is appended to server-side
    // paths and the results mix both separators.
    writeIni("Ano=2017\r\nServidor=localhost/3050\r\nSO_Servidor=linux\r\nCaminho_Base_Dados=/srv/ZOPA_8/X/\r\n");
    expectCodes(config(QLatin1Char('\\')), {
        {"B", "localhost/3050:/srv/ZOPA_8/X/ARQ2017\\"},
        {"TB", "localhost/3050:/srv/ZOPA_8\\QUETRAL\\"},
    });
}

TEST_F(InstallationConfigTest, SharedTablesAndPhotoSettingsAndTheirFallbacks)
{
    // QUETRAL and FOTOS have settings of their own. TB uses ServidorQUETRAL and
    // Caminho_Base_Dados_QUETRAL, and a photo path that names a file is used as is. A quoted run
    // of blanks counts as empty.
    writeIni(kWorkedExample + "ServidorQUETRAL=tabelas/3051\r\n"
                              "Caminho_Base_Dados_QUETRAL=E:\\TAB\\\r\n"
                              "Diretorio_Servidor_QUETRAL=q:\\Zopa_8\\Tabelas\\\r\n"
                              "ServidorFOTOS=fotos\r\n"
                              "Caminho_Base_Fotos=F:\\Imagens\\Fotos.fdb\r\n"
                              "Diretorio_Servidor_FOTOS=\"   \"\r\n");
    expectCodes(config(QLatin1Char('\\')), {
        {"TB", "tabelas/3051:E:\\TAB\\QUETRAL\\"},   // no second separator
        {"TD", "q:\\ZOPA_8\\QUETRAL\\"},
        {"BF", "fotos:F:\\Imagens\\Fotos.fdb"},
        {"BKF", "F:\\Imagens\\Fotos.fdb"},
        {"DF", "S:\\ZOPA_8\\CIDADES\\X\\FOTOS\\"},   // blanks fall back to Diretorio_Servidor
    });

    // A blank ServidorQUETRAL and Diretorio_Servidor_QUETRAL fall back to the general settings. A
    // photo path ending in a separator gets FOTOS\ZOPAFOTOS.FDB appended.
    writeIni(kWorkedExample + "ServidorQUETRAL=\r\nDiretorio_Servidor_QUETRAL=\"  \"\r\nServidorFOTOS=fotos\r\nCaminho_Base_Fotos=F:\\Imagens\\\r\n");
    expectCodes(config(QLatin1Char('\\')), {
        {"TB", "localhost/3050:D:\\ZOPA_8\\QUETRAL\\"},
        {"TD", "S:\\ZOPA_8\\QUETRAL\\"},
        {"BF", "fotos:F:\\Imagens\\FOTOS\\ZOPAFOTOS.FDB"},
    });

    // Without "ZOPA_8" the configured path is its own root; one ending with a
    // separator gets no second one.
    writeIni("Ano=2017\r\nServidor=srv\r\nDiretorio_Servidor=S:\\Dados\\\r\nCaminho_Base_Dados=D:\\Dados\r\n");
    // D:\Dados has no trailing separator, so one is added before QUETRAL.
    expectCodes(config(QLatin1Char('\\')), {
        {"TD", "S:\\Dados\\QUETRAL\\"},
        {"EXE", "S:\\Dados\\"},
        {"TB", "srv:D:\\Dados\\QUETRAL\\"},
    });
}

TEST_F(InstallationConfigTest, LocalInstallationOnWindows)
{
    // Without Servidor the installation is local. B, D and BK all name the Caminho_Base_Dados
    // folder, Diretorio_Servidor is ignored, and an unknown code returns the QUETRAL folder rather
    // than an empty string.
    writeIni("Ano=2017\r\nCaminho_Base_Dados=C:\\zopa_8\\CIDADES\\Y\\\r\nDiretorio_Servidor=S:\\ignorado\\\r\n");
    expectCodes(config(QLatin1Char('\\')), {
        {"D", "C:\\zopa_8\\CIDADES\\Y\\ARQ2017\\"},
        {"B", "C:\\zopa_8\\CIDADES\\Y\\ARQ2017\\"},
        {"BK", "C:\\zopa_8\\CIDADES\\Y\\ARQ2017\\"},
        {"DA", "C:\\zopa_8\\CIDADES\\Y\\ARQ2016\\"},
        {"BA2", "C:\\zopa_8\\CIDADES\\Y\\ARQ2015\\"},
        {"B3A", "C:\\zopa_8\\CIDADES\\Y\\ARQ2014\\"},
        {"BS", "C:\\zopa_8\\CIDADES\\Y\\ARQ2018\\"},
        {"DS", "C:\\zopa_8\\CIDADES\\Y\\ARQ2018\\"},
        {"AP", "C:\\zopa_8\\CIDADES\\Y\\"},
        {"EXE", "C:\\ZOPA_8\\"},
        {"TD", "C:\\ZOPA_8\\QUETRAL\\"},
        {"td", "C:\\ZOPA_8\\QUETRAL\\"},
        {"TB", "C:\\ZOPA_8\\QUETRAL\\"},
        {"XYZ", "C:\\ZOPA_8\\QUETRAL\\"},
        {"BKAB", "C:\\zopa_8\\CIDADES\\Y\\ARQ2017\\BCK\\"},
        {"DI", "C:\\zopa_8\\CIDADES\\Y\\ARQ2017\\IMPORTA\\"},
        {"RTM", "C:\\zopa_8\\CIDADES\\Y\\RTM\\"},
    });
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("C:\\ZOPA_8\\QUETRAL\\")));   // a local "TD" creates nothing
    // DI creates its IMPORTA folder even in a local installation.
    EXPECT_TRUE(QFileInfo(QStringLiteral("C:\\zopa_8\\CIDADES\\Y\\ARQ2017\\IMPORTA\\")).isDir());
}

TEST_F(InstallationConfigTest, NonNumericYearFailsOnlyForShiftingCodes)
{
    // Ano is used as plain text where no arithmetic is needed, so D and B still resolve to
    // ARQ20x7. Every code that adds or subtracts years throws ConversionError.
    writeIni("Ano=20x7\r\nServidor=srv\r\nCaminho_Base_Dados=D:\\ZOPA_8\\X\\\r\nDiretorio_Servidor=S:\\ZOPA_8\\X\\\r\n");
    const InstallationConfig server = config(QLatin1Char('\\'));
    EXPECT_EQ(server.RetornaPasta(QStringLiteral("D")), QStringLiteral("S:\\ZOPA_8\\X\\ARQ20x7\\"));
    EXPECT_EQ(server.RetornaPasta(QStringLiteral("B")), QStringLiteral("srv:D:\\ZOPA_8\\X\\ARQ20x7\\"));
    for (const char *code : {"DA", "DS", "BA2", "BS", "B2A", "BKA"})
        EXPECT_THROW(server.RetornaPasta(QString::fromLatin1(code)), ConversionError) << code;

    writeIni("Ano=2017\r\nServidor=srv\r\n");
    // DAX throws even with a numeric year, because the text after the A is not a count.
    EXPECT_THROW(config(QLatin1Char('\\')).RetornaPasta(QStringLiteral("DAX")), ConversionError);

    // An empty Ano yields a bare ARQ folder, while BS still fails to convert it.
    writeIni("Ano=\r\nCaminho_Base_Dados=C:\\ZOPA_8\\\r\n");
    EXPECT_EQ(config(QLatin1Char('\\')).RetornaPasta(QStringLiteral("D")), QStringLiteral("C:\\ZOPA_8\\ARQ\\"));
    EXPECT_THROW(config(QLatin1Char('\\')).RetornaPasta(QStringLiteral("BS")), ConversionError);
}

TEST_F(InstallationConfigTest, NativeLocalInstallationCreatesItsFolders)
{
    const QString data = m_work.path() + QStringLiteral("/zopa_8/CIDADES/DEMO/");
    // A lower-case zopa.ini with '/' as separator: the file is still found, and every path lies
    // under the temporary work folder.
    writeIni("Ano=2017\r\nCaminho_Base_Dados=" + data.toUtf8() + "\r\n", QStringLiteral("zopa.ini"));
    const InstallationConfig c = config(QLatin1Char('/'));
    // The file's own name where names differ by case; Windows opens it by any.
    EXPECT_TRUE(QFileInfo(c.iniPath()) == QFileInfo(m_program.path() + QStringLiteral("/zopa.ini"))) << qPrintable(c.iniPath());
    EXPECT_EQ(c.RetornaPasta(QStringLiteral("D")), data + QStringLiteral("ARQ2017/"));
    EXPECT_EQ(c.RetornaPasta(QStringLiteral("BS")), data + QStringLiteral("ARQ2018/"));
    // The local TD cuts the data path at zopa_8 and writes that name as ZOPA_8.
    EXPECT_EQ(c.RetornaPasta(QStringLiteral("TD")), m_work.path() + QStringLiteral("/ZOPA_8/QUETRAL/"));

    // "last level": the exercise folder does not exist yet.
    const QString temp = data + QStringLiteral("ARQ2017/TEMP/");
    EXPECT_EQ(createError(c, QStringLiteral("TPD")), QStringLiteral("Não é possível criar o diretório: ") + temp);
    // "with parents" makes the missing levels.
    EXPECT_EQ(c.RetornaPasta(QStringLiteral("DE")), data + QStringLiteral("ARQ2017/EXPORTA/"));
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("ARQ2017/EXPORTA")).isDir());
    // TPD succeeds only because DE has already created ARQ2017, so the order of these calls
    // matters.
    EXPECT_EQ(c.RetornaPasta(QStringLiteral("TPD")), temp);
    EXPECT_TRUE(QFileInfo(temp).isDir());
}

TEST_F(InstallationConfigTest, FolderThatCannotBeCreatedRaisesTheError)
{
    // A regular file where a parent folder should be: creation fails even as root.
    const QString blocker = m_work.path() + QStringLiteral("/somente_leitura");
    // This regular file blocks every path under Diretorio_Servidor.
    writeAll(blocker, "x");
    writeIni("Ano=2017\r\nServidor=srv\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=/srv/ZOPA_8/X/\r\n"
             "Diretorio_Servidor=" + blocker.toUtf8() + "/ZOPA_8/X/\r\n");
    const InstallationConfig c = config(QLatin1Char('/'));
    const QString prefix = QStringLiteral("Não é possível criar o diretório: ");
    EXPECT_EQ(createError(c, QStringLiteral("TD")), prefix + blocker + QStringLiteral("/ZOPA_8/QUETRAL/"));
    // "BKAB" fails on the workstation folder that it needs first.
    EXPECT_EQ(createError(c, QStringLiteral("BKAB")), prefix + blocker + QStringLiteral("/ZOPA_8/X/ARQ2017/BCK/"));
    // D only names the folder and creates nothing, so it still resolves despite the blocker.
    EXPECT_EQ(c.RetornaPasta(QStringLiteral("D")), blocker + QStringLiteral("/ZOPA_8/X/ARQ2017/"));
}

TEST_F(InstallationConfigTest, PersonalCopyInTerminalServerMode)
{
    // TERMINAL_SERVICES is trimmed, so " S " turns personal mode on.
    writeIni("Ano=2017\r\nTERMINAL_SERVICES= S \r\nCaminho_Base_Dados=C:\\ZOPA_8\\A\\\r\n");
    const QString appData = m_work.path() + QStringLiteral("/AppData/Roaming");
    m_env[QStringLiteral("APPDATA")] = appData;
    const QString personal = appData + QStringLiteral("/Tessaldo/ZOPA_8/");
    const InstallationConfig c = config(QLatin1Char('\\'));

    // The first lookup copies ZOPA.INI into the personal folder under APPDATA and returns that
    // folder.
    EXPECT_EQ(c.LocalizaIni(QStringLiteral("ZOPA.INI")), personal);
    EXPECT_TRUE(QFileInfo(personal + QStringLiteral("ZOPA.INI")).isFile());

    // Later changes to the program folder's file do not reach the copy.
    writeIni("Ano=2020\r\nTERMINAL_SERVICES=S\r\nCaminho_Base_Dados=C:\\ZOPA_8\\B\\\r\n");
    // From then on values come from the copy, so Ano stays 2017 even though the program folder's
    // file now says 2020.
    EXPECT_EQ(c.value(QStringLiteral("Ano")), QStringLiteral("2017"));
    EXPECT_EQ(c.RetornaPasta(QStringLiteral("D")), QStringLiteral("C:\\ZOPA_8\\A\\ARQ2017\\"));
    EXPECT_EQ(c.iniPath(), personal + QStringLiteral("ZOPA.INI"));
    // The copy is the personal user's own: editing it takes effect.
    writeAll(personal + QStringLiteral("ZOPA.INI"), "[ZOPA]\r\nAno=2018\r\n");
    // Edits to the copy are seen by the same object, so the file is read again on each lookup. Key
    // names match without regard to case.
    EXPECT_EQ(c.value(QStringLiteral("ano")), QStringLiteral("2018"));
}

TEST_F(InstallationConfigTest, ProgramFolderWithoutPersonalMode)
{
    const QString program = m_program.path() + QLatin1Char('/');
    const QString blocker = m_work.path() + QStringLiteral("/arquivo");
    writeAll(blocker, "x");
    const struct {
        const char *mode;
        QString appData;
        QString expected;
    } cases[] = {
        {"N", m_work.path(), program},
        {"s", m_work.path(), program},            // only an upper-case S
        {"S", QString(), program},                 // no APPDATA
        {"S", QStringLiteral("  "), program},
        {"S", blocker, program},                   // copy fails silently
        {"S", QStringLiteral("C:\\Users\\ana\\AppData"), QStringLiteral("C:\\Users\\ana\\AppData\\Tessaldo\\ZOPA_8\\")},
    };
    // Every case but the last falls back to the program folder: a mode other than upper-case S, an
    // empty or blank APPDATA, or a copy that cannot be made. The last case shows that the joined
    // path follows the backslashes of the APPDATA value, not the '/' separator passed to config.
    for (const auto &k : cases) {
        writeIni("Ano=2017\r\nTERMINAL_SERVICES=" + QByteArray(k.mode) + "\r\n");
        m_env[QStringLiteral("APPDATA")] = k.appData;
        EXPECT_EQ(config(QLatin1Char('/')).LocalizaIni(), k.expected) << k.mode << " " << k.appData.toStdString();
    }
    // None of these cases left a personal folder in the work folder.
    EXPECT_FALSE(QFileInfo::exists(m_work.path() + QStringLiteral("/Tessaldo")));
}

TEST_F(InstallationConfigTest, EveryLookupRunsTheHookFirst)
{
    writeIni("Ano=2017\r\n");
    int calls = 0;
    // The hook is static and shared by every InstallationConfig, so it is reset before the
    // assertion to leave later tests unaffected.
    InstallationConfig::setBeforeLocateHook([&calls] { ++calls; });
    const InstallationConfig c = config(QLatin1Char('/'));
    c.LocalizaIni();
    c.value(QStringLiteral("Ano"));
    c.RetornaPasta(QStringLiteral("D"));
    InstallationConfig::setBeforeLocateHook(nullptr);
    // Building the config and setting its environment run no hook; each of the three lookups runs
    // it once.
    EXPECT_EQ(calls, 3);
}
