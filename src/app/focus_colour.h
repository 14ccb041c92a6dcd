#pragma once

#include <QObject>
#include <QPalette>
#include <QPointer>

class QWidget;

// Paints the input control that has the keyboard focus in money green
// (EvFocusColor1), inside one window and its MDI children. Controls whose
// "Tag" property is 99 are left alone.
class FocusColour : public QObject {
    Q_OBJECT
public:
    explicit FocusColour(QWidget *window);
    ~FocusColour() override;

    static bool isInputControl(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paint(QWidget *control);
    void restore();

    QWidget *m_window;
    QPointer<QWidget> m_painted;
    bool m_hadOwnPalette = false;
    QPalette m_original;
};
