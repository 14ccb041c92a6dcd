#pragma once

#include <QImage>
#include <QPageLayout>
#include <QTextCursor>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

// A report of the program: a rich-text body paginated on A4 portrait pages
// below an optional page header, painted the same way on a printer, a PDF
// writer and an image. Lengths inside the body (table borders, padding,
// widths) are in layout pixels: LayoutDpi per inch.
class PagedReport {
public:
    static constexpr int LayoutDpi = 300;

    // Paints the page header into area (layout pixels, origin at the top-left
    // corner inside the margins); page counts from 1.
    using HeaderPainter = std::function<void(QPainter &painter, const QRectF &area, int page, int pageCount)>;

    explicit PagedReport(const QString &title = QString());
    ~PagedReport();
    PagedReport(const PagedReport &) = delete;
    PagedReport &operator=(const PagedReport &) = delete;

    const QString &title() const { return m_title; }
    QTextDocument &body() { return *m_body; }
    const QTextDocument &body() const { return *m_body; }

    // Equal margins on every side, in millimetres.
    void setMargins(qreal millimetres);
    QPageLayout pageLayout() const;
    void setHeader(qreal heightMillimetres, HeaderPainter painter);

    // Width of the body in layout pixels.
    qreal bodyWidth() const;
    int pageCount() const;
    // Page (counting from 0) that shows a character position of the body.
    int pageOfPosition(int position) const;
    // Text painted with a yellow background (the search result); a cursor
    // without selection clears it.
    void setHighlight(const QTextCursor &found) { m_highlight = found; }

    // Paints every page: sets the device's page layout, one device page per
    // report page. False when the device could not be opened for painting.
    bool print(QPagedPaintDevice *device) const;
    // One page (counting from 0) as a white image at the given resolution.
    QImage pageImage(int page, int dpi) const;

private:
    void updatePageSize();
    qreal headerHeight() const;
    // Paints a page with the painter's origin at the top-left corner inside
    // the margins, in layout pixels.
    void paintPage(QPainter &painter, int page, int pageCount) const;

    QString m_title;
    QImage m_layoutDevice;
    std::unique_ptr<QTextDocument> m_body;
    qreal m_marginMm = 6.35;
    qreal m_headerMm = 0;
    HeaderPainter m_header;
    QTextCursor m_highlight;
};
