/*
 * Delivers keyboard, mouse and close input for the desktop tests in one of two ways, chosen on
 * each call by underWindowManager. One way uses Qt's test functions directly on Qt's windows; the
 * other runs xdotool or wmctrl as child processes, so that the input passes through the X server
 * and the window manager. After each input the code lets events run for a moment: 20 ms on the Qt
 * path, 150 ms on the external path. waitUntil polls a condition while events run, and onNextModal
 * arms a polling timer that acts on the next modal window once its nested event loop has started.
 */
#include "desktop_input.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace desktop {

namespace {

// qWait processes events while it waits, so the events that the input posted are delivered before
// the caller checks anything.
void settle(int milliseconds)
{
    QTest::qWait(milliseconds);
}

// The key as xdotool names it, with its modifiers.
QString keyName(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QString name;
    switch (key) {
    case Qt::Key_Escape: name = QStringLiteral("Escape"); break;
    case Qt::Key_Return: name = QStringLiteral("Return"); break;
    case Qt::Key_Tab: name = QStringLiteral("Tab"); break;
    case Qt::Key_Space: name = QStringLiteral("space"); break;
    case Qt::Key_F2: name = QStringLiteral("F2"); break;
    case Qt::Key_F4: name = QStringLiteral("F4"); break;
    case Qt::Key_End: name = QStringLiteral("End"); break;
    case Qt::Key_Home: name = QStringLiteral("Home"); break;
    case Qt::Key_Up: name = QStringLiteral("Up"); break;
    case Qt::Key_Down: name = QStringLiteral("Down"); break;
    case Qt::Key_Menu: name = QStringLiteral("Menu"); break;
    default:
        // Qt's letter keys are contiguous and map to lowercase names: Key_C gives 'a' + 2, which
        // is "c". Any key outside the switch and this range aborts the run with qFatal.
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            name = QChar(u'a' + (key - Qt::Key_A));
        else
            qFatal("desktop::pressKey: tecla sem nome para o xdotool: %d", int(key));
    }
    // Each modifier is prepended, so Ctrl+Alt+F4 builds "F4", then "alt+F4", then "ctrl+alt+F4".
    if (modifiers & Qt::AltModifier)
        name.prepend(QStringLiteral("alt+"));
    if (modifiers & Qt::ShiftModifier)
        name.prepend(QStringLiteral("shift+"));
    if (modifiers & Qt::ControlModifier)
        name.prepend(QStringLiteral("ctrl+"));
    return name;
}

void run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Allows 10 s. A timeout, a program that fails to start, or a nonzero exit code aborts the run
    // and reports the program's stderr.
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        qFatal("%s %s falhou: %s", qPrintable(program), qPrintable(arguments.join(u' ')),
               process.readAllStandardError().constData());
}

} // namespace

bool underWindowManager()
{
    // On Windows (under Wine) the input is given at Qt's level: input
    // injected into Wine on a virtual X server does not reach the windows.
    return qEnvironmentVariableIsSet("SIOPS_WINDOW_MANAGER") && QGuiApplication::platformName() == QLatin1String("xcb");
}

void pressKey(Qt::Key key, QWidget *fallback)
{
    pressKey(key, Qt::NoModifier, fallback);
}

void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers, QWidget *fallback)
{
    if (!underWindowManager()) {
        // A modal window takes the keyboard while it is up, as a desktop gives it.
        QWindow *target = QApplication::activeModalWidget() ? QApplication::activeModalWidget()->windowHandle()
                                                            : QGuiApplication::focusWindow();
        // Used only when no modal window and no focus window exist. When there is no target at
        // all, the key is dropped without error.
        if (!target && fallback)
            target = fallback->window()->windowHandle();
        if (target)
            QTest::keyClick(target, key, modifiers);
        settle(20);
        return;
    }
    // Through the X server, to whatever window the window manager focused.
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keyName(key, modifiers)});
    settle(150);
}

void click(QWidget *widget)
{
    click(widget, widget->rect().center());
}

void click(QWidget *widget, const QPoint &at)
{
    if (!underWindowManager()) {
        // The point is in the widget's own coordinates.
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
        settle(20);
        return;
    }
    // xdotool works in screen coordinates, so the local point is mapped to global first.
    const QPoint global = widget->mapToGlobal(at);
    // One xdotool call moves the pointer and then clicks button 1, the left button.
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(global.x()),
                                    QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
    settle(150);
}

void closeFromTitleBar(QWidget *window)
{
    // Accepts any widget and acts on its top-level window.
    window = window->window();
    if (!underWindowManager()) {
        // The platform's own close request: a spontaneous close event (on
        // Windows, the WM_CLOSE path of Qt's window procedure).
        window->windowHandle()->close();
        settle(20);
        return;
    }
    // _NET_CLOSE_WINDOW: the window manager closes the window as its close
    // box does, with WM_DELETE_WINDOW.
    run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"),
                                   QStringLiteral("0x%1").arg(window->winId(), 0, 16)});
    settle(150);
}

bool waitUntil(const std::function<bool()> &done, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    // The condition is checked before any wait, so one that already holds returns true at once,
    // even with a zero timeout.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

void onNextModal(std::function<void(QWidget *)> action)
{
    // Parented to qApp, so the timer outlives the caller's scope.
    auto *poll = new QTimer(qApp);
    // The loop depth at arming time. A modal window run with its own loop raises the depth above
    // this value.
    const int outside = QThread::currentThread()->loopLevel();
    const QDeadlineTimer deadline(10000);
    QObject::connect(poll, &QTimer::timeout, [poll, action, outside, deadline] {
        QWidget *modal = QApplication::activeModalWidget();
        // Waits for both a modal window and a deeper loop, so that the action's close has a loop
        // it can end.
        const bool ready = modal && QThread::currentThread()->loopLevel() > outside;
        if (!ready && !deadline.hasExpired())
            return;
        // Reached on success or after 10 s. deleteLater is used because the timer is still inside
        // its own timeout slot.
        poll->stop();
        poll->deleteLater();
        // On timeout the action never runs.
        if (!ready)
            return;
        action(modal);
        // With modal as the context object, this callback is dropped if the window is destroyed
        // first; otherwise a window that is still visible is closed so that the case cannot hang.
        QTimer::singleShot(5000, modal, [modal] {
            if (modal->isVisible())
                modal->close();
        });
    });
    // Polls every 10 ms.
    poll->start(10);
}

} // namespace desktop
