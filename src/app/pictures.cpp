/*
 * Draws the program's pictures in code with QPainter, so they need no image files. Glyphs are
 * drawn on a 100-unit grid scaled to the size asked for, and icons collect several sizes of one
 * drawing. The banner, watermark and wait-screen pictures place everything as fractions of the
 * picture's height. Helpers in the anonymous namespace draw shared shapes (tile, cross, sheet,
 * drum, arrow, door) in whatever coordinates the painter has when they are called.
 */
#include "pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace pictures {

namespace {

QPixmap transparentPixmap(const QSize &size)
{
    // A new pixmap's contents are undefined, so it is cleared to transparent before drawing.
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Glyphs are drawn on a 100 x 100 grid and scaled to the size asked for.
void toGrid(QPainter &p, int size)
{
    // Example: a size of 20 scales by 0.2, so a 6-unit pen on the grid draws 1.2 pixels wide.
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 100.0, size / 100.0);
}

// A pixel size makes the text scale with the picture and not with the screen's dpi; if the named
// family is missing, Qt substitutes another font.
QFont pixelFont(int pixels, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void drawCross(QPainter &p, const QRectF &box, const QColor &colour)
{
    // The box is split into thirds: the middle third is the full-height upright bar, and the
    // middle third of the height is the full-width bar; e.g. a 30-unit box gives 10-unit arms with
    // 1.8-unit corners.
    const qreal arm = box.width() / 3.0;
    QPainterPath cross;
    cross.addRoundedRect(QRectF(box.left() + arm, box.top(), arm, box.height()), arm * 0.18, arm * 0.18);
    cross.addRoundedRect(QRectF(box.left(), box.top() + arm, box.width(), arm), arm * 0.18, arm * 0.18);
    // The path's default odd-even fill would leave the square where the two bars overlap empty;
    // simplified() merges them into one outline first.
    p.fillPath(cross.simplified(), colour);
}

void drawTile(QPainter &p, const QRectF &box)
{
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, QColor(TealLight));
    fill.setColorAt(1, QColor(TealDark));
    p.setPen(QPen(QColor(255, 255, 255, 90), box.width() / 40.0));
    p.setBrush(fill);
    // The corner radius is 20 % of the width, and the translucent white outline is 1/40 of the
    // width.
    p.drawRoundedRect(box, box.width() * 0.2, box.width() * 0.2);
}

// Uses grid coordinates directly, so it is meant for a painter already scaled by toGrid; the
// top-right corner is cut off from (64,6) to (84,26).
void drawSheet(QPainter &p)
{
    QPainterPath sheet;
    sheet.moveTo(18, 6);
    sheet.lineTo(64, 6);
    sheet.lineTo(84, 26);
    sheet.lineTo(84, 94);
    sheet.lineTo(18, 94);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(0x1d, 0x3b, 0x3b), 3));
    p.setBrush(QColor(0xfa, 0xfc, 0xfc));
    p.drawPath(sheet);
    QPainterPath fold;
    fold.moveTo(64, 6);
    fold.lineTo(64, 26);
    fold.lineTo(84, 26);
    p.setBrush(QColor(0xd5, 0xe6, 0xe6));
    // The folded corner is a separate path drawn with the same pen over the cut.
    p.drawPath(fold);
}

void drawDrum(QPainter &p, const QRectF &box, const QColor &body, const QColor &rim)
{
    // The lid ellipse is 22 % of the height; e.g. a 40 x 50 box gives an 11-unit lid.
    const qreal lid = box.height() * 0.22;
    QLinearGradient side(box.topLeft(), box.topRight());
    side.setColorAt(0, body.darker(130));
    side.setColorAt(0.45, body.lighter(125));
    side.setColorAt(1, body.darker(150));
    QPainterPath drum;
    // The outline runs down the left side, along the lower half of the bottom ellipse (arcTo takes
    // degrees), up the right side and closes across the top.
    drum.moveTo(box.left(), box.top() + lid / 2);
    drum.lineTo(box.left(), box.bottom() - lid / 2);
    drum.arcTo(QRectF(box.left(), box.bottom() - lid, box.width(), lid), 180, 180);
    drum.lineTo(box.right(), box.top() + lid / 2);
    drum.closeSubpath();
    p.setPen(QPen(rim, box.width() / 30.0));
    p.setBrush(side);
    p.drawPath(drum);
    // Bands between the platters.
    for (int band = 1; band <= 2; ++band) {
        // The two bands sit at one and two thirds of the height left above the lid; with the 40 x
        // 50 box they are 13 and 26 units below the top.
        const qreal y = box.top() + (box.height() - lid) * band / 3.0;
        p.setBrush(Qt::NoBrush);
        // drawArc takes sixteenths of a degree, hence the factor 16; the arc is the lower half of
        // an ellipse.
        p.drawArc(QRectF(box.left(), y, box.width(), lid), 180 * 16, 180 * 16);
    }
    p.setBrush(body.lighter(150));
    // The lid is drawn last so it covers the top of the body.
    p.drawEllipse(QRectF(box.left(), box.top(), box.width(), lid));
}

void drawArrow(QPainter &p, const QPointF &from, const QPointF &to, const QColor &colour, qreal width)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    // The wings start at the tip and point back along the shaft, 2.4 pen widths long and turned 40
    // degrees either way; a width of 9 gives 21.6-unit wings.
    const QLineF shaft(to, from);
    QLineF wing1 = shaft;
    wing1.setLength(width * 2.4);
    wing1.setAngle(shaft.angle() + 40);
    QLineF wing2 = shaft;
    wing2.setLength(width * 2.4);
    wing2.setAngle(shaft.angle() - 40);
    p.drawLine(wing1);
    p.drawLine(wing2);
}

void drawReport(QPainter &p)
{
    drawSheet(p);
    const QColor bars(Teal);
    p.setPen(Qt::NoPen);
    p.setBrush(bars);
    // The four bars share their bottom edge at y = 86 (70 + 16, 58 + 28, 48 + 38, 38 + 48), so
    // they rise left to right.
    p.drawRect(QRectF(28, 70, 9, 16));
    p.drawRect(QRectF(41, 58, 9, 28));
    p.drawRect(QRectF(54, 48, 9, 38));
    p.drawRect(QRectF(67, 38, 9, 48));
    drawCross(p, QRectF(26, 14, 26, 26), QColor(0xd6, 0x3b, 0x3b));
}

void drawExit(QPainter &p, const QColor &door, const QColor &arrow)
{
    p.setPen(QPen(door, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The frame is left open on the right between y = 30 and y = 70, where the arrow passes
    // through.
    p.drawPolyline(QPolygonF({QPointF(58, 30), QPointF(58, 10), QPointF(14, 10), QPointF(14, 90), QPointF(58, 90),
                              QPointF(58, 70)}));
    QPainterPath leaf;
    leaf.moveTo(14, 10);
    leaf.lineTo(40, 20);
    leaf.lineTo(40, 96);
    leaf.lineTo(14, 90);
    leaf.closeSubpath();
    p.setPen(QPen(door, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The door leaf uses the frame colour at alpha 70.
    p.setBrush(QColor(door.red(), door.green(), door.blue(), 70));
    p.drawPath(leaf);
    drawArrow(p, QPointF(52, 50), QPointF(92, 50), arrow, 9);
}

} // namespace

// A black strip with a radial glow, a tile with a cross, a title, a vertical rule, two lines of
// text and a pulse line, all sized from the height h. Example h = 100: the tile spans 16 to 88,
// and the title starts at x = 108 in a 46-pixel font.
QPixmap banner(const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::black);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal h = size.height();

    QRadialGradient glow(QPointF(h * 0.55, h * 0.5), h * 3.2);
    glow.setColorAt(0, QColor(0, 128, 128, 120));
    glow.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(pixmap.rect(), glow);

    const QRectF tile(h * 0.16, h * 0.14, h * 0.72, h * 0.72);
    drawTile(p, tile);
    drawCross(p, tile.adjusted(tile.width() * 0.22, tile.width() * 0.22, -tile.width() * 0.22, -tile.width() * 0.22),
              Qt::white);

    const qreal textLeft = tile.right() + h * 0.2;
    p.setFont(pixelFont(int(h * 0.46), true));
    p.setPen(Qt::white);
    const QRectF nameBox(textLeft, 0, h * 2.2, h);
    QRectF used;
    // The rectangle the text actually used is returned in used, so the rule and the next column
    // follow the real text width and not the 2.2 h box.
    p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("SIOPS"), &used);

    const qreal ruleX = used.right() + h * 0.18;
    p.setPen(QPen(QColor(TealLight), 1.5));
    p.drawLine(QPointF(ruleX, h * 0.2), QPointF(ruleX, h * 0.8));

    const qreal linesLeft = ruleX + h * 0.18;
    p.setFont(pixelFont(int(h * 0.22), true));
    p.setPen(Qt::white);
    p.drawText(QRectF(linesLeft, h * 0.16, size.width() - linesLeft, h * 0.34), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Gerador de Arquivos"));
    p.setFont(pixelFont(int(h * 0.165), false));
    p.setPen(QColor(0x9f, 0xd6, 0xd6));
    QRectF subtitle;
    p.drawText(QRectF(linesLeft, h * 0.5, size.width() - linesLeft, h * 0.32), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Sistema de Informações sobre Orçamentos Públicos em Saúde"), &subtitle);

    // Heartbeat line after the texts, fading into the black of the panel.
    const qreal x0 = subtitle.right() + h * 0.25;
    // The pulse is drawn only when at least h pixels remain after the texts.
    if (x0 < size.width() - h) {
        QLinearGradient fade(QPointF(x0, 0), QPointF(size.width(), 0));
        fade.setColorAt(0, QColor(79, 179, 179, 40));
        fade.setColorAt(0.35, QColor(79, 179, 179, 200));
        fade.setColorAt(1, QColor(79, 179, 179, 0));
        const qreal base = h * 0.55;
        // The remaining width is split into 12 steps; the peaks lie between steps 3 and 6.2, and
        // the line then runs flat to the right edge.
        const qreal step = (size.width() - x0) / 12.0;
        QPainterPath pulse;
        pulse.moveTo(x0, base);
        pulse.lineTo(x0 + step * 3, base);
        pulse.lineTo(x0 + step * 3.8, base - h * 0.34);
        pulse.lineTo(x0 + step * 4.8, base + h * 0.22);
        pulse.lineTo(x0 + step * 5.6, base - h * 0.1);
        pulse.lineTo(x0 + step * 6.2, base);
        pulse.lineTo(size.width(), base);
        p.setPen(QPen(QBrush(fade), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(pulse);
    }
    return pixmap;
}

QPixmap watermark(const QSize &size)
{
    // Unlike the banner, the background stays transparent, and the texts are drawn in the dark
    // teal.
    QPixmap pixmap = transparentPixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal h = size.height();
    const QRectF tile(0, h * 0.1, h * 0.8, h * 0.8);
    drawTile(p, tile);
    drawCross(p, tile.adjusted(h * 0.18, h * 0.18, -h * 0.18, -h * 0.18), Qt::white);
    const qreal left = tile.right() + h * 0.15;
    p.setPen(QColor(TealDark));
    p.setFont(pixelFont(int(h * 0.42), true));
    p.drawText(QRectF(left, h * 0.06, size.width() - left, h * 0.5), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("SIOPS"));
    p.setFont(pixelFont(int(h * 0.15), true));
    p.drawText(QRectF(left, h * 0.56, size.width() - left, h * 0.3), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Gerador de Arquivos"));
    return pixmap;
}

QPixmap waitBackground(const QSize &size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, QColor(MoneyGreen).lighter(108));
    fill.setColorAt(1, QColor(MoneyGreen));
    // The gradient covers the whole pixmap, so no clearing is needed first.
    p.fillRect(pixmap.rect(), fill);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 60), 10));
    // Starting one height to the left lets the 45-degree stripes, 38 pixels apart, reach the
    // bottom-left corner too.
    for (int x = -size.height(); x < size.width(); x += 38)
        p.drawLine(QPointF(x, size.height()), QPointF(x + size.height(), 0));
    p.setPen(QPen(QColor(Teal), 2));
    p.setBrush(Qt::NoBrush);
    // The rectangle is inset by 1 so the 2-pixel pen lies wholly inside the pixmap.
    p.drawRect(QRectF(1, 1, size.width() - 2, size.height() - 2));
    return pixmap;
}

QPixmap waitSymbol(const QSize &size)
{
    QPixmap pixmap = transparentPixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing is made on a 76 x 77 grid and stretched to the size asked for, each axis on its
    // own.
    p.scale(size.width() / 76.0, size.height() / 77.0);
    drawDrum(p, QRectF(14, 10, 40, 50), QColor(Teal), QColor(TealDark));
    // Turning arrow around the drum: work in progress.
    p.setPen(QPen(QColor(TealDark), 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(6, 8, 64, 64);
    // The arc starts at -30 degrees and turns clockwise for 200 degrees.
    p.drawArc(ring, -30 * 16, -200 * 16);
    // The tip is the arc's start: the centre plus the radius 32 times (cos 30°, sin 30°), with y
    // growing downward.
    const QPointF tip(ring.center().x() + 32 * 0.866, ring.center().y() + 32 * 0.5);
    QPainterPath head;
    head.moveTo(tip + QPointF(-7, -1));
    head.lineTo(tip + QPointF(7, -6));
    head.lineTo(tip + QPointF(4, 9));
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(TealDark));
    p.drawPath(head);
    return pixmap;
}

QPixmap glyph(Glyph which, int size)
{
    QPixmap pixmap = transparentPixmap(QSize(size, size));
    QPainter p(&pixmap);
    toGrid(p, size);
    const QColor ink(0x1d, 0x3b, 0x3b);
    // A value with no case gives a transparent pixmap.
    switch (which) {
    case Glyph::Report:
        drawReport(p);
        break;
    case Glyph::Exit:
        drawExit(p, ink, QColor(0xd6, 0x3b, 0x3b));
        break;
    case Glyph::Database:
        drawDrum(p, QRectF(20, 6, 60, 88), QColor(Teal), QColor(TealDark));
        break;
    case Glyph::Relationship: {
        p.setPen(QPen(ink, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(28, 30), QPointF(72, 70));
        p.drawLine(QPointF(28, 70), QPointF(72, 70));
        p.setPen(QPen(ink, 4));
        p.setBrush(QColor(Teal));
        p.drawEllipse(QPointF(26, 28), 17, 17);
        p.setBrush(QColor(TealLight));
        p.drawEllipse(QPointF(26, 72), 15, 15);
        p.setBrush(QColor(0xf0, 0xb4, 0x3c));
        p.drawEllipse(QPointF(74, 70), 19, 19);
        break;
    }
    case Glyph::Folder: {
        p.setPen(QPen(QColor(0x9a, 0x6b, 0x12), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(0xf0, 0xb4, 0x3c));
        QPainterPath folder;
        folder.moveTo(8, 22);
        folder.lineTo(38, 22);
        folder.lineTo(46, 32);
        folder.lineTo(92, 32);
        folder.lineTo(92, 84);
        folder.lineTo(8, 84);
        folder.closeSubpath();
        p.drawPath(folder);
        p.setBrush(QColor(0xf7, 0xcf, 0x6e));
        p.drawRect(QRectF(8, 42, 84, 42));
        break;
    }
    case Glyph::Export:
    case Glyph::Import: {
        p.setPen(QPen(ink, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(12, 58), QPointF(12, 90), QPointF(88, 90), QPointF(88, 58)}));
        // Export and Import share the open tray and differ only in the arrow's direction.
        if (which == Glyph::Export)
            drawArrow(p, QPointF(50, 74), QPointF(50, 12), QColor(Teal), 9);
        else
            drawArrow(p, QPointF(50, 10), QPointF(50, 72), QColor(Teal), 9);
        break;
    }
    case Glyph::Print:
        p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(28, 8, 44, 30));
        p.setBrush(QColor(Teal));
        p.drawRoundedRect(QRectF(8, 36, 84, 40), 8, 8);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(26, 60, 48, 32));
        p.drawLine(QPointF(34, 72), QPointF(66, 72));
        p.drawLine(QPointF(34, 82), QPointF(58, 82));
        break;
    case Glyph::Search:
        p.setPen(QPen(ink, 12, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(62, 62), QPointF(90, 90));
        p.setPen(QPen(ink, 7));
        p.setBrush(QColor(200, 235, 235));
        p.drawEllipse(QPointF(40, 40), 28, 28);
        break;
    case Glyph::Save:
        p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(Teal));
        p.drawRoundedRect(QRectF(8, 8, 84, 84), 8, 8);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(24, 8, 52, 30));
        p.setBrush(QColor(0xe6, 0xee, 0xee));
        p.drawRect(QRectF(20, 54, 60, 38));
        break;
    }
    return pixmap;
}

QIcon exitGlyph()
{
    QIcon icon;
    // Each size is drawn on its own, not scaled from one pixmap, so QIcon has a sharp picture at
    // each of the four sizes.
    for (int size : {16, 24, 32, 48}) {
        QPixmap pixmap = transparentPixmap(QSize(size, size));
        QPainter p(&pixmap);
        toGrid(p, size);
        drawExit(p, Qt::white, QColor(TealLight));
        // Painting is finished before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon reportGlyph()
{
    QIcon icon;
    // The icon holds five sizes, from 16 to 64 pixels.
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(glyph(Glyph::Report, size));
    return icon;
}

QPixmap programPicture(int size)
{
    QPixmap pixmap = transparentPixmap(QSize(size, size));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The tile leaves a 4 % margin on each side, and the cross is inset a further 20 % of the size
    // from the tile's edges.
    const QRectF tile(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
    drawTile(p, tile);
    drawCross(p, tile.adjusted(size * 0.2, size * 0.2, -size * 0.2, -size * 0.2), Qt::white);
    p.end();
    return pixmap;
}

QIcon programIcon()
{
    QIcon icon;
    // The icon holds six sizes, from 16 up to 128 pixels.
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(programPicture(size));
    return icon;
}

} // namespace pictures
