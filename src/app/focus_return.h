#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>

class QWidget;

// Gives the keyboard focus back, when a modal window closes, to the widget
// that had it when the window opened. Without it the focus can end on no
// widget at all, and a key such as Esc then reaches the main window itself
// (which Esc closes) instead of the child window the user was working in.
// Watches every window of the application while it lives.
class FocusReturn : public QObject {
    Q_OBJECT
public:
    explicit FocusReturn(QObject *parent = nullptr);
    ~FocusReturn() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void giveBack(QWidget *focus);

    struct Opened {
        QPointer<QWidget> modal;
        QPointer<QWidget> focus;   // the focus when it opened
    };
    QVector<Opened> m_opened;   // innermost last
    // Given back when the last modal window closed, until the next window
    // activation shows where the platform put the focus.
    QPointer<QWidget> m_returning;
};
