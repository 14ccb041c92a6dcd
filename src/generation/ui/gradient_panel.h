#pragma once

#include <QColor>
#include <QFrame>

// A panel painted with a horizontal gradient (the title panels of the
// generation windows).
class GradientPanel : public QFrame {
    Q_OBJECT
public:
    GradientPanel(const QColor &left, const QColor &right, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_left;
    QColor m_right;
};
