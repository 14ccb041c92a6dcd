/*
 * One event filter on the whole application watches focus changes and gives the focused input
 * control of one window a money-green Base colour, at most one control at a time. paint saves the
 * control's palette and whether it had one of its own; restore puts that palette back, or resets
 * to a default palette so the control inherits again. The destructor restores, so no control stays
 * painted after the object goes.
 */
#include "focus_colour.h"

#include "pictures.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

FocusColour::FocusColour(QWidget *window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("EvFocusColor1"));
    // Installed on the application so focus events of every widget pass through, MDI children
    // included; eventFilter narrows them to this window.
    qApp->installEventFilter(this);
}

FocusColour::~FocusColour()
{
    restore();
}

bool FocusColour::isInputControl(const QWidget *widget)
{
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QTextEdit *>(widget))
        return true;
    const auto *combo = qobject_cast<const QComboBox *>(widget);
    // Only an editable combo box counts; a read-only one has no text field to paint.
    return combo && combo->isEditable();
}

bool FocusColour::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        auto *control = qobject_cast<QWidget *>(watched);
        if (control && isInputControl(control) && m_window->isAncestorOf(control)
            && control->property("Tag").toInt() != 99) {
            if (event->type() == QEvent::FocusIn)
                paint(control);
            else if (control == m_painted)
                restore();
        }
    }
    return QObject::eventFilter(watched, event);
}

void FocusColour::paint(QWidget *control)
{
    // Restoring first puts the previous control back before this control's palette is saved.
    restore();
    m_painted = control;
    // Recorded so restore knows whether to give the saved palette back or clear it with QPalette()
    // so the control follows its parent again.
    m_hadOwnPalette = control->testAttribute(Qt::WA_SetPalette);
    m_original = control->palette();
    QPalette focused = m_original;
    focused.setColor(QPalette::Base, QColor(pictures::MoneyGreen));
    control->setPalette(focused);
}

void FocusColour::restore()
{
    // The QPointer is null once the painted control is destroyed, so there is nothing to restore.
    if (!m_painted)
        return;
    if (m_hadOwnPalette)
        m_painted->setPalette(m_original);
    else
        m_painted->setPalette(QPalette());
    m_painted = nullptr;
}
