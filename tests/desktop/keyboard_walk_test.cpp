// A bimonthly generation from the keyboard alone: main window, the side bar's
// button, the bimester list, "Gerar Arquivos", the final message. Under the
// window manager every key goes through the X server (xdotool), as a user
// types it; offscreen and under Wine, as Qt key events. No step clicks: a
// step that needs the mouse fails.

#include "desk_installation.h"
#include "desktop_input.h"

#include "generation/window_success_text.h"

#include "app/message_service.h"
#include "config/ini_file.h"
#include "files/atomic_file.h"
#include "generation/ui/gerar_bimestral_window.h"
#include "relationship/ui/relacionar_window.h"
#include "shell/main_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <iostream>

namespace {

// Puts the parameter file back as it was (the given installation of the
// Windows run is shared with other checks).
struct KeptFile {
    explicit KeptFile(QString path) : path(std::move(path))
    {
        QFile file(this->path);
        existed = file.open(QIODevice::ReadOnly);
        if (existed)
            bytes = file.readAll();
    }
    ~KeptFile()
    {
        if (existed)
            writeFileAtomically(path, bytes);
        else
            QFile::remove(path);
    }
    QString path;
    bool existed = false;
    QByteArray bytes;
};

std::string focusName()
{
    const QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName().toStdString() : "nenhum";
}

} // namespace

TEST(KeyboardWalk, FromTheMainWindowToTheSixthBimesterFiles)
{
    DeskInstallation inst;
    QTemporaryDir output;
    // The fields a user filled in an earlier run.
    const KeptFile parameters(inst.dm->config().RetornaPasta(QStringLiteral("D")) + QStringLiteral("SIOPSZOPA.INI"));
    IniFile(parameters.path)
        .writeStrings(QStringLiteral("SIOPS"), {{QStringLiteral("IBGE"), QStringLiteral("431234")},
                                                {QStringLiteral("VERSAO"), QStringLiteral("1.3.0")},
                                                {QStringLiteral("EMPRESA"), QString()},
                                                {QStringLiteral("CAMINHO"), QDir::toNativeSeparators(output.path() + QLatin1Char('/'))}});

    TfrmPrincipalSIOPS2017 window({QStringLiteral("Zs"), QStringLiteral("contador")});
    window.setBimonthlyWindowFactory([&inst](QWidget *parent) { return new TfrmGerarBimestral(*inst.dm, parent); });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(desktop::waitUntil([&] { return window.isActiveWindow(); })) << "a janela principal nunca ficou ativa";
    auto *sideButton = window.findChild<QToolButton *>(QStringLiteral("spGeraBim"));
    const auto child = [&] { return window.mdiArea()->findChild<TfrmGerarBimestral *>(); };

    // Tab goes round the side bar and comes back to its button.
    ASSERT_TRUE(desktop::waitUntil([&] { return sideButton->hasFocus(); })) << "foco em " << focusName();
    desktop::pressKey(Qt::Key_Tab, &window);
    ASSERT_TRUE(desktop::waitUntil([&] {
        if (sideButton->hasFocus())
            return true;
        desktop::pressKey(Qt::Key_Tab, &window);
        return false;
    })) << "o Tab não chega ao botão; foco em " << focusName();

    // Enter opens the generation window, on the bimester list.
    desktop::pressKey(Qt::Key_Return, &window);
    ASSERT_TRUE(desktop::waitUntil([&] { return child() && child()->cboReferencia->hasFocus(); }))
        << "foco em " << focusName();
    TfrmGerarBimestral *generation = child();
    QComboBox *bimester = generation->cboReferencia;

    // F4 opens the list; End and Enter choose the sixth bimester.
    desktop::pressKey(Qt::Key_F4, &window);
    ASSERT_TRUE(desktop::waitUntil([&] { return bimester->view()->isVisible(); })) << "F4 não abriu a lista";
    desktop::pressKey(Qt::Key_End, &window);
    desktop::pressKey(Qt::Key_Return, &window);
    ASSERT_TRUE(desktop::waitUntil([&] { return !bimester->view()->isVisible(); }));
    ASSERT_EQ(5, bimester->currentIndex());
    EXPECT_TRUE(bimester->currentText().startsWith(QStringLiteral("6º Bimestre")));

    // Alt+G presses "Gerar Arquivos"; Enter closes the final message.
    QString said;
    desktop::onNextModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        said = box ? box->text() : modal->objectName();
        if (desktop::underWindowManager())
            desktop::waitUntil([modal] { return modal->isActiveWindow(); });
        desktop::pressKey(Qt::Key_Return, modal);
    });
    desktop::pressKey(Qt::Key_G, Qt::AltModifier, &window);
    ASSERT_TRUE(desktop::waitUntil([&] { return !said.isEmpty() && !QApplication::activeModalWidget(); }, 120000))
        << "a geração não terminou com uma mensagem fechada pelo Enter";

    // The result: the message, the six entries and the files.
    EXPECT_EQ(messageScreenText(successTextOf(generation->lstStatus)), said);
    EXPECT_EQ(6, generation->lstStatus->topLevelItemCount());
    EXPECT_FALSE(generation->filesWritten().isEmpty());
    for (const QString &file : generation->filesWritten())
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_EQ(3, QDir(output.path()).entryList({QStringLiteral("*.IMPT")}, QDir::Files).size());
}

// The relationship editor from the menu, and its clearing menu, by keyboard:
// Alt+R and R open it, the menu key opens "Limpar Campo [SIOPS]" on the
// grid, Esc closes the menu and then the editor.
TEST(KeyboardWalk, TheEditorAndItsClearingMenuFromTheKeyboard)
{
    DeskInstallation inst;
    TfrmPrincipalSIOPS2017 window({QStringLiteral("Zs"), QStringLiteral("contador")});
    window.setRelationshipEditor(
        [&inst](QWidget *parent, RelationshipMode) { runRelationshipEditor(*inst.dm, parent, RelationshipPage::Receita); });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(desktop::waitUntil([&] { return window.isActiveWindow(); }));

    bool opened = false;
    bool clearingMenu = false;
    bool closed = false;
    desktop::onNextModal([&](QWidget *modal) {
        auto *editor = qobject_cast<TFRelacionar *>(modal);
        opened = editor != nullptr;
        if (!editor)
            return;
        desktop::waitUntil([editor] { return editor->isActiveWindow() && editor->DBGridR_BIM->hasFocus(); });
        // The menu key becomes a context menu in the window system, which Qt's
        // own key events do not pass through.
        if (desktop::underWindowManager()) {
            desktop::pressKey(Qt::Key_Menu, editor);
            clearingMenu = desktop::waitUntil([editor] { return editor->PopLimpar->isVisible(); });
            desktop::pressKey(Qt::Key_Escape, editor);
            desktop::waitUntil([editor] { return !editor->PopLimpar->isVisible(); });
        } else {
            std::cout << "row tecla de menu skipped: só sob o gerenciador de janelas\n";
        }
        desktop::pressKey(Qt::Key_Escape, editor);
        closed = desktop::waitUntil([editor] { return !editor->isVisible(); });
    });
    desktop::pressKey(Qt::Key_R, Qt::AltModifier, &window);
    desktop::pressKey(Qt::Key_R, &window);
    ASSERT_TRUE(desktop::waitUntil([&] { return opened && !QApplication::activeModalWidget(); }, 20000))
        << "Alt+R, R não abriu o editor";
    EXPECT_TRUE(clearingMenu || !desktop::underWindowManager()) << "a tecla de menu não abriu o Limpar";
    EXPECT_TRUE(closed) << "Esc não fechou o editor";
    EXPECT_TRUE(window.isVisible());
}
