#include "focus_return.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

bool isModalWindow(QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    return widget && widget->isWindow() && widget->windowModality() != Qt::NonModal;
}

} // namespace

FocusReturn::FocusReturn(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

FocusReturn::~FocusReturn()
{
    qApp->removeEventFilter(this);
}

void FocusReturn::giveBack(QWidget *focus)
{
    // In an inactive window setFocus only marks the widget that gets the
    // focus when the window is activated.
    focus->window()->activateWindow();
    focus->setFocus(Qt::ActiveWindowFocusReason);
}

bool FocusReturn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        // The platform activates a window of its choice once the modal
        // window is gone; when it is not the one under the modal, ask again.
        auto *window = qobject_cast<QWidget *>(watched);
        if (m_returning && window && window->isWindow()) {
            const QPointer<QWidget> focus = std::exchange(m_returning, nullptr);
            if (focus->window() != window && focus->isVisible())
                giveBack(focus);
        }
        return false;
    }
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
        return false;
    if (!isModalWindow(watched))
        return false;
    auto *modal = static_cast<QWidget *>(watched);
    // Windows that ended without hiding (destroyed) leave no entry behind.
    m_opened.removeIf([](const Opened &o) { return o.modal.isNull(); });
    if (event->type() == QEvent::Show) {
        m_returning = nullptr;
        // The Show event comes before the window takes the focus.
        if (std::none_of(m_opened.cbegin(), m_opened.cend(), [modal](const Opened &o) { return o.modal == modal; }))
            m_opened.append(Opened{modal, QApplication::focusWidget()});
        return false;
    }
    for (qsizetype i = m_opened.size() - 1; i >= 0; --i) {
        if (m_opened[i].modal != modal)
            continue;
        const QPointer<QWidget> focus = m_opened[i].focus;
        m_opened.remove(i);
        if (focus && focus->isVisible() && focus->isEnabled() && focus->window() != modal) {
            giveBack(focus);
            m_returning = focus;
        }
        break;
    }
    return false;
}
