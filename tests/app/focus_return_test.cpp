#include "shell/main_window.h"
#include "app/message_service.h"
#include "generation/installation.h"
#include "relationship/ui/relacionar_window.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Runs action on the editor once its modal loop runs (not while it is being
// shown: its wait window lets events run then, before exec() has a loop to end).
void onEditor(std::function<void(TFRelacionar *)> action)
{
    auto *poll = new QTimer(qApp);
    const int outside = QThread::currentThread()->loopLevel();
    QObject::connect(poll, &QTimer::timeout, [poll, action, outside] {
        auto *editor = qobject_cast<TFRelacionar *>(QApplication::activeModalWidget());
        if (!editor || QThread::currentThread()->loopLevel() <= outside)
            return;
        poll->deleteLater();
        poll->stop();
        action(editor);
    });
    poll->start(10);
}

// A key as the user presses it: to the window that has the keyboard, else
// to the window in front.
void pressKey(QWidget &front, Qt::Key key)
{
    QWindow *target = QGuiApplication::focusWindow();
    QTest::keyClick(target ? target : front.windowHandle(), key);
    settle();
}

// A main window with a generation window open and the focus in its input.
QLineEdit *openChildWithFocus(TfrmPrincipalSIOPS2017 &window)
{
    window.setBimonthlyWindowFactory([](QWidget *) {
        auto *child = new QWidget;
        auto *layout = new QVBoxLayout(child);
        layout->addWidget(new QLineEdit(child));
        return child;
    });
    window.show();
    settle();
    QApplication::setActiveWindow(&window);
    window.findChild<QToolButton *>(QStringLiteral("spGeraBim"))->click();
    settle();
    auto *edit = window.mdiArea()->findChild<QLineEdit *>();
    if (edit) {
        edit->setFocus();
        settle();
    }
    return edit;
}

// The relationship editor is opened from the menu and closed; Esc pressed
// afterwards belongs to the generation window, so the program goes on.
TEST(FocusReturn, EscAfterTheEditorClosesLeavesTheProgramOpen)
{
    Installation inst;
    MessageRecorder recorder;
    struct Case {
        const char *name;
        std::function<void(TFRelacionar *)> close;
    };
    const Case cases[] = {
        {"Fechar", [](TFRelacionar *editor) { editor->btncancelar->click(); }},
        {"Esc", [](TFRelacionar *editor) { QTest::keyClick(editor, Qt::Key_Escape); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmPrincipalSIOPS2017 window({QStringLiteral("Zs")});
        window.setRelationshipEditor([&inst](QWidget *parent, RelationshipMode) {
            runRelationshipEditor(*inst.dm, parent, RelationshipPage::Receita);
        });
        QLineEdit *edit = openChildWithFocus(window);
        ASSERT_NE(nullptr, edit);
        ASSERT_TRUE(edit->hasFocus());

        onEditor(c.close);
        window.findChild<QAction *>(QStringLiteral("Relacionamentoda1"))->trigger();
        settle();
        // Under a window manager the focus comes back when it activates the
        // main window again, a moment after the editor is gone.
        [[maybe_unused]] const bool back = QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }, 3000);
        EXPECT_EQ(edit, QApplication::focusWidget());
        pressKey(window, Qt::Key_Escape);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(1, window.mdiArea()->subWindowList().size());
    }
}

} // namespace
