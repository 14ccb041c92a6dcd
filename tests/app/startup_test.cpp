/*
 * Runs the program's start-up end to end through runApplication, while a MessageRecorder captures
 * whatever would have been shown. A successful start is inspected from inside the event loop by
 * inspectAndClose: it polls for the main window, reads it, opens the BIM child form and closes the
 * window. Failing starts are judged by a status of 1 and the exact text of their single fatal
 * message. The installation hook and the unhandled-error handler are reset after each run so that
 * runs do not inherit them.
 */
#include "fixture_builder.h"

#include "visible_main_window.h"

#include "app/app_exception.h"
#include "app/image_module.h"
#include "app/message_service.h"
#include "app/siops_application.h"
#include "app/wait_window.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "config/installation_config.h"

#include "app/qt_print.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// What the running program looked like, seen from inside its event loop.
struct Seen {
    bool mainWindow = false;
    QStringList panels;
    QString bimButton;
    bool handlerHost = false;
    bool imageModule = false;
    bool waitWindowHidden = false;
    QString openedChild;
    bool childMaximized = false;
};

// Inspects the main window once the loop runs, then closes it.
void inspectAndClose(Seen &seen)
{
    // The lambda must reschedule itself, so it holds a shared pointer to its own std::function.
    // Each singleShot copies the function, and that pointer with it, keeping it alive between
    // polls.
    auto look = std::make_shared<std::function<void()>>();
    *look = [&seen, look] {
        TfrmPrincipalSIOPS2017 *main = visibleMainWindow();
        if (!main) {
            QTimer::singleShot(20, *look);
            return;
        }
        seen.mainWindow = true;
        // The status bar's first four panels: year, municipality, version and user, in the order
        // the first test expects.
        for (int i = 0; i < 4; ++i)
            seen.panels << main->statusPanel(i)->text();
        seen.bimButton = main->findChild<QToolButton *>(QStringLiteral("spGeraBim"))->text();
        seen.handlerHost = qApp->findChild<TfrmAppException *>(QStringLiteral("frmAppException")) != nullptr;
        seen.imageModule = TDMImg::instance() && !TDMImg::instance()->ImgGeral32x32.isEmpty();
        const TfrmAguardeVista *wait = main->findChild<TfrmAguardeVista *>(QStringLiteral("frmAguardeVista"));
        seen.waitWindowHidden = wait && !wait->isVisible();
        // The click must open the BIM form as the current MDI subwindow; if nothing opens,
        // openedChild stays empty and the test's check fails.
        main->findChild<QToolButton *>(QStringLiteral("spGeraBim"))->click();
        if (QMdiSubWindow *child = main->mdiArea()->currentSubWindow()) {
            seen.openedChild = child->widget()->objectName();
            seen.childMaximized = child->isMaximized();
        }
        // Closing the main window lets runApplication return to the test, which then reads seen.
        main->close();
        *look = nullptr;   // breaks the self-reference
    };
    QTimer::singleShot(0, *look);
}

class Startup : public testing::Test {
protected:
    // One installation serves the whole suite. It is kept in a heap QTemporaryDir so it outlives
    // each test and is removed only in TearDownTestSuite.
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir;
        s_installation = buildInstallation(s_folder->filePath(QStringLiteral("inst")), {}, false);
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    void TearDown() override
    {
        // Start-up sets these process-wide, so clearing them after each test stops the next run
        // from inheriting them.
        InstallationConfig::setBeforeLocateHook({});
        SiopsApplication::setUnhandledErrorHandler({});
    }

    static QTemporaryDir *s_folder;
    static QString s_installation;
};

QTemporaryDir *Startup::s_folder = nullptr;
QString Startup::s_installation;

TEST_F(Startup, OpensTheMainWindowOnTheInstallation)
{
    MessageRecorder recorder;
    Seen seen;
    inspectAndClose(seen);

    const int status = runApplication({QStringLiteral("Zs"), QStringLiteral("ana")}, InstallationConfig(s_installation));

    EXPECT_EQ(0, status);
    // A count of 0 means the start-up showed no message at all.
    EXPECT_EQ(0, recorder.count());
    ASSERT_TRUE(seen.mainWindow);
    EXPECT_EQ(QStringList({QStringLiteral("2017"), QStringLiteral("Prefeitura Municipal de São Ambrósio"),
                           QStringLiteral("Versão : 8.17.1.0"), QStringLiteral("Usuário: ana")}),
              seen.panels);
    EXPECT_EQ(QStringLiteral("SIOPS BASE 2017"), seen.bimButton);
    EXPECT_TRUE(seen.handlerHost);
    EXPECT_TRUE(seen.imageModule);
    EXPECT_TRUE(seen.waitWindowHidden);
    EXPECT_EQ(QStringLiteral("frmGerarBimestral"), seen.openedChild);
    EXPECT_TRUE(seen.childMaximized);
    // The handler installed during start-up is still in place after the run; TearDown clears it.
    EXPECT_TRUE(SiopsApplication::hasUnhandledErrorHandler());
}

TEST_F(Startup, WrongLaunchMarkerEndsWithTheRefusal)
{
    MessageRecorder recorder;

    // XX is not the launch marker Zs, so the run must end with status 1 and exactly one refusal
    // message.
    const int status = runApplication({QStringLiteral("XX")}, InstallationConfig(s_installation));

    EXPECT_EQ(1, status);
    ASSERT_EQ(1, recorder.count());
    EXPECT_EQ(QStringLiteral("Este programa só pode ser executado pelo Módulo Principal !"), recorder.last().text);
}

// The fatal text, then the lines that say why and what to do; "%1" in a line
// is the installation folder.
struct StartupCase {
    const char *name;
    // Receives the cleaned path folder/inst, which does not exist yet, and may create it, fill it
    // or leave it absent.
    std::function<QString(const QString &folder)> arrange;   // returns the installation folder
    QStringList lines;
    // Selects which advice line is expected, since the advice names whatever supplied the folder.
    InstallationSource source = InstallationSource::ProgramFolder;   // how the folder was given
};

void expectFatalMessages(const std::vector<StartupCase> &cases)
{
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own recorder and temporary folder, so no case sees another's files or
        // messages.
        MessageRecorder recorder;
        QTemporaryDir folder;
        const QString installation = c.arrange(QDir::cleanPath(folder.filePath(QStringLiteral("inst"))));

        const int status =
            runApplication({QStringLiteral("Zs")}, InstallationConfig(InstallationFolder{installation, c.source}));

        EXPECT_EQ(1, status);
        ASSERT_EQ(1, recorder.count());
        EXPECT_EQ(QStringLiteral("Erro na Base de Dados"), recorder.last().caption);
        EXPECT_EQ(MessageIcon::Error, recorder.last().icon);
        QStringList expected{QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado."),
                             QString()};
        // The expected text is the fatal line, a blank line, then the case's lines with %1
        // replaced. For a case with lines A and B that is four lines joined by CR LF.
        for (const QString &line : c.lines)
            expected << (line.contains(QLatin1String("%1")) ? line.arg(QDir::toNativeSeparators(installation)) : line);
        EXPECT_EQ(expected, recorder.last().text.split(QStringLiteral("\r\n")));
        // The configuration lookup of the data module installed the handler first.
        EXPECT_TRUE(SiopsApplication::hasUnhandledErrorHandler());
        // Reset inside the loop, because TearDown runs only once after the whole test, and
        // StartupFailure has no fixture at all.
        InstallationConfig::setBeforeLocateHook({});
        SiopsApplication::setUnhandledErrorHandler({});
    }
}

// What a configuration that gives no database says: no database or client
// library is touched, so this also runs on Windows.
TEST(StartupFailure, ConfigurationSaysWhyAndWhatToDo)
{
    expectFatalMessages({
        {"sem ZOPA.INI",
         [](const QString &folder) {
             QDir().mkpath(folder);
             return folder;
         },
         {QStringLiteral("Motivo: ZOPA.INI não encontrado (procurado em %1)."),
          QStringLiteral("O que fazer: O programa deve estar na pasta da suíte, a que contém o ZOPA.INI: instale-o "
                         "nessa pasta, ou copie para cá o ZOPA.INI da suíte.")}},
        // A program outside the suite's folder (/usr/bin) was given the folder:
        // what to correct is what named it.
        {"ZOPA_INSTALACAO sem ZOPA.INI",
         [](const QString &folder) {
             QDir().mkpath(folder);
             return folder;
         },
         {QStringLiteral("Motivo: ZOPA.INI não encontrado (procurado em %1)."),
          QStringLiteral("O que fazer: A variável de ambiente ZOPA_INSTALACAO indica a pasta %1, que não tem o "
                         "ZOPA.INI: corrija a variável para a pasta da suíte, a que contém o ZOPA.INI.")},
         InstallationSource::Environment},
        {"--instalacao sem ZOPA.INI",
         [](const QString &folder) { return folder; },
         {QStringLiteral("Motivo: ZOPA.INI não encontrado (procurado em %1)."),
          QStringLiteral("O que fazer: A opção --instalacao indica a pasta %1, que não tem o ZOPA.INI: indique a "
                         "pasta da suíte, a que contém o ZOPA.INI.")},
         InstallationSource::Option},
        {"chave Ano errada",
         [](const QString &folder) {
             // Ano must hold the exercise year, such as 2017, so 17 is refused. The advice names
             // the full file path built with the native separator.
             QDir().mkpath(folder);
             QFile ini(folder + QStringLiteral("/ZOPA.INI"));
             ini.open(QIODevice::WriteOnly);
             ini.write("[ZOPA]\r\nAno=17\r\nCaminho_Base_Dados=/x/\r\n");
             return folder;
         },
         {QStringLiteral("Motivo: Chave Ano da seção ZOPA inválida: \"17\" (esperado o ano do exercício, como 2017)."),
          QStringLiteral("O que fazer: Corrija a chave no arquivo %1") + QDir::separator() + QStringLiteral("ZOPA.INI.")}},
    });
}

// What a database that does not open says (a refused login and a server that
// does not answer are checked on a real server).
TEST_F(Startup, DatabaseFailureSaysWhyAndWhatToDo)
{
    expectFatalMessages({
        {"base ausente",
         [](const QString &folder) {
             const QString installation = buildInstallation(folder, {}, false);
             // The installation is complete except for the 2017 database file, so only that
             // absence is reported.
             QFile::remove(installationDatabase(installation, 2017));
             return installation;
         },
         {QStringLiteral("Banco de dados: %1/ZOPA_8/CIDADES/DEMO/ARQ2017/ZOPA2017.FDB"),
          QStringLiteral("Motivo: o arquivo não existe."),
          QStringLiteral("O que fazer: Confira as chaves Ano e Caminho_Base_Dados do ZOPA.INI: a base do exercício "
                         "deve estar na pasta que elas indicam.")}},
        {"base danificada",
         [](const QString &folder) {
             const QString installation = buildInstallation(folder, {}, false);
             QFile database(installationDatabase(installation, 2017));
             database.open(QIODevice::WriteOnly | QIODevice::Truncate);
             // 8192 bytes of one repeated filler byte, so the file exists but is not a database.
             database.write(QByteArray(8192, '\x5a'));
             return installation;
         },
         {QStringLiteral("Banco de dados: %1/ZOPA_8/CIDADES/DEMO/ARQ2017/ZOPA2017.FDB"),
          QStringLiteral("Motivo: o arquivo não é uma base de dados válida (danificado?)."),
          QStringLiteral("O que fazer: Restaure a base de uma cópia de segurança ou chame o suporte.")}},
    });
}

// A local installation's database held by another program (the window of
// another session, here isql-fb through the same embedded engine) is busy,
// never "não encontrada", and the message names the program.
TEST_F(Startup, ADatabaseHeldByAnotherProgramIsBusyNotMissing)
{
    QTemporaryDir folder;
    const QString installation = buildInstallation(folder.filePath(QStringLiteral("inst")), {}, false);
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("KDTZOPA8"),
                                          installationDatabase(installation, 2017)});
    if (!isql.waitForStarted(5000))
        GTEST_SKIP() << "isql-fb is not installed";
    // A query is sent and its output awaited, so isql-fb has the database open before the program
    // starts.
    isql.write("SELECT 1 FROM RDB$DATABASE;\n");
    isql.waitForReadyRead(10000);

    MessageRecorder recorder;
    const int status = runApplication({QStringLiteral("Zs")}, InstallationConfig(installation));
    // Closing isql-fb's input ends its session after the run, so it releases the database.
    isql.closeWriteChannel();
    isql.waitForFinished(5000);

    EXPECT_EQ(1, status);
    ASSERT_EQ(1, recorder.count());
    EXPECT_EQ(QStringLiteral("Erro na Base de Dados"), recorder.last().caption);
    // Only the start is compared, because the message goes on with a process number that differs
    // on every run.
    EXPECT_TRUE(recorder.last().text.startsWith(
        QStringLiteral("A base de dados \"%1\" está aberta em outro programa (isql-fb (processo ")
            .arg(QDir::toNativeSeparators(installationDatabase(installation, 2017)))))
        << qPrintable(recorder.last().text);
}

} // namespace
