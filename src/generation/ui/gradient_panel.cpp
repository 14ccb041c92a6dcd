/*
 * Paints the frame's background as a horizontal two-colour gradient, with QFrame's own drawing on
 * top.
 */
#include "gradient_panel.h"

#include <QPainter>

GradientPanel::GradientPanel(const QColor &left, const QColor &right, QWidget *parent)
    : QFrame(parent), m_left(left), m_right(right)
{
}

void GradientPanel::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    QLinearGradient gradient(rect().topLeft(), rect().topRight());
    gradient.setColorAt(0, m_left);
    gradient.setColorAt(1, m_right);
    painter.fillRect(rect(), gradient);
    // A widget takes one active painter at a time, so this one ends before QFrame's paint event
    // opens its own.
    painter.end();
    QFrame::paintEvent(event);
}
