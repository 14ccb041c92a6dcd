/*
 * Draws a 600×400 help picture at run time: a mock of the collector's about box with its version
 * ringed, a mock of the generation window's version field, a red arrow joining the two, and a
 * caption telling the user to copy the number across. The two mock-drawing helpers return the
 * rectangle they drew, so picture() can anchor the arrow's ends on them. The dialog shows the
 * picture in a label above an Ok button that accepts it, and fixes its size to the layout's hint.
 */
#include "help_window.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kFont = QStringLiteral("DejaVu Sans");

// Sizes are in pixels, not points, so the text fits the picture's fixed pixel geometry whatever
// the screen resolution.
QFont pixelFont(int pixels, bool bold = false)
{
    QFont f(kFont);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// The white plus is two bars a quarter of the square's width thick, inset 0.6 of that at each end;
// for the 64-pixel square a is 16, so the vertical bar spans x 24..40 and is 44.8 tall from y 9.6,
// centred on 32.
void healthCross(QPainter &p, const QRectF &r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x00, 0x80, 0x80));
    p.drawRoundedRect(r, 6, 6);
    p.setBrush(Qt::white);
    const qreal a = r.width() / 4;
    p.drawRect(QRectF(r.left() + 1.5 * a, r.top() + 0.6 * a, a, r.height() - 1.2 * a));
    p.drawRect(QRectF(r.left() + 0.6 * a, r.top() + 1.5 * a, r.width() - 1.2 * a, a));
}

// The curve leaves from heading right and reaches to heading straight down, because of its control
// points. The filled head has its tip at to and its base 14 pixels above, so it points down onto
// its target.
void arrow(QPainter &p, const QPointF &from, const QPointF &to)
{
    p.setPen(QPen(QColor(0xc6, 0x28, 0x28), 3, Qt::SolidLine, Qt::RoundCap));
    QPainterPath path(from);
    path.cubicTo(from + QPointF(60, 0), to + QPointF(0, -60), to);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setBrush(QColor(0xc6, 0x28, 0x28));
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(to + QPointF(-8, -14));
    head.lineTo(to + QPointF(8, -14));
    head.closeSubpath();
    p.drawPath(head);
}

// The collector's "Sobre" box with its version highlighted; returns where
// the version is drawn.
QRectF aboutBox(QPainter &p)
{
    const QRectF box(30, 24, 400, 220);
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
    p.setBrush(Qt::white);
    p.drawRect(box);
    const QRectF titleBar(box.left(), box.top(), box.width(), 26);
    QLinearGradient bar(titleBar.topLeft(), titleBar.topRight());
    bar.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    bar.setColorAt(1, QColor(0x6f, 0x9c, 0xd6));
    p.fillRect(titleBar, bar);
    p.setPen(Qt::white);
    p.setFont(pixelFont(13, true));
    p.drawText(titleBar.adjusted(10, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Sobre o coletor"));
    p.drawText(titleBar.adjusted(0, 0, -10, 0), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("×"));

    healthCross(p, QRectF(box.left() + 22, box.top() + 50, 64, 64));
    p.setPen(QColor(0x20, 0x20, 0x20));
    p.setFont(pixelFont(26, true));
    p.drawText(QPointF(box.left() + 108, box.top() + 82), QStringLiteral("SIOPS"));
    p.setFont(pixelFont(12));
    p.drawText(QRectF(box.left() + 108, box.top() + 92, 280, 40), Qt::TextWordWrap,
               QStringLiteral("Sistema de Informações sobre Orçamentos Públicos em Saúde"));
    p.setFont(pixelFont(11));
    p.setPen(QColor(0x60, 0x60, 0x60));
    p.drawText(QPointF(box.left() + 108, box.top() + 150), QStringLiteral("Coletor de dados municipal"));

    const QRectF version(box.left() + 104, box.top() + 164, 150, 34);
    p.setPen(QColor(0x10, 0x10, 0x10));
    p.setFont(pixelFont(16, true));
    p.drawText(version, Qt::AlignCenter, QStringLiteral("Versão 1.3.0"));
    p.setPen(QPen(QColor(0xc6, 0x28, 0x28), 3));
    // The ring is drawn after the text with a translucent fill (alpha 90), so the version text
    // stays readable beneath it.
    p.setBrush(QColor(0xff, 0xe0, 0x40, 90));
    p.drawRoundedRect(version.adjusted(-6, -2, 6, 2), 10, 10);
    return version;
}

// The generation window's version field; returns the field.
QRectF versionField(QPainter &p)
{
    // The group sits below and to the right of the about box, which spans x 30..430 and y 24..244,
    // so the arrow can run down from the box to the field.
    const QRectF group(250, 300, 320, 70);
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
    p.setBrush(QColor(0xfa, 0xfa, 0xfa));
    p.drawRoundedRect(group, 4, 4);
    p.setPen(QColor(0x20, 0x20, 0x20));
    p.setFont(pixelFont(12));
    p.drawText(QPointF(group.left() + 10, group.top() + 20), QStringLiteral(" Versão do SIOPS:"));
    const QRectF field(group.left() + 14, group.top() + 30, 150, 26);
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
    p.setBrush(Qt::white);
    p.drawRect(field);
    p.setPen(Qt::black);
    p.setFont(pixelFont(14));
    p.drawText(field.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("1.3.0"));
    return field;
}

} // namespace

QPixmap TfrmHelp::picture()
{
    QPixmap pixmap(600, 400);
    pixmap.fill(QColor(0xf4, 0xf6, 0xf6));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QRectF version = aboutBox(p);
    const QRectF field = versionField(p);
    // With the rectangles above, the arrow starts at (294, 205), just right of the version, and
    // ends at (339, 326), 4 pixels above the field's top centre.
    arrow(p, QPointF(version.right() + 10, version.center().y()), QPointF(field.center().x(), field.top() - 4));

    p.setPen(QColor(0x20, 0x20, 0x20));
    p.setFont(pixelFont(12));
    // The caption sits right of the about box, at x 446..586, inside the 600-pixel width.
    p.drawText(QRectF(446, 40, 140, 200), Qt::TextWordWrap,
               QStringLiteral("No coletor do SIOPS, abra a janela \"Sobre\" e copie o número da versão para o campo "
                              "\"Versão do SIOPS\"."));
    // Painting finishes before the return, since the painter's destructor would run only after the
    // return value is built.
    p.end();
    return pixmap;
}

TfrmHelp::TfrmHelp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Ajuda"));
    auto *column = new QVBoxLayout(this);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The picture is drawn afresh for each dialog that is built.
    Image1->setPixmap(picture());
    column->addWidget(Image1);
    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    // As the default button, Ok is also triggered by Enter.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(ok, 0, Qt::AlignRight);
    // The dialog is fixed at the layout's preferred size, which the picture's label mostly sets,
    // so it cannot be resized.
    setFixedSize(sizeHint());
}
