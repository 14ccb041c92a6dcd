#include "desktop_input.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QWindow>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace desktop {

namespace {

void settle(int milliseconds)
{
    QTest::qWait(milliseconds);
}

#ifdef Q_OS_WIN
WORD virtualKey(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Return: return VK_RETURN;
    case Qt::Key_F2: return VK_F2;
    default: return 0;
    }
}
#else
QString keyName(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Escape: return QStringLiteral("Escape");
    case Qt::Key_Return: return QStringLiteral("Return");
    case Qt::Key_F2: return QStringLiteral("F2");
    default: return {};
    }
}

void run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        qFatal("%s %s falhou: %s", qPrintable(program), qPrintable(arguments.join(u' ')),
               process.readAllStandardError().constData());
}
#endif

} // namespace

bool underWindowManager()
{
#ifdef Q_OS_WIN
    return true;
#else
    return qEnvironmentVariableIsSet("SIOPS_WINDOW_MANAGER") && QGuiApplication::platformName() == QLatin1String("xcb");
#endif
}

void pressKey(Qt::Key key, QWidget *fallback)
{
    if (!underWindowManager()) {
        // A modal window takes the keyboard while it is up, as a desktop gives it.
        QWindow *target = QApplication::activeModalWidget() ? QApplication::activeModalWidget()->windowHandle()
                                                            : QGuiApplication::focusWindow();
        if (!target && fallback)
            target = fallback->window()->windowHandle();
        if (target)
            QTest::keyClick(target, key);
        settle(20);
        return;
    }
#ifdef Q_OS_WIN
    INPUT input[2] = {};
    for (INPUT &i : input) {
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = virtualKey(key);
    }
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
#else
    // Through the X server, to whatever window the window manager focused.
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keyName(key)});
#endif
    settle(150);
}

void click(QWidget *widget)
{
    click(widget, widget->rect().center());
}

void click(QWidget *widget, const QPoint &at)
{
    if (!underWindowManager()) {
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
        settle(20);
        return;
    }
    const QPoint global = widget->mapToGlobal(at);
#ifdef Q_OS_WIN
    const double screenWidth = GetSystemMetrics(SM_CXSCREEN) - 1;
    const double screenHeight = GetSystemMetrics(SM_CYSCREEN) - 1;
    INPUT input[3] = {};
    for (INPUT &i : input)
        i.type = INPUT_MOUSE;
    input[0].mi.dx = LONG(global.x() * 65535.0 / screenWidth);
    input[0].mi.dy = LONG(global.y() * 65535.0 / screenHeight);
    input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(3, input, sizeof(INPUT));
#else
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(global.x()),
                                    QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
#endif
    settle(150);
}

void closeFromTitleBar(QWidget *window)
{
    window = window->window();
    if (!underWindowManager()) {
        // The platform's own close request: a spontaneous close event.
        window->windowHandle()->close();
        settle(20);
        return;
    }
#ifdef Q_OS_WIN
    PostMessageW(reinterpret_cast<HWND>(window->winId()), WM_SYSCOMMAND, SC_CLOSE, 0);
#else
    // _NET_CLOSE_WINDOW: the window manager closes the window as its close
    // box does, with WM_DELETE_WINDOW.
    run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"),
                                   QStringLiteral("0x%1").arg(window->winId(), 0, 16)});
#endif
    settle(150);
}

bool waitUntil(const std::function<bool()> &done, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

} // namespace desktop
