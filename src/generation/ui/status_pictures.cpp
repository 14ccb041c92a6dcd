/*
 * Paints each status picture on a transparent square pixmap, scaling every coordinate, pen width
 * and radius by the side length so one drawing serves any size. picture() checks the number, then
 * dispatches to one drawing helper. icon() gathers the 16, 24 and 32 pixel renderings into one
 * QIcon, so views can use the closest size.
 */
#include "status_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace status_pictures {

namespace {

// Shared base of the round pictures: a circle inset 6% on each side, shaded from a lighter
// highlight near the upper left to the plain fill. On 16 pixels this is a 14.08-pixel circle at
// (0.96, 0.96).
void disc(QPainter &p, qreal s, const QColor &fill, const QColor &rim)
{
    p.setPen(QPen(rim, s * 0.07));
    QRadialGradient shade(s * 0.35, s * 0.3, s * 0.7);
    shade.setColorAt(0, fill.lighter(140));
    shade.setColorAt(1, fill);
    p.setBrush(shade);
    p.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
}

void check(QPainter &p, qreal s)
{
    disc(p, s, QColor(0x2e, 0x9e, 0x3a), QColor(0x1b, 0x6b, 0x24));
    QPainterPath tick;
    tick.moveTo(s * 0.27, s * 0.52);
    tick.lineTo(s * 0.44, s * 0.69);
    tick.lineTo(s * 0.74, s * 0.33);
    p.setPen(QPen(Qt::white, s * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

void pencil(QPainter &p, qreal s)
{
    // A yellow pencil lying across the square, point down-left.
    p.translate(s / 2, s / 2);
    // From here the pencil is drawn along the x axis of a frame centred on the square, with its
    // point toward negative x.
    p.rotate(-45);
    const qreal w = s * 0.26;
    const qreal l = s * 0.9;
    p.setPen(QPen(QColor(0x8a, 0x6d, 0x00), s * 0.06));
    p.setBrush(QColor(0xf5, 0xc8, 0x18));
    // The body runs from the tip's base at -l/2+w to the eraser at l/2-0.4w, so the parts meet
    // exactly. For s = 16, l is 14.4 and w is 4.16, giving a body from -3.04 to 5.536.
    p.drawRect(QRectF(-l / 2 + w, -w / 2, l - w * 1.4, w));
    p.setBrush(QColor(0xe8, 0x8f, 0x8f));
    p.drawRect(QRectF(l / 2 - w * 0.4, -w / 2, w * 0.4, w));
    QPainterPath tip;
    tip.moveTo(-l / 2 + w, -w / 2);
    tip.lineTo(-l / 2, 0);
    tip.lineTo(-l / 2 + w, w / 2);
    tip.closeSubpath();
    p.setBrush(QColor(0xf3, 0xdc, 0xb0));
    p.drawPath(tip);
    p.setBrush(QColor(0x40, 0x40, 0x40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(-l / 2 + w * 0.25, 0), w * 0.14, w * 0.14);
}

void nothing(QPainter &p, qreal s)
{
    disc(p, s, QColor(0x7d, 0x95, 0xad), QColor(0x4d, 0x60, 0x75));
    p.setPen(QPen(Qt::white, s * 0.14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.3, s * 0.5), QPointF(s * 0.7, s * 0.5));
}

void cross(QPainter &p, qreal s)
{
    disc(p, s, QColor(0xd0, 0x2b, 0x2b), QColor(0x8c, 0x14, 0x14));
    p.setPen(QPen(Qt::white, s * 0.13, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.33, s * 0.33), QPointF(s * 0.67, s * 0.67));
    p.drawLine(QPointF(s * 0.67, s * 0.33), QPointF(s * 0.33, s * 0.67));
}

void warning(QPainter &p, qreal s)
{
    QPainterPath triangle;
    triangle.moveTo(s * 0.5, s * 0.06);
    triangle.lineTo(s * 0.96, s * 0.9);
    triangle.lineTo(s * 0.04, s * 0.9);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(0x9a, 0x62, 0x00), s * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xf5, 0xb0, 0x1e));
    p.drawPath(triangle);
    p.setPen(QPen(Qt::black, s * 0.12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.5, s * 0.36), QPointF(s * 0.5, s * 0.6));
    // A single point drawn with the thick round-capped pen renders as a round dot of that width.
    p.drawPoint(QPointF(s * 0.5, s * 0.76));
}

void notWritten(QPainter &p, qreal s)
{
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), s * 0.1));
    p.setBrush(QColor(0xe4, 0xe4, 0xe4));
    p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
    p.drawLine(QPointF(s * 0.25, s * 0.75), QPointF(s * 0.75, s * 0.25));
}

} // namespace

QPixmap picture(int state, int size)
{
    // Only 1 to 5 and 101 are drawn; any other number, including 0 for no state, gives a null
    // pixmap.
    if ((state < Gerado || state > NaoGravado) && state != ComInconsistencias)
        return {};
    QPixmap pixmap(size, size);
    // The transparent fill lets only the drawn shape show against the list's background.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    switch (state) {
    case Gerado: check(p, s); break;
    case SendoPreenchido: pencil(p, s); break;
    case NenhumaInformacao: nothing(p, s); break;
    case DadosIncorretos: cross(p, s); break;
    case NaoGravado: notWritten(p, s); break;
    case ComInconsistencias: warning(p, s); break;
    }
    return pixmap;
}

QIcon icon(int state)
{
    QIcon result;
    // Each size is drawn afresh rather than scaled from one image, so the pen widths stay in
    // proportion.
    for (int size : {16, 24, 32})
        result.addPixmap(picture(state, size));
    return result;
}

} // namespace status_pictures
