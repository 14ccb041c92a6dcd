// Every window of the program on a workstation's screen at 100 %, 125 % and
// 150 % scaling: its frame (title bar and close box included) inside the
// screen's available area and every button whole inside the window. Up to
// 125 % the form itself does not scroll either; at 150 % it may, its buttons
// never. Each scale runs in a process of its own (Qt takes the scale when it
// starts), under run_under_wm's openbox on a 1366 x 768 screen, or on Windows
// at the display's own DPI.

#include "desk_installation.h"
#include "desktop_input.h"

#include "app/imprime_relatorio.h"
#include "app/message_service.h"
#include "app/paged_report.h"
#include "db/open_failure.h"
#include "generation/ui/erros_window.h"
#include "generation/ui/gerar_anual_window.h"
#include "generation/ui/gerar_bimestral_window.h"
#include "generation/ui/help_window.h"
#include "history/ui/history_window.h"
#include "parameters/ui/pesquisa_empresa.h"
#include "parameters/ui/vinculo_dialog.h"
#include "relationship/catalogue.h"
#include "relationship/ui/lista_window.h"
#include "relationship/ui/relacionar_window.h"
#include "shell/main_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <iostream>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const char kScaleVariable[] = "SIOPS_FIT_SCALE";

// The part of a widget the user can see: its rectangle in window
// coordinates, cut by every parent on the way up (a scroll area's viewport,
// the MDI area).
QRect seenPart(const QWidget *widget, const QWidget *window)
{
    QRect seen(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget *w = widget->parentWidget(); w && w != window; w = w->parentWidget())
        seen &= QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    return seen & window->rect();
}

// Buttons of Qt's own composite controls (a tab bar's arrows, a line edit's
// clear button, a grid's corner) come and go with their control.
bool ownButton(const QAbstractButton *button)
{
    const QWidget *parent = button->parentWidget();
    return !qobject_cast<const QTabBar *>(parent) && !qobject_cast<const QAbstractItemView *>(parent)
        && !(parent && parent->inherits("QLineEdit")) && !button->objectName().startsWith(QLatin1String("qt_"));
}

std::string describe(const QRect &r)
{
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()).toStdString();
}

QString nameOf(const QWidget *w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    if (const auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->text().isEmpty())
        return b->text();
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return l->text().left(30);
    return QString::fromLatin1(w->metaObject()->className());
}

// Waits until the window is on the screen where the window manager put it:
// decorated, placed (maximised) and staying put. Generous: the suite runs
// beside database cases that keep both cores busy, and a dialog once took
// longer than Qt's default five seconds to be mapped.
void waitPlaced(QWidget *window)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 20000));
    QRect last;
    int still = 0;
    desktop::waitUntil(
        [&] {
            const QRect now = window->frameGeometry();
            const bool decorated = !desktop::underWindowManager() || now != window->geometry();
            // A frame read before the window manager answered can be 1x1.
            const bool whole = now.width() >= window->width() && now.height() >= window->height();
            still = now == last && !now.isEmpty() && whole && decorated ? still + 1 : 0;
            last = now;
            QTest::qWait(50);
            return still >= 4;
        },
        20000);
}

// The whole screen, window manager's frames included, into
// SIOPS_SCREENSHOT_DIR when it is set.
void photograph(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("SIOPS_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QString scale = qEnvironmentVariable(kScaleVariable).remove(QLatin1Char('.'));
    window->screen()->grabWindow(0).save(QDir(folder).filePath(QStringLiteral("escala%1_%2.png").arg(scale, name)));
}

// The checks of one window, as shown.
void expectFits(QWidget *window, bool withoutScrolling)
{
    waitPlaced(window);
    const QRect available = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    std::cout << "    " << nameOf(window).toStdString() << ": moldura " << describe(frame) << " na área "
              << describe(available) << ", mínimo " << window->minimumSizeHint().width() << "x"
              << window->minimumSizeHint().height() << std::endl;
    EXPECT_FALSE(frame.isEmpty()) << "geometria " << describe(window->geometry()) << ", janela nativa "
                                  << describe(window->windowHandle()->geometry()) << ", visível "
                                  << window->isVisible();
    // Windows puts a maximised window's resize borders just outside the
    // screen; its title bar and contents are what must be in sight.
    const bool windowsMaximised =
        window->isMaximized() && QGuiApplication::platformName() == QLatin1String("windows");
    const QRect shown = windowsMaximised ? window->geometry() : frame;
    EXPECT_TRUE(available.contains(shown)) << "moldura " << describe(frame) << " fora de " << describe(available);

    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(window) || !ownButton(button))
            continue;
        const QRect whole(button->mapTo(window, QPoint(0, 0)), button->size());
        EXPECT_EQ(describe(seenPart(button, window)), describe(whole))
            << "botão \"" << nameOf(button).toStdString() << "\" cortado";
#if QT_CONFIG(accessibility)
        // A picture alone is named for a screen reader by its hint.
        if (button->text().isEmpty()) {
            EXPECT_FALSE(button->accessibleName().isEmpty()) << "botão " << nameOf(button).toStdString() << " sem nome";
        }
#endif
    }
    if (!withoutScrolling)
        return;
    for (QScrollArea *scroll : window->findChildren<QScrollArea *>()) {
        if (!scroll->isVisibleTo(window))
            continue;
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible() || scroll->horizontalScrollBar()->isVisible())
            << "o formulário " << nameOf(scroll).toStdString() << " rola";
    }
    // Titles, legends and notes: whole, nothing to scroll to.
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(window) || label->size().isEmpty())
            continue;
        const QRect whole(label->mapTo(window, QPoint(0, 0)), label->size());
        EXPECT_EQ(describe(seenPart(label, window)), describe(whole))
            << "texto \"" << nameOf(label).toStdString() << "\" cortado";
    }
}

// A top-level window shown the way its caller shows it; null when its row
// cannot be set up here.
using Opener = std::function<std::unique_ptr<QWidget>(Tdm &dm)>;

std::unique_ptr<QWidget> mainWindow(Tdm &dm)
{
    auto window = std::make_unique<TfrmPrincipalSIOPS2017>(QStringList{"Zs", "contador"});
    window->setBimonthlyWindowFactory([&dm](QWidget *parent) { return new TfrmGerarBimestral(dm, parent); });
    window->setAnnualWindowFactory([&dm](QWidget *parent) { return new TfrmGerarAnual(dm, parent); });
    window->show();
    return window;
}

std::unique_ptr<QWidget> withGeneration(Tdm &dm, const char *button)
{
    std::unique_ptr<QWidget> window = mainWindow(dm);
    waitPlaced(window.get());
    // The annual group is hidden; its button still opens its window.
    window->findChild<QToolButton *>(QLatin1String(button))->click();
    return window;
}

std::unique_ptr<QWidget> editor(Tdm &dm, RelationshipPage page)
{
    auto window = std::make_unique<TFRelacionar>(dm);
    prepareRelationshipEditor(*window, page);
    window->show();
    // Proposals, a weak one among them, show the whole legend too.
    RelationshipTable &rows = window->visibleTable();
    if (rows.rowCount() > 1) {
        const QString first = rows.code(0);
        const QString second = rows.code(1);
        rows.proposeCode(0, second);
        rows.proposeCode(1, RelationshipTable::Proposal{first, QStringLiteral("11"), true});
    }
    MessageRecorder quiet;
    window->BitRelacionar->click();
    return window;
}

} // namespace

// One scale: every window of the table (the parent test below runs it).
TEST(WindowFit, DISABLED_AtThisScale)
{
    const double scale = qEnvironmentVariable(kScaleVariable).toDouble();
    ASSERT_GT(scale, 0) << kScaleVariable << " não definido";
    DeskInstallation inst;
    Tdm &dm = *inst.dm;
    QTemporaryDir scratch;
    const QString folderD = dm.config().RetornaPasta(QStringLiteral("D"));
    PagedReport report(QStringLiteral("Relatório"));
    report.body().setPlainText(QStringLiteral("Relatório de teste"));

    struct Row {
        const char *name;
        const char *picture;   // file name of its screenshot
        Opener open;
    };
    const Row rows[] = {
        {"janela principal", "principal", [](Tdm &d) { return mainWindow(d); }},
        {"geração bimestral", "geracao_bimestral", [](Tdm &d) { return withGeneration(d, "spGeraBim"); }},
        {"geração anual", "geracao_anual", [](Tdm &d) { return withGeneration(d, "spGeraAnual"); }},
        {"editor, receita", "editor_receita", [](Tdm &d) { return editor(d, RelationshipPage::Receita); }},
        {"editor, despesa", "editor_despesa", [](Tdm &d) { return editor(d, RelationshipPage::Despesa); }},
        {"lista de códigos", "lista_codigos",
         [](Tdm &d) -> std::unique_ptr<QWidget> {
             auto lista = std::make_unique<TFLista>();
             lista->setArquivo(SiopsCatalogue::path(d.config(), SiopsCatalogue::Kind::Receita2017));
             lista->pNome->setText(QStringLiteral("Lista de Códigos da Receita do SIOPS"));
             lista->edCodigo->setText(QStringLiteral("1112"));
             lista->lblStatus->setText(QStringLiteral("1112.01.00 - Imposto sobre a Propriedade Territorial Rural"));
             lista->show();
             return lista;
         }},
        {"histórico", "historico",
         [&folderD](Tdm &) -> std::unique_ptr<QWidget> {
             auto history = std::make_unique<HistoryWindow>(folderD, 2017);
             history->show();
             return history;
         }},
        {"relação de erros", "erros",
         [](Tdm &d) -> std::unique_ptr<QWidget> {
             auto erros = std::make_unique<TFrmErros>(d);
             erros->Memo1->setPlainText(QString(80, QLatin1Char('-')) + QStringLiteral("\n PROBLEMA\n"));
             erros->show();
             return erros;
         }},
        {"grupos de vínculos", "vinculos",
         [](Tdm &d) -> std::unique_ptr<QWidget> {
             auto vinculo = std::make_unique<TFrmVinculo>(d.Conexao());
             vinculo->show();
             return vinculo;
         }},
        {"pesquisa de entidades", "entidades",
         [](Tdm &d) -> std::unique_ptr<QWidget> {
             auto search = std::make_unique<TFrmPesquisaEmpresa>(d);
             search->show();
             return search;
         }},
        {"ajuda da versão", "ajuda",
         [](Tdm &) -> std::unique_ptr<QWidget> {
             auto help = std::make_unique<TfrmHelp>();
             help->show();
             return help;
         }},
        {"pré-visualização de relatório", "previsualizacao",
         [&report](Tdm &) -> std::unique_ptr<QWidget> {
             auto preview = std::make_unique<ReportPreview>(report);
             preview->show();
             return preview;
         }},
    };
    const bool withoutScrolling = scale <= 1.25;
    std::cout << "escala " << scale << ", tela " << describe(QGuiApplication::primaryScreen()->geometry())
              << " (lógica)\n";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::cout << "  " << row.name << std::endl;
        // Questions on closing (the editor's proposals) are answered No.
        MessageRecorder quiet;
        quiet.setDefaultAnswer(MessageAnswer::No);
        std::unique_ptr<QWidget> window = row.open(dm);
        ASSERT_TRUE(window);
        expectFits(window.get(), withoutScrolling);
        photograph(window.get(), QLatin1String(row.picture));
        window->close();
    }

    // The start-up failure, the longest message the program shows (through
    // the message service, as start-up shows it).
    SCOPED_TRACE("falha ao iniciar");
    const QString missing = scratch.filePath(QStringLiteral("pasta/que/a/variavel/ZOPA_INSTALACAO/indica"));
    const OpenFailure failure =
        configurationFailure(InstallationConfig(InstallationFolder{missing, InstallationSource::Environment}));
    bool seen = false;
    desktop::onNextModal([&](QWidget *box) {
        seen = true;
        expectFits(box, withoutScrolling);
        box->close();
    });
    showMessage(nullptr, QStringLiteral("Erro na Base de Dados"),
                QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.\r\n\r\nMotivo: ")
                    + failure.text + QStringLiteral(".\r\nO que fazer: ") + failure.advice,
                MessageIcon::Error);
    EXPECT_TRUE(seen);
}

// The table: every window at each scale, each scale in a process of its own.
TEST(WindowFit, EveryWindowAndButtonOnTheScreenAtEveryScale)
{
    const QString platform = QGuiApplication::platformName();
    const bool realScreen = desktop::underWindowManager() || platform == QLatin1String("windows");
    // The platform's own scaling (Windows at 120 or 144 DPI); each row asks
    // for the rest.
    const double ownRatio = QGuiApplication::primaryScreen()->devicePixelRatio();
    QTemporaryDir scratch;
    QString installation = qEnvironmentVariable("SIOPS_TEST_INSTALLATION");
    // The screen in device pixels: 1366 x 768 is what a scaled laptop has.
    const QSize device = QGuiApplication::primaryScreen()->geometry().size() * ownRatio;
    for (const double scale : {1.0, 1.25, 1.5}) {
        const QString row = QString::number(scale);
        if (!realScreen) {
            std::cout << "row " << row.toStdString()
                      << " skipped: sem gerenciador de janelas (tests/desktop/run_under_wm) nem Windows (plataforma "
                      << platform.toStdString() << ")\n";
            continue;
        }
        if (scale > 1 && (device.width() < 1366 || device.height() < 768)) {
            std::cout << "row " << row.toStdString() << " skipped: a tela tem " << device.width() << "x"
                      << device.height() << ", a escala pede 1366x768\n";
            continue;
        }
        SCOPED_TRACE("escala " + row.toStdString());
        // One installation for every scale, built here when none is given
        // (and closed again: each process opens it in turn).
        if (installation.isEmpty())
            installation = buildInstallation(scratch.filePath(QStringLiteral("inst")));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale / ownRatio));
        environment.insert(QString::fromLatin1(kScaleVariable), row);
        environment.insert(QStringLiteral("SIOPS_TEST_INSTALLATION"), installation);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=WindowFit.DISABLED_AtThisScale")});
        ASSERT_TRUE(child.waitForStarted(60000));
        ASSERT_TRUE(child.waitForFinished(300000));
        const QByteArray output = child.readAll();
        std::cout << output.constData();
        EXPECT_EQ(QProcess::NormalExit, child.exitStatus());
        EXPECT_EQ(0, child.exitCode()) << "escala " << row.toStdString() << ": veja acima";
    }
}
