// The annual window on the shared fixture installation: its texts, the
// parameter file with VERSAO_ANUAL, a run from "Gerar Arquivos" giving the
// bytes of the hand-worked files, and how the main window reaches it and the
// funding-source dialog.

#include "installation.h"
#include "run_fixture.h"
#include "window_success_text.h"

#include "shell/main_window.h"
#include "app/message_service.h"
#include "generation/ui/gerar_anual_window.h"
#include "generation/ui/status_list.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Folder of the hand-worked expected files, set at build time through SIOPS_GOLDEN_DIR.
const QString kGolden = QStringLiteral(SIOPS_GOLDEN_DIR);

class GerarAnual : public SharedInstallationTest {
protected:
    // Deletion on close is turned off because the returned unique_ptr owns the window. Waiting
    // until the window is active lets focus checks see what a user's window would.
    static std::unique_ptr<TfrmGerarAnual> openWindow()
    {
        auto window = std::make_unique<TfrmGerarAnual>(*inst().dm);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }
};

TEST_F(GerarAnual, RunFromTheWindowWritesTheHandWorkedFiles)
{
    // Both version keys get different values, so the version field shows which key the annual
    // window reads. The IBGE code prefills the municipality field.
    IniFile(inst().parameterFile()).writeString(QStringLiteral("SIOPS"), QStringLiteral("VERSAO"), QStringLiteral("1.3.0"));
    IniFile(inst().parameterFile()).writeString(QStringLiteral("SIOPS"), QStringLiteral("VERSAO_ANUAL"), QStringLiteral("1.4.0"));
    IniFile(inst().parameterFile()).writeString(QStringLiteral("SIOPS"), QStringLiteral("IBGE"), QStringLiteral("431234"));
    const auto w = openWindow();
    EXPECT_EQ(w->objectName(), QStringLiteral("frmGerarAnual"));
    EXPECT_EQ(w->lblTitulo->text(), QStringLiteral("SIOPS - ANUAL"));
    EXPECT_EQ(w->lblVersao->text(), QStringLiteral("Versão: 1.4.0"));
    EXPECT_EQ(w->findChild<QComboBox *>(), nullptr);                              // no bimester
    EXPECT_EQ(w->findChild<QCheckBox *>(QStringLiteral("CheckRel")), nullptr);   // no report
    EXPECT_TRUE(w->chReceitas->isChecked());
    EXPECT_TRUE(w->chDespesas->isChecked());
    EXPECT_FALSE(w->btnVisualizar->isVisible());
    EXPECT_EQ(w->edVersao->text(), QStringLiteral("1.4.0"));   // VERSAO_ANUAL, not VERSAO
    EXPECT_EQ(w->edIBGE->text(), QStringLiteral("431234"));

    w->edCaminho->setText(inst().output);
    MessageRecorder messages;
    // A successful run shows exactly one message, whose text is derived from the status list
    // entries.
    w->btnGeraArq->click();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, successTextOf(w->lstStatus));

    const QDir golden(kGolden + QStringLiteral("/anual"));
    // The value files are compared first by sorted name, then byte for byte with the expected
    // ones.
    const QStringList valueFiles = golden.entryList({QStringLiteral("*.IMPT")}, QDir::Files, QDir::Name);
    EXPECT_EQ(inst().valueFiles(), valueFiles);
    for (const QString &f : valueFiles)
        EXPECT_EQ(fileBytes(inst().output + f), fileBytes(golden.filePath(f))) << qPrintable(f);
    // Six entries in all. The second entry's line count is 19, and the overall progress bar is
    // back at 0 once the run ends.
    ASSERT_EQ(w->lstStatus->topLevelItemCount(), 6);
    EXPECT_EQ(w->lstStatus->topLevelItem(5)->text(0),
              QStringLiteral("Despeas da Administração Direta - Por SubFunção - Exercicio 2018"));
    EXPECT_EQ(w->lstStatus->topLevelItem(1)->text(1), QStringLiteral("19"));
    EXPECT_EQ(w->GTodos->value(), 0);
    EXPECT_TRUE(w->btnGeraArq->isEnabled());
    // The run leaves VERSAO as it was, since that key is read by the bimonthly window.
    EXPECT_EQ(IniFile(inst().parameterFile()).readString(QStringLiteral("SIOPS"), QStringLiteral("VERSAO")),
              QStringLiteral("1.3.0"));   // the bimonthly window's version stays

    // A screenshot is taken only when SIOPS_SCREENSHOT_DIR is set, at the form's designed client
    // size.
    if (const QString dir = qEnvironmentVariable("SIOPS_SCREENSHOT_DIR"); !dir.isEmpty()) {
        w->resize(TfrmGerarAnual::ClientWidth, TfrmGerarAnual::ClientHeight);
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(QDir(dir).filePath(QStringLiteral("geracao_anual.png"))));
    }
}

TEST_F(GerarAnual, BlankMunicipalityIsRefusedWithTheWindowsOwnText)
{
    const auto w = openWindow();
    w->edVersao->setText(QStringLiteral("1.4.0"));
    // A single blank counts as no municipality code.
    w->edIBGE->setText(QStringLiteral(" "));
    MessageRecorder messages;
    w->btnGeraArq->click();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Informe o Código do Municípo, Antes de Gerar o Arquivo!"));
    EXPECT_EQ(w->focusWidget(), w->edIBGE);
    // The refusal comes before the parameter file is written, so no parameter file exists
    // afterwards.
    EXPECT_FALSE(QFile::exists(inst().parameterFile()));
}

// The "ANUAL" group and the "Parâmetros" menu stay hidden; once shown, their
// entries open the annual window and the funding-source dialog.
TEST_F(GerarAnual, MainWindowReachesTheAnnualWindowAndTheFundingSourceDialog)
{
    // Built with two launch arguments. The annual button and the funding-source action start
    // disabled and are enabled only once their factory and dialog are set.
    TfrmPrincipalSIOPS2017 main({QStringLiteral("Zs"), QStringLiteral("TESTE")});
    auto *spGeraAnual = main.findChild<QToolButton *>(QStringLiteral("spGeraAnual"));
    auto *vinculos = main.findChild<QAction *>(QStringLiteral("SelecioneosVinculosqueDesejaUtilizar1"));
    ASSERT_NE(spGeraAnual, nullptr);
    ASSERT_NE(vinculos, nullptr);
    EXPECT_FALSE(spGeraAnual->isEnabled());
    EXPECT_FALSE(vinculos->isEnabled());

    main.setAnnualWindowFactory([](QWidget *parent) { return new TfrmGerarAnual(*inst().dm, parent); });
    int dialogs = 0;
    main.setFundingSourceDialog([&](QWidget *parent) {
        ++dialogs;
        EXPECT_EQ(parent, &main);
    });
    EXPECT_TRUE(spGeraAnual->isEnabled());
    EXPECT_TRUE(vinculos->isEnabled());
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Enabled is not the same as visible: the group and the menu stay hidden after the factories
    // are set.
    EXPECT_FALSE(main.findChild<QWidget *>(QStringLiteral("RzGroup4"))->isVisible());
    EXPECT_FALSE(main.findChild<QAction *>(QStringLiteral("Parmetros1"))->isVisible());

    spGeraAnual->click();
    ASSERT_NE(main.mdiArea()->activeSubWindow(), nullptr);
    EXPECT_NE(qobject_cast<TfrmGerarAnual *>(main.mdiArea()->activeSubWindow()->widget()), nullptr);
    // current() reports the open annual window. Closing every subwindow and then processing events
    // lets its deletion run, after which current() is null.
    EXPECT_EQ(TfrmGerarAnual::current(), main.mdiArea()->activeSubWindow()->widget());
    vinculos->trigger();
    EXPECT_EQ(dialogs, 1);
    main.mdiArea()->closeAllSubWindows();
    QApplication::processEvents();
    EXPECT_EQ(TfrmGerarAnual::current(), nullptr);
}

} // namespace
