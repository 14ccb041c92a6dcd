#include "fixture_builder.h"

#include "app/app_exception.h"
#include "app/image_module.h"
#include "shell/main_window.h"
#include "app/message_service.h"
#include "app/siops_application.h"
#include "shell/startup.h"
#include "app/wait_window.h"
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
    auto look = std::make_shared<std::function<void()>>();
    *look = [&seen, look] {
        TfrmPrincipalSIOPS2017 *main = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<TfrmPrincipalSIOPS2017 *>(w); m && m->isVisible())
                main = m;
        if (!main) {
            QTimer::singleShot(20, *look);
            return;
        }
        seen.mainWindow = true;
        for (int i = 0; i < 4; ++i)
            seen.panels << main->statusPanel(i)->text();
        seen.bimButton = main->findChild<QToolButton *>(QStringLiteral("spGeraBim"))->text();
        seen.handlerHost = qApp->findChild<TfrmAppException *>(QStringLiteral("frmAppException")) != nullptr;
        seen.imageModule = TDMImg::instance() && !TDMImg::instance()->ImgGeral32x32.isEmpty();
        const TfrmAguardeVista *wait = main->findChild<TfrmAguardeVista *>(QStringLiteral("frmAguardeVista"));
        seen.waitWindowHidden = wait && !wait->isVisible();
        main->findChild<QToolButton *>(QStringLiteral("spGeraBim"))->click();
        if (QMdiSubWindow *child = main->mdiArea()->currentSubWindow()) {
            seen.openedChild = child->widget()->objectName();
            seen.childMaximized = child->isMaximized();
        }
        main->close();
        *look = nullptr;   // breaks the self-reference
    };
    QTimer::singleShot(0, *look);
}

class Startup : public testing::Test {
protected:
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
    EXPECT_TRUE(SiopsApplication::hasUnhandledErrorHandler());
}

TEST_F(Startup, WrongLaunchMarkerEndsWithTheRefusal)
{
    MessageRecorder recorder;

    const int status = runApplication({QStringLiteral("XX")}, InstallationConfig(s_installation));

    EXPECT_EQ(1, status);
    ASSERT_EQ(1, recorder.count());
    EXPECT_EQ(QStringLiteral("Este programa só pode ser executado pelo Módulo Principal !"), recorder.last().text);
}

TEST_F(Startup, MissingDatabaseEndsWithTheFatalMessage)
{
    MessageRecorder recorder;
    QTemporaryDir folder;
    const QString installation = buildInstallation(folder.filePath(QStringLiteral("inst")), {}, false);
    ASSERT_TRUE(QFile::remove(installationDatabase(installation, 2017)));

    const int status = runApplication({QStringLiteral("Zs")}, InstallationConfig(installation));

    EXPECT_EQ(1, status);
    ASSERT_EQ(1, recorder.count());
    EXPECT_EQ(QStringLiteral("Erro na Base de Dados"), recorder.last().caption);
    EXPECT_EQ(QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado."),
              recorder.last().text);
    EXPECT_EQ(MessageIcon::Error, recorder.last().icon);
    // The configuration lookup of the data module installed the handler first.
    EXPECT_TRUE(SiopsApplication::hasUnhandledErrorHandler());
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
    isql.write("SELECT 1 FROM RDB$DATABASE;\n");
    isql.waitForReadyRead(10000);

    MessageRecorder recorder;
    const int status = runApplication({QStringLiteral("Zs")}, InstallationConfig(installation));
    isql.closeWriteChannel();
    isql.waitForFinished(5000);

    EXPECT_EQ(1, status);
    ASSERT_EQ(1, recorder.count());
    EXPECT_EQ(QStringLiteral("Erro na Base de Dados"), recorder.last().caption);
    EXPECT_TRUE(recorder.last().text.startsWith(
        QStringLiteral("A base de dados \"%1\" está aberta em outro programa (isql-fb (processo ")
            .arg(QDir::toNativeSeparators(installationDatabase(installation, 2017)))))
        << qPrintable(recorder.last().text);
}

} // namespace
