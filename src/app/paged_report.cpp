/*
 * Lays out a QTextDocument at a fixed 300 dpi, on a 1 x 1 image used only for its resolution, and
 * paints it page by page below an optional header. updatePageSize keeps the document's page size
 * equal to the A4 paint area minus the header height, and each setter that changes margins or
 * header calls it. paintPage is the one routine that draws a page; print and pageImage only open a
 * painter and scale it from layout pixels to the device's resolution.
 */
#include "paged_report.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal MmPerInch = 25.4;

// Example: 25.4 mm gives 300 layout pixels, and the default 6.35 mm margin gives 75.
qreal toLayout(qreal millimetres)
{
    return millimetres / MmPerInch * PagedReport::LayoutDpi;
}

} // namespace

PagedReport::PagedReport(const QString &title)
    : m_title(title), m_layoutDevice(1, 1, QImage::Format_RGB32), m_body(std::make_unique<QTextDocument>())
{
    // The body is laid out for a fixed resolution, so every device (screen
    // preview, printer, PDF, image) shows the same line and page breaks.
    const int dotsPerMetre = qRound(LayoutDpi / MmPerInch * 1000);
    // 300 / 25.4 * 1000 = 11811.02, stored as 11811 dots per metre.
    m_layoutDevice.setDotsPerMeterX(dotsPerMetre);
    m_layoutDevice.setDotsPerMeterY(dotsPerMetre);
    m_body->documentLayout()->setPaintDevice(&m_layoutDevice);
    // With no document margin the body starts at the painter's origin and fills exactly the page
    // size set below.
    m_body->setDocumentMargin(0);
    updatePageSize();
}

PagedReport::~PagedReport() = default;

void PagedReport::setMargins(qreal millimetres)
{
    m_marginMm = millimetres;
    updatePageSize();
}

void PagedReport::setHeader(qreal heightMillimetres, HeaderPainter painter)
{
    m_headerMm = heightMillimetres;
    m_header = std::move(painter);
    updatePageSize();
}

QPageLayout PagedReport::pageLayout() const
{
    // A4 is 210 x 297 mm; with the default 6.35 mm margins the paint area is 197.3 x 284.3 mm.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(m_marginMm, m_marginMm, m_marginMm, m_marginMm), QPageLayout::Millimeter);
}

qreal PagedReport::bodyWidth() const
{
    // With default margins: 197.3 mm gives about 2330 layout pixels.
    return toLayout(pageLayout().paintRect(QPageLayout::Millimeter).width());
}

qreal PagedReport::headerHeight() const
{
    // The header takes room only when a header painter is set; a null painter gives height 0
    // whatever height was passed.
    return m_header ? toLayout(m_headerMm) : 0;
}

void PagedReport::updatePageSize()
{
    const QRectF paint = pageLayout().paintRect(QPageLayout::Millimeter);
    // With default margins and no header, the page height is about 3358 layout pixels.
    m_body->setPageSize(QSizeF(toLayout(paint.width()), toLayout(paint.height()) - headerHeight()));
}

int PagedReport::pageCount() const
{
    // An empty body still counts as one page, so preview and print produce one blank page.
    return std::max(1, m_body->pageCount());
}

int PagedReport::pageOfPosition(int position) const
{
    // A position outside the body has no valid block and gives page 0.
    const QTextBlock block = m_body->findBlock(position);
    if (!block.isValid())
        return 0;
    const QRectF rect = m_body->documentLayout()->blockBoundingRect(block);
    // Uses the top of the block, so a paragraph split over two pages counts as the first one.
    // Example: top 7000 with page height 3358 gives floor(2.08) = 2, the third page.
    const int page = int(std::floor(rect.top() / m_body->pageSize().height()));
    return std::clamp(page, 0, pageCount() - 1);
}

void PagedReport::paintPage(QPainter &painter, int page, int pageCount) const
{
    const qreal width = bodyWidth();
    const qreal bodyHeight = m_body->pageSize().height();
    if (m_header) {
        // The header painter's state changes are undone before the body is drawn.
        painter.save();
        m_header(painter, QRectF(0, 0, width, headerHeight()), page + 1, pageCount);
        painter.restore();
    }

    painter.save();
    painter.translate(0, headerHeight());
    const QRectF view(0, page * bodyHeight, width, bodyHeight);
    // The clip is set while the origin is at the body's top, so it covers exactly one page height
    // below the header.
    painter.setClipRect(QRectF(0, 0, width, bodyHeight));
    // Shifting up by page * bodyHeight brings that page's slice of the document under the clip.
    painter.translate(0, -view.top());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    // Fixed black text and rules keep the application's palette from colouring the report.
    context.palette.setColor(QPalette::Text, Qt::black);
    context.palette.setColor(QPalette::Dark, Qt::black);   // horizontal rules
    if (m_highlight.hasSelection()) {
        QAbstractTextDocumentLayout::Selection found;
        found.cursor = m_highlight;
        found.format.setBackground(QColor(0xff, 0xe0, 0x40));
        found.format.setForeground(Qt::black);
        context.selections.append(found);
    }
    m_body->documentLayout()->draw(&painter, context);
    painter.restore();
}

bool PagedReport::print(QPagedPaintDevice *device) const
{
    // The device gets the report's layout before painting, so the device pages match the layout
    // used for the line and page breaks.
    device->setPageLayout(pageLayout());
    QPainter painter(device);
    if (!painter.isActive())
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Example: a 1200-dpi printer gives 1200 / 300 = 4.
    const qreal scale = qreal(device->logicalDpiX()) / LayoutDpi;
    painter.scale(scale, scale);
    const int pages = pageCount();
    for (int page = 0; page < pages; ++page) {
        // A new page is started only between pages, never before the first.
        if (page > 0)
            device->newPage();
        paintPage(painter, page, pages);
    }
    // The result of end() tells whether the device finished writing.
    return painter.end();
}

QImage PagedReport::pageImage(int page, int dpi) const
{
    const QPageLayout layout = pageLayout();
    // The image covers the whole sheet, margins included; at 100 dpi that is about 827 x 1169
    // pixels.
    const QSize size = layout.fullRectPixels(dpi).size();
    QImage image(size, QImage::Format_RGB32);
    const int dotsPerMetre = qRound(dpi / MmPerInch * 1000);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal scale = qreal(dpi) / LayoutDpi;
    painter.scale(scale, scale);
    // On an image the origin is the sheet's corner, so the painter moves itself in by the margin
    // that paintPage expects to be already applied.
    painter.translate(toLayout(m_marginMm), toLayout(m_marginMm));
    paintPage(painter, page, pageCount());
    return image;
}
