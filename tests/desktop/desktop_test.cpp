// The windows as a desktop has them: run once offscreen and once under a real
// window manager (run_under_wm), where focus, activation and the title bar's
// close box are the window system's. Keys and closes go through
// desktop_input, so under the window manager they take the user's path.

#include "desktop_input.h"

#include "desk_installation.h"

#include "app/focus_return.h"
#include "shell/main_window.h"
#include "generation/ui/gerar_bimestral_window.h"
#include "relationship/ui/lista_window.h"
#include "relationship/ui/relacionar_window.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

const QString Question = QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?");

using desktop::onNextModal;

QVariant storedCode(const DeskInstallation &inst, int ficha)
{
    return inst.dm->Conexao()
        .query(QStringLiteral("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = %1").arg(ficha))
        .value(0, 0);
}

int rowOfFicha(const RelationshipTable &t, int ficha)
{
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.table().value(r, QStringLiteral("FICHA")).toInt() == ficha)
            return r;
    return -1;
}

// Waits until the window is the active one, as a window manager makes it
// after mapping it.
void activate(QWidget *window)
{
    window->activateWindow();
    ASSERT_TRUE(desktop::waitUntil([window] { return window->isActiveWindow(); }))
        << qPrintable(window->objectName()) << " nunca ficou ativa";
}

// The revenue editor as the menu opens it, shown and active.
void showEditor(TFRelacionar &editor)
{
    prepareRelationshipEditor(editor, RelationshipPage::Receita);
    editor.show();
    activate(&editor);
}

QPushButton *buttonNamed(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *b : box->buttons())
        if (b->text().remove(QLatin1Char('&')) == text)
            return qobject_cast<QPushButton *>(b);
    return nullptr;
}

// The unsaved-changes question, answered as the user would: a button, or Esc.
enum class Answer { None, Sim, Nao, Cancelar, Esc };

void answerQuestion(Answer answer, QString &asked)
{
    if (answer == Answer::None)
        return;
    onNextModal([answer, &asked](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(nullptr, box);
        asked = box->text();
        if (desktop::underWindowManager()) {
            ASSERT_TRUE(desktop::waitUntil([box] { return box->isActiveWindow(); })) << "a pergunta não ficou ativa";
        }
        switch (answer) {
        case Answer::Sim: buttonNamed(box, QStringLiteral("Sim"))->click(); break;
        case Answer::Nao: buttonNamed(box, QStringLiteral("Não"))->click(); break;
        case Answer::Cancelar: buttonNamed(box, QStringLiteral("Cancelar"))->click(); break;
        case Answer::Esc: desktop::pressKey(Qt::Key_Escape, box); break;
        case Answer::None: break;
        }
    });
}

} // namespace

// Every way of closing the editor, with and without an edit pending: typed
// work is never lost to the close box or a stray Esc.
TEST(Desktop, NoEditIsLostToTheCloseBoxOrAStrayEsc)
{
    enum class Close { Fechar, CloseBox, Esc };
    struct Case {
        const char *name;
        Close close;
        bool pending;
        Answer answer;
        bool closed;
        bool saved;
    };
    const Case cases[] = {
        {"Fechar, nada pendente", Close::Fechar, false, Answer::None, true, false},
        {"caixa de fechar, nada pendente", Close::CloseBox, false, Answer::None, true, false},
        {"Esc, nada pendente", Close::Esc, false, Answer::None, true, false},
        {"Fechar, Cancelar", Close::Fechar, true, Answer::Cancelar, false, false},
        {"caixa de fechar, Cancelar", Close::CloseBox, true, Answer::Cancelar, false, false},
        {"caixa de fechar, Esc na pergunta", Close::CloseBox, true, Answer::Esc, false, false},
        {"Esc, Esc na pergunta", Close::Esc, true, Answer::Esc, false, false},
        {"caixa de fechar, Não", Close::CloseBox, true, Answer::Nao, true, false},
        {"caixa de fechar, Sim", Close::CloseBox, true, Answer::Sim, true, true},
    };
    DeskInstallation inst;
    FocusReturn focusReturn;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFRelacionar editor(*inst.dm);
        showEditor(editor);
        editor.DBGridR_BIM->setFocus();
        RelationshipTable &t = editor.visibleTable();
        if (c.pending)
            t.setCode(rowOfFicha(t, 15), QStringLiteral("1610010000"));

        QString asked;
        answerQuestion(c.answer, asked);
        switch (c.close) {
        case Close::Fechar: editor.btncancelar->click(); break;
        case Close::CloseBox: desktop::closeFromTitleBar(&editor); break;
        case Close::Esc: desktop::pressKey(Qt::Key_Escape, &editor); break;
        }
        desktop::waitUntil([&] { return !editor.isVisible() || (c.answer != Answer::None && !asked.isEmpty()); });
        QTest::qWait(50);

        EXPECT_EQ(c.answer == Answer::None ? QString() : Question, asked);
        EXPECT_EQ(c.closed, !editor.isVisible());
        EXPECT_EQ(c.pending && !c.saved, t.hasPendingChanges());
        EXPECT_EQ(c.saved ? QVariant(QStringLiteral("1610010000")) : QVariant(), storedCode(inst, 15));
        if (!c.closed) {
            EXPECT_EQ(QStringLiteral("1610010000"), t.code(rowOfFicha(t, 15)));
        }
    }
}

// The same question on a sub-page change: Esc keeps the user on the page,
// the edit pending.
TEST(Desktop, EscOnTheSubPageQuestionStaysOnThePage)
{
    DeskInstallation inst;
    FocusReturn focusReturn;
    TFRelacionar editor(*inst.dm);
    showEditor(editor);
    RelationshipTable &t = editor.visibleTable();
    t.setCode(rowOfFicha(t, 15), QStringLiteral("1610010000"));

    QString asked;
    answerQuestion(Answer::Esc, asked);
    editor.RzPageControlR->setCurrentIndex(1);
    EXPECT_EQ(Question, asked);
    EXPECT_EQ(0, editor.RzPageControlR->currentIndex());
    EXPECT_TRUE(t.hasPendingChanges());
    EXPECT_EQ(QStringLiteral("1610010000"), t.code(rowOfFicha(t, 15)));
    EXPECT_FALSE(storedCode(inst, 15).isValid());
}

namespace {

// The program's main window with the bimonthly generation window open, as a
// user has it, and the focus in "Versão do SIOPS".
struct Desk {
    explicit Desk(DeskInstallation &inst) : window({QStringLiteral("Zs"), QStringLiteral("contador")})
    {
        window.setBimonthlyWindowFactory([&inst](QWidget *parent) { return new TfrmGerarBimestral(*inst.dm, parent); });
        window.setRelationshipEditor([&inst](QWidget *parent, RelationshipMode) {
            runRelationshipEditor(*inst.dm, parent, RelationshipPage::Receita);
        });
        window.show();
        activate(&window);
        window.findChild<QToolButton *>(QStringLiteral("spGeraBim"))->click();
        desktop::waitUntil([this] { return child() != nullptr; });
        version = child() ? child()->edVersao : nullptr;
        if (version) {
            desktop::click(version);
            desktop::waitUntil([this] { return version->hasFocus(); });
        }
    }

    TfrmGerarBimestral *child() const { return window.mdiArea()->findChild<TfrmGerarBimestral *>(); }

    TfrmPrincipalSIOPS2017 window;   // gives the focus back with a FocusReturn of its own
    QLineEdit *version = nullptr;
};

} // namespace

// A modal window opened from the generation window and closed: the focus is
// back in the field it left, so a stray Esc reaches the child window (which
// does nothing with it) and not the main window (which Esc closes).
TEST(Desktop, FocusGoesBackWhereItWas)
{
    DeskInstallation inst;
    struct Case {
        const char *name;
        std::function<void(Desk &)> open;   // opens a modal window, answered by a pending onNextModal
        std::function<void(QWidget *)> close;
        bool backInTheField;   // else anywhere in the child window
    };
    // As a user opens it: a click on the menu's title, then on the entry.
    const auto openEditor = [](Desk &desk) {
        QMenuBar *bar = desk.window.menuBar();
        auto *menu = desk.window.findChild<QMenu *>(QStringLiteral("RelacionamentodasTabelas1"));
        desktop::click(bar, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(desktop::waitUntil([menu] { return menu->isVisible(); }));
        auto *entry = desk.window.findChild<QAction *>(QStringLiteral("Relacionamentoda1"));
        desktop::click(menu, menu->actionGeometry(entry).center());
    };
    // Offscreen nothing activates windows; under the window manager the
    // window manager does, a moment after the window shows.
    const auto waitActive = [](QWidget *modal) {
        if (desktop::underWindowManager())
            desktop::waitUntil([modal] { return modal->isActiveWindow(); });
    };
    const Case cases[] = {
        {"editor, Fechar", openEditor,
         [waitActive](QWidget *modal) {
             waitActive(modal);
             static_cast<TFRelacionar *>(modal)->btncancelar->click();
         },
         true},
        {"editor, Esc", openEditor,
         [waitActive](QWidget *modal) {
             waitActive(modal);
             desktop::pressKey(Qt::Key_Escape, modal);
         },
         true},
        {"editor, caixa de fechar", openEditor,
         [waitActive](QWidget *modal) {
             waitActive(modal);
             desktop::closeFromTitleBar(modal);
         },
         true},
        // "Gerar Arquivos" without an output folder: the message, then the
        // focus on the field to correct.
        {"mensagem da janela de geração",
         [](Desk &desk) {
             desk.child()->edCaminho->clear();
             desk.child()->btnGeraArq->click();
         },
         [waitActive](QWidget *modal) {
             waitActive(modal);
             desktop::pressKey(Qt::Key_Return, modal);
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Desk desk(inst);
        ASSERT_NE(nullptr, desk.version);
        ASSERT_TRUE(desk.version->hasFocus());

        bool opened = false;
        onNextModal([&](QWidget *modal) {
            opened = true;
            c.close(modal);
        });
        c.open(desk);
        ASSERT_TRUE(desktop::waitUntil([&] { return opened && !QApplication::activeModalWidget(); }));
        waitActive(&desk.window);
        QTest::qWait(100);

        QWidget *focus = QApplication::focusWidget();
        const std::string focusName = focus ? focus->objectName().toStdString() : "nenhum";
        if (c.backInTheField) {
            EXPECT_EQ(desk.version, focus) << focusName;
        } else {
            EXPECT_TRUE(focus && desk.child()->isAncestorOf(focus)) << focusName;
        }

        // Esc in a child window does nothing: the program goes on.
        desktop::pressKey(Qt::Key_Escape, &desk.window);
        EXPECT_TRUE(desk.window.isVisible());
        EXPECT_EQ(1, desk.window.mdiArea()->subWindowList().size());
    }
}

// The lookup list opened with F2 and left with Esc: the focus is back on the
// editor's grid, so a second Esc closes the editor (nothing pending), not more.
TEST(Desktop, FocusGoesBackToTheGridAfterTheLookupList)
{
    DeskInstallation inst;
    FocusReturn focusReturn;
    TFRelacionar editor(*inst.dm);
    showEditor(editor);
    editor.DBGridR_BIM->setFocus();
    ASSERT_TRUE(desktop::waitUntil([&] { return editor.DBGridR_BIM->hasFocus(); }));

    bool listed = false;
    onNextModal([&](QWidget *modal) {
        listed = qobject_cast<TFLista *>(modal) != nullptr;
        desktop::waitUntil([modal] { return modal->isActiveWindow(); });
        desktop::pressKey(Qt::Key_Escape, modal);
    });
    desktop::pressKey(Qt::Key_F2, editor.DBGridR_BIM);
    ASSERT_TRUE(desktop::waitUntil([&] { return listed && !QApplication::activeModalWidget(); }));
    desktop::waitUntil([&] { return editor.isActiveWindow(); });
    QTest::qWait(100);
    EXPECT_EQ(editor.DBGridR_BIM, QApplication::focusWidget());
    EXPECT_TRUE(editor.isVisible());
    EXPECT_FALSE(editor.visibleTable().hasPendingChanges());
}
