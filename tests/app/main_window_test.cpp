/*
 * Exercises the main window and its group bar. Each test builds a window, drives it through
 * setters, clicks and key presses, and then checks widget state, status panels and the messages
 * caught by MessageRecorder. The collaborators are injected as lambdas, so a test sees which
 * factory or editor the window called without opening any subsystem window. settle() flushes
 * posted and deferred-delete events, so that closes and deleteLater calls have taken effect before
 * each assertion.
 */
#include "app/app_exception.h"
#include "shell/group_bar.h"
#include "shell/main_window.h"
#include "app/message_service.h"
#include "app/pictures.h"
#include "app/siops_application.h"
#include "db/shared_ops.h"
#include "errors/app_error.h"

#include "app/qt_print.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Deferred deletes are sent both before and after processEvents: processEvents alone does not run
// deleteLater requests made at the current loop level, and the events it handles can schedule more
// of them.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The client source is set before show because the record is read when the window is first shown;
// settle then lets a refused launch close the window.
std::unique_ptr<TfrmPrincipalSIOPS2017> openMainWindow(const QStringList &args, const ClientRecord &client = {})
{
    auto window = std::make_unique<TfrmPrincipalSIOPS2017>(args);
    window->setClientSource([client] { return client; });
    window->show();
    settle();
    return window;
}

// Searches all descendants by object name and returns null when none matches, so a caller that
// dereferences the result depends on the window having built that exact name.
template <typename T>
T *child(const QObject *window, const char *name)
{
    return window->findChild<T *>(QLatin1String(name));
}

// A stand-in for a generation window with an input field.
QWidget *editorWindow(QWidget *)
{
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("generationWindow"));
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(new QLineEdit(window));
    return window;
}

// Only an exact first argument passes: an empty list and each case variant are refused with one
// error message, and the window is hidden. The user panel shows argument 2 whether or not the
// marker passed, and only its prefix when that argument is absent.
TEST(MainWindow, LaunchMarker)
{
    struct Case {
        QStringList args;
        bool refused;
        QString userPanel;
    };
    const Case cases[] = {
        {{}, true, QStringLiteral("Usuário: ")},
        {{QStringLiteral("zs"), QStringLiteral("ana")}, true, QStringLiteral("Usuário: ana")},
        {{QStringLiteral("ZS")}, true, QStringLiteral("Usuário: ")},
        {{QStringLiteral("Zs")}, false, QStringLiteral("Usuário: ")},
        {{QStringLiteral("Zs"), QStringLiteral("MARIA APARECIDA DOS SANTOS")}, false,
         QStringLiteral("Usuário: MARIA APARECIDA DOS SANTOS")},
    };
    for (const Case &c : cases) {
        // Labels any failure with the case's joined arguments.
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        // One recorder per case, so the count checked below covers this window's messages only.
        MessageRecorder recorder;
        auto window = openMainWindow(c.args);

        EXPECT_EQ(c.refused, window->launchRefused());
        EXPECT_EQ(!c.refused, window->isVisible());
        EXPECT_EQ(c.userPanel, window->statusPanel(3)->text());
        EXPECT_EQ(QStringLiteral("Versão : ") + VersaoPrograma(), window->statusPanel(2)->text());
        if (c.refused) {
            ASSERT_EQ(1, recorder.count());
            EXPECT_EQ(QStringLiteral("Atenção"), recorder.last().caption);
            EXPECT_EQ(QStringLiteral("Este programa só pode ser executado pelo Módulo Principal !"), recorder.last().text);
            EXPECT_EQ(MessageIcon::Error, recorder.last().icon);
        } else {
            EXPECT_EQ(0, recorder.count());
            // The last panel shows its text in full.
            QLabel *user = window->statusPanel(3);
            // Checks that the label is at least as wide as the full text, so a long user name is
            // not cut off.
            EXPECT_GE(user->contentsRect().width(), user->fontMetrics().horizontalAdvance(user->text()));
        }
    }
}

// The record's year fills panel 0 and the name fills panel 1, and both generation buttons read
// "SIOPS BASE" followed by the year. The test also pins the fixed widths of the group bar and the
// first three panels, and checks that the window opens maximised.
TEST(MainWindow, ClientRecordFillsPanelsAndButtons)
{
    MessageRecorder recorder;
    auto window = openMainWindow({QStringLiteral("Zs"), QStringLiteral("ana")},
                                 {QStringLiteral("PREFEITURA MUNICIPAL DE SÃO AMBRÓSIO"), QStringLiteral("2018")});

    EXPECT_EQ(QStringLiteral("2018"), window->statusPanel(0)->text());
    EXPECT_EQ(QStringLiteral("PREFEITURA MUNICIPAL DE SÃO AMBRÓSIO"), window->statusPanel(1)->text());
    EXPECT_EQ(QStringLiteral("SIOPS BASE 2018"), child<QToolButton>(window.get(), "spGeraBim")->text());
    EXPECT_EQ(QStringLiteral("SIOPS BASE 2018"), child<QToolButton>(window.get(), "spGeraAnual")->text());
    EXPECT_EQ(QStringLiteral("Impressão dos Anexos"), child<QToolButton>(window.get(), "spGeraBim")->toolTip());
    EXPECT_EQ(129, child<GroupBar>(window.get(), "RzGroupBar1")->width());
    EXPECT_EQ(139, window->statusPanel(0)->width());
    EXPECT_EQ(260, window->statusPanel(1)->width());
    EXPECT_EQ(110, window->statusPanel(2)->width());
    EXPECT_TRUE(window->isMaximized());
}

// A database error thrown by the client source during the first show is routed to the installed
// application handler, which shows its structure-error message. The window stays visible and the
// user panel still shows argument 2.
TEST(MainWindow, ClientRecordErrorsReachTheHandler)
{
    MessageRecorder recorder;
    installAppExceptionHandler();
    TfrmPrincipalSIOPS2017 window({QStringLiteral("Zs"), QStringLiteral("ana")});
    window.setClientSource([]() -> ClientRecord {
        throw DatabaseError(QStringLiteral("Dynamic SQL Error\nSQL error code = -204\nTable unknown\nCADCLI\nAt line 1"),
                            335544580);
    });
    window.show();
    settle();

    ASSERT_EQ(1, recorder.count());
    EXPECT_EQ(QStringLiteral("ERRO DE ESTRUTURA"), recorder.last().caption);
    EXPECT_TRUE(recorder.last().text.startsWith(QStringLiteral("A Tabela \"CADCLI\" não foi encontrada")));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(QStringLiteral("Usuário: ana"), window.statusPanel(3)->text());
    // Clears the application-wide handler installed above so that later tests do not route their
    // errors through it.
    SiopsApplication::setUnhandledErrorHandler({});
}

// The caption is DesignCaption alone when no file qualifies; otherwise it adds the chosen file's
// modification time and then the version text. The cases are: no running executable; a running
// executable inside the folder; a running executable outside it; and the fixed executable name
// present in the folder, which is used even while the running executable lies elsewhere.
TEST(MainWindow, CaptionCarriesTheExecutableDate)
{
    MessageRecorder recorder;
    QTemporaryDir folder;
    const QString design = TfrmPrincipalSIOPS2017::DesignCaption;
    const QString version = QStringLiteral("Versão : ") + VersaoPrograma();
    const QDateTime when(QDate(2018, 3, 5), QTime(14, 7, 9));

    // Writes a one-byte file and sets its modification time explicitly, so the date in the caption
    // does not depend on when the test runs.
    auto touch = [&](const QString &name) {
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write("x");
        file.flush();
        file.setFileTime(when, QFileDevice::FileModificationTime);
        return folder.filePath(name);
    };
    // Builds a fresh window for each call and reads the caption only after showing it, once
    // setProgramFiles has taken effect.
    auto captionWith = [&](const QString &running) {
        TfrmPrincipalSIOPS2017 window({QStringLiteral("Zs")});
        window.setProgramFiles(folder.path(), running);
        window.show();
        settle();
        return window.windowTitle();
    };

    EXPECT_EQ(design, captionWith(QString()));
    const QString running = touch(QStringLiteral("siops-zopa"));
    EXPECT_EQ(design + QStringLiteral(" - Atualizado dia 05/03/2018 14:07:09   ") + version, captionWith(running));
    // A file of the same name in the folder does not count while the running path points outside
    // it.
    EXPECT_EQ(design, captionWith(QStringLiteral("/usr/bin/siops-zopa")));   // not in the program folder
    touch(QStringLiteral("SIOPS_ZOPA8_2017.EXE"));
    EXPECT_EQ(design + QStringLiteral(" - Atualizado dia 05/03/2018 14:07:09   ") + version,
              captionWith(QStringLiteral("/usr/bin/siops-zopa")));
}

// Pins the object names that the style sheet and other tests rely on, the fixed panel sizes and
// the hidden menu entries and group. It also checks that the menu entries and generation buttons
// stay disabled until their runner or factory is set, and that each relationship entry then passes
// its own mode.
TEST(MainWindow, MenuAndSideBarShowOnlyWhatExists)
{
    MessageRecorder recorder;
    auto window = openMainWindow({QStringLiteral("Zs")});

    EXPECT_EQ(QStringLiteral("MainMenu1"), window->menuBar()->objectName());
    EXPECT_EQ(QStringLiteral("StatusBar1"), window->statusBar()->objectName());
    for (const char *name : {"Panel1", "Panel2", "Panel4"})
        EXPECT_NE(nullptr, child<QWidget>(window.get(), name)) << name;
    EXPECT_EQ(71, child<QWidget>(window.get(), "Panel1")->height());
    EXPECT_EQ(56, child<QWidget>(window.get(), "Panel4")->height());
    EXPECT_EQ(QSize(695, 71), child<QLabel>(window.get(), "Image1")->size());

    auto action = [&](const char *name) { return child<QAction>(window.get(), name); };
    EXPECT_FALSE(action("Parmetros1")->isVisible());
    EXPECT_TRUE(action("RelacionamentodasTabelas1")->isVisible());
    // The captions, with their Alt letters.
    EXPECT_EQ(QStringLiteral("&Relacionamento das Tabelas"), action("RelacionamentodasTabelas1")->text());
    EXPECT_FALSE(action("RelacionamentodaReceitadeDeduoAdmDireta1")->isVisible());
    EXPECT_TRUE(action("N1")->isSeparator());
    // Their windows are not part of the program: present, but disabled.
    for (const char *name : {"SelecioneosVinculosqueDesejaUtilizar1", "Relacionamentoda1",
                             "RelacionamentodaReceitadeDeduoAdmDireta1", "RelacionamentodaDespesaAdmDireta1"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    EXPECT_EQ(QStringLiteral("Relacionamento da &Despesa Adm Direta"), action("RelacionamentodaDespesaAdmDireta1")->text());

    EXPECT_TRUE(child<QWidget>(window.get(), "RzGroup1")->isVisible());
    EXPECT_FALSE(child<QWidget>(window.get(), "RzGroup4")->isVisible());
    EXPECT_FALSE(child<QToolButton>(window.get(), "spGeraBim")->isEnabled());
    EXPECT_FALSE(child<QToolButton>(window.get(), "spGeraAnual")->isEnabled());
    EXPECT_EQ(99, child<QToolButton>(window.get(), "SpeedButton1")->property("Tag").toInt());

    window->setBimonthlyWindowFactory(editorWindow);
    EXPECT_TRUE(child<QToolButton>(window.get(), "spGeraBim")->isEnabled());

    // Once the editor is registered each entry opens it in its own mode.
    QList<RelationshipMode> opened;
    window->setRelationshipEditor([&opened](QWidget *, RelationshipMode mode) { opened << mode; });
    // (The deduction entry stays hidden; shown here only to reach it.)
    action("RelacionamentodaReceitadeDeduoAdmDireta1")->setVisible(true);
    for (const char *name :
         {"Relacionamentoda1", "RelacionamentodaDespesaAdmDireta1", "RelacionamentodaReceitadeDeduoAdmDireta1"}) {
        EXPECT_TRUE(action(name)->isEnabled()) << name;
        action(name)->trigger();
    }
    // The order of the recorded modes matches the order in which the entries were triggered.
    EXPECT_EQ((QList<RelationshipMode>{RelationshipMode::Receita, RelationshipMode::Despesa, RelationshipMode::Deducao}),
              opened);
}

// A second click on the same button replaces the open generation window: the factory runs again,
// the first widget is destroyed and one maximised sub-window remains. The first click on "Sair"
// closes every child and leaves the window up; a second click, with no child left, closes the
// window.
TEST(MainWindow, GenerationWindowOneAtATimeAndSairClosesChildrenFirst)
{
    MessageRecorder recorder;
    auto window = openMainWindow({QStringLiteral("Zs")});
    int created = 0;
    window->setBimonthlyWindowFactory([&created](QWidget *parent) {
        ++created;
        return editorWindow(parent);
    });
    auto *bim = child<QToolButton>(window.get(), "spGeraBim");
    auto *sair = child<QToolButton>(window.get(), "SpeedButton1");

    bim->click();
    settle();
    ASSERT_EQ(1, window->mdiArea()->subWindowList().size());
    // A QPointer, so the test can observe that the widget was deleted after the window was
    // replaced.
    QPointer<QWidget> first = window->mdiArea()->subWindowList().first()->widget();
    EXPECT_TRUE(window->mdiArea()->subWindowList().first()->isMaximized());

    bim->click();
    settle();
    EXPECT_EQ(2, created);
    EXPECT_TRUE(first.isNull());
    ASSERT_EQ(1, window->mdiArea()->subWindowList().size());
    EXPECT_TRUE(window->mdiArea()->subWindowList().first()->isMaximized());

    sair->click();
    settle();
    EXPECT_EQ(0, window->mdiArea()->subWindowList().size());
    EXPECT_TRUE(window->isVisible());

    sair->click();
    settle();
    EXPECT_FALSE(window->isVisible());
}

// Esc pressed inside a child's input does not close the program; Esc with the focus on the main
// window itself does.
TEST(MainWindow, EscClosesOnlyFromTheMainWindowItself)
{
    MessageRecorder recorder;
    auto window = openMainWindow({QStringLiteral("Zs")});
    window->setBimonthlyWindowFactory(editorWindow);
    // Makes the window active so that the setFocus calls below actually give focus.
    QApplication::setActiveWindow(window.get());

    child<QToolButton>(window.get(), "spGeraBim")->click();
    settle();
    auto *edit = window->mdiArea()->findChild<QLineEdit *>();
    ASSERT_NE(nullptr, edit);
    edit->setFocus();
    settle();
    ASSERT_TRUE(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(window->isVisible());

    window->setFocus();
    settle();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(window->isVisible());
}

// Focusing an input inside a child paints its Base colour MoneyGreen, and the colour goes away
// when the focus moves on. An input whose Tag property is 99 is not painted.
TEST(MainWindow, FocusedInputIsPaintedMoneyGreen)
{
    MessageRecorder recorder;
    auto window = openMainWindow({QStringLiteral("Zs")});
    window->setBimonthlyWindowFactory([](QWidget *parent) {
        QWidget *w = editorWindow(parent);
        auto *skipped = new QLineEdit(w);
        skipped->setObjectName(QStringLiteral("skipped"));
        skipped->setProperty("Tag", 99);
        w->layout()->addWidget(skipped);
        return w;
    });
    QApplication::setActiveWindow(window.get());
    child<QToolButton>(window.get(), "spGeraBim")->click();
    settle();

    const QList<QLineEdit *> edits = window->mdiArea()->findChildren<QLineEdit *>();
    ASSERT_EQ(2, edits.size());
    // findChildren gives no particular order, so the two edits are told apart by object name.
    QLineEdit *plain = edits[0]->objectName() == QLatin1String("skipped") ? edits[1] : edits[0];
    QLineEdit *skipped = plain == edits[0] ? edits[1] : edits[0];
    const QColor green(pictures::MoneyGreen);

    plain->setFocus();
    settle();
    ASSERT_TRUE(plain->hasFocus());
    EXPECT_EQ(green, plain->palette().color(QPalette::Base));

    skipped->setFocus();
    settle();
    EXPECT_NE(green, plain->palette().color(QPalette::Base));
    EXPECT_NE(green, skipped->palette().color(QPalette::Base));
}

// Without any setExclusive call, opening one group closes the other and clicking an open header
// closes it; once exclusivity is off, both groups stay open together.
TEST(GroupBar, ExclusiveModeOpensOneGroupAtATime)
{
    GroupBar bar;
    auto *first = new GroupBarGroup(QStringLiteral("BIMESTRAL"));
    auto *second = new GroupBarGroup(QStringLiteral("ANUAL"));
    bar.addGroup(first);
    bar.addGroup(second);
    bar.show();

    auto header = [](GroupBarGroup *g) { return g->findChild<QToolButton *>(QStringLiteral("groupHeader")); };
    // Both groups start closed, so the checks do not depend on the state a new group starts in.
    first->setOpen(false);
    second->setOpen(false);
    header(first)->click();
    EXPECT_TRUE(first->isOpen());
    header(second)->click();
    EXPECT_TRUE(second->isOpen());
    EXPECT_FALSE(first->isOpen());
    header(second)->click();
    EXPECT_FALSE(second->isOpen());

    bar.setExclusive(false);
    header(first)->click();
    header(second)->click();
    EXPECT_TRUE(first->isOpen());
    EXPECT_TRUE(second->isOpen());
}

} // namespace
