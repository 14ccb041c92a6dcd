/*
 * Paints the MDI area's backdrop itself: a diagonal two-colour gradient over the whole viewport,
 * then a faint centred watermark and the base painting, but only while no visible maximised child
 * covers the viewport.
 */
#include "mdi_area.h"

#include "app/pictures.h"

#include <QLinearGradient>
#include <QMdiSubWindow>
#include <QPainter>

ShellMdiArea::ShellMdiArea(QWidget *parent) : QMdiArea(parent)
{
    setBackground(Qt::NoBrush);
}

void ShellMdiArea::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    const QRect area = viewport()->rect();
    QLinearGradient fill(area.topLeft(), area.bottomRight());
    fill.setColorAt(0, QColor(0xe4, 0xee, 0xee));
    fill.setColorAt(1, QColor(0xb4, 0xcb, 0xcb));
    p.fillRect(area, fill);

    // A visible maximised child hides the whole viewport, so the watermark and the base class's
    // painting are skipped.
    for (const QMdiSubWindow *child : subWindowList())
        if (child->isMaximized() && child->isVisible())
            return;
    p.setOpacity(0.22);
    const QPixmap mark = pictures::watermark(QSize(420, 150));
    p.drawPixmap(area.center() - QPoint(mark.width() / 2, mark.height() / 2), mark);
    QMdiArea::paintEvent(event);
}
