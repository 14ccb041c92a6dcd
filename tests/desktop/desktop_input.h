#pragma once

#include <QPoint>
#include <Qt>

#include <functional>

class QWidget;

// Input as a user gives it. Under a window manager (tests/desktop/run_under_wm)
// a key goes through the X server to the window that the window manager
// focused, and a close is asked of the window manager as the title bar's close
// box asks it; elsewhere (offscreen, and Windows under Wine) the nearest Qt
// equivalents, on that platform's windows. A fix that holds only offscreen
// fails here under the window manager.
namespace desktop {

// True under the X window manager of run_under_wm.
bool underWindowManager();

// Presses and releases the key (Esc, Enter, Tab, Space, F2, F4, End, the
// arrows, letters), with Alt when asked. Offscreen it goes to the active modal
// window, else to Qt's focus window, else to `fallback`.
void pressKey(Qt::Key key, QWidget *fallback = nullptr);
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers, QWidget *fallback = nullptr);

// Clicks the left mouse button on the widget (at its centre, or at `at` in
// its own coordinates), through the window system under a window manager.
void click(QWidget *widget);
void click(QWidget *widget, const QPoint &at);

// Asks the window to close as its title-bar close box does.
void closeFromTitleBar(QWidget *window);

// Lets events run until done() holds or the time runs out; true when it held.
bool waitUntil(const std::function<bool()> &done, int milliseconds = 3000);

// Runs action on the next modal window once its own event loop runs (a
// window that lets events run while it is being shown has no loop yet that
// closing it could end). A window the action left open is closed 5 s later,
// so a failing case ends.
void onNextModal(std::function<void(QWidget *)> action);

} // namespace desktop
