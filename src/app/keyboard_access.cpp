/*
 * Keyboard and screen-reader helpers for windows. One installs an event filter that turns a plain
 * Enter or Return into a click on the focused push or tool button. The other gives a button that
 * shows only a picture the same text as its tooltip and its accessible name.
 */
#include "keyboard_access.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

// Sees the keys the focused control left unhandled on their way up to the
// window.
class EnterPresses : public QObject {
public:
    explicit EnterPresses(QWidget *window) : QObject(window), m_window(window) {}

protected:
    // Returning true consumes the key; every case that returns false leaves it to the window's
    // normal handling.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad modifier is allowed, so the numeric keypad's Enter works; any other modifier,
        // or a held key repeating, is ignored.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->isAutoRepeat()
            || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        // Check boxes keep Enter for the window, as on the desktop.
        if (!button || !(qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button)))
            return false;
        // The focused button must lie inside this window and be usable.
        if (!m_window->isAncestorOf(button) || !button->isEnabled() || !button->isVisible())
            return false;
        button->click();
        return true;
    }

private:
    QWidget *m_window;
};

} // namespace

void enterPressesFocusedButton(QWidget *window)
{
    window->installEventFilter(new EnterPresses(window));
}

void setPictureHint(QAbstractButton *button, const QString &hint)
{
    button->setToolTip(hint);
#if QT_CONFIG(accessibility)
    button->setAccessibleName(hint);
#endif
}
