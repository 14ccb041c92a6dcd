/*
 * Builds the printed relationship list as a PagedReport: a header painter redrawn on every page,
 * and a text-document body holding one borderless table. columnsFor fixes each page type's columns
 * as millimetre offsets. These serve both the header painter, which draws in layout pixels (Mm),
 * and the body table, whose lengths are given at 96 dpi (BodyMm). RelationshipReportHeader::read
 * takes the client fields from row 0 of CADCLI and the logo from the first shown LOGO row.
 * Proposal marks on code cells and the header legends come from the same table flags.
 */
#include "relationship_report.h"

#include "app/paged_report.h"
#include "relationship/relationship_table.h"

#include <QFont>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {

// Layout pixels per millimetre, for the header painter.
constexpr qreal Mm = PagedReport::LayoutDpi / 25.4;
// The text layout scales the lengths of a body's formats from 96 dpi to its
// device: body lengths are given at 96 dots per inch.
constexpr qreal BodyMm = 96 / 25.4;
constexpr qreal Margin = 6.35;

struct Column {
    QString heading;
    QString field;
    qreal left;    // mm from the left margin
};

// Each column's left is its offset in mm from the left margin. Its width is the gap to the next
// column's left, and the last column takes DescriptionWidth.
QVector<Column> columnsFor(RelationshipPage page)
{
    if (page == RelationshipPage::Despesa)
        return {{QStringLiteral("Código Siops"), QStringLiteral("CONTA_SIOPS_2016"), 6.1},
                {QStringLiteral("Código da Despesa"), QStringLiteral("CATEC"), 33.3},
                {QStringLiteral("Descrição da Despesa"), QStringLiteral("NOME"), 68.2}};
    return {{QStringLiteral("Código Siops"), QStringLiteral("CONTA_SIOPS_2016"), 6.1},
            {QStringLiteral("Ficha"), QStringLiteral("FICHA"), 33.3},
            {QStringLiteral("Código da Receita"), QStringLiteral("CODRE"), 50.5},
            {QStringLiteral("Descrição da Receita"), QStringLiteral("NOMRE"), 85.5}};
}

constexpr qreal DescriptionWidth = 110;   // mm

// A small fixed-pitch type, as printers of account lists use.
QFont printerFont(qreal points, bool bold, bool layoutPixels)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setBold(bold);
    if (layoutPixels)
        font.setPixelSize(qRound(points * PagedReport::LayoutDpi / 72.0));
    else
        font.setPointSizeF(points);
    return font;
}

QString fieldText(const MemTable &table, const QString &name)
{
    const int field = table.fieldIndex(name);
    // Reads row 0 only. A missing field or an empty table gives an empty string rather than an
    // error.
    return field < 0 || table.rowCount() == 0 ? QString() : table.value(0, field).toString();
}

const QString ProposalMark = QStringLiteral(" *");
const QString WeakProposalMark = QStringLiteral(" **");

void paintHeader(QPainter &painter, const QRectF &area, const RelationshipReportHeader &header, const QString &title,
                 const QVector<Column> &columns, bool proposals, bool weakProposals, int page, int pageCount)
{
    painter.setPen(Qt::black);
    const qreal line = 4.2 * Mm;
    qreal textLeft = area.left();
    // A null logo leaves the text at the left edge. Otherwise the image is fitted, aspect kept,
    // into a 22 mm square, and the text starts 25 mm in, 3 mm past it.
    if (!header.logo.isNull()) {
        const QRectF box(area.left(), area.top(), 22 * Mm, 22 * Mm);
        const QSizeF size = QSizeF(header.logo.size()).scaled(box.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(box.topLeft(), size), header.logo);
        textLeft += 25 * Mm;
    }
    const qreal textWidth = area.right() - textLeft;
    painter.setFont(printerFont(10, true, true));
    painter.drawText(QRectF(textLeft, area.top(), textWidth, line), Qt::AlignLeft | Qt::AlignVCenter, header.clientName);
    painter.setFont(printerFont(8, false, true));
    painter.drawText(QRectF(textLeft, area.top() + line, textWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
                     header.address);
    painter.drawText(QRectF(textLeft, area.top() + 2 * line, textWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("CGC: ") + header.taxNumber);
    painter.drawText(QRectF(textLeft, area.top() + 3 * line, textWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Exercício: ") + header.exercise);
    painter.drawText(QRectF(area.left(), area.top(), area.width(), line), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Página %1 de %2").arg(page).arg(pageCount));
    // The legends sit right-aligned in the fourth and fifth line slots, below the page number on
    // the first. Each appears only when the table has such proposals.
    if (proposals)
        painter.drawText(QRectF(area.left(), area.top() + 3 * line, area.width(), line),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("* código proposto, ainda não salvo"));
    if (weakProposals)
        painter.drawText(QRectF(area.left(), area.top() + 4 * line, area.width(), line),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("** proposta fraca: código de outro grupo"));

    painter.setFont(printerFont(10, true, true));
    // The title starts 23 mm down, just below the 22 mm logo box.
    const qreal titleTop = area.top() + 23 * Mm;
    painter.drawText(QRectF(area.left(), titleTop, area.width(), line), Qt::AlignHCenter | Qt::AlignVCenter, title);

    // The column headings between two rules.
    const qreal upper = titleTop + line + 1.5 * Mm;
    // With line = 4.2 mm, upper is titleTop + 5.7 mm and lower is 5.7 mm below it, leaving a band
    // for the headings.
    const qreal lower = upper + line + 1.5 * Mm;
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(QPointF(area.left(), upper), QPointF(area.right(), upper));
    painter.drawLine(QPointF(area.left(), lower), QPointF(area.right(), lower));
    painter.setFont(printerFont(8, true, true));
    for (const Column &c : columns)
        painter.drawText(QRectF(area.left() + c.left * Mm, upper, area.right() - c.left * Mm, lower - upper),
                         Qt::AlignLeft | Qt::AlignVCenter, c.heading);
}

} // namespace

RelationshipReportHeader RelationshipReportHeader::read(const MemTable &cadcli, const MemTable &logo)
{
    RelationshipReportHeader header;
    header.clientName = fieldText(cadcli, QStringLiteral("CLNT1"));
    header.address = fieldText(cadcli, QStringLiteral("ENDERE"));
    header.taxNumber = fieldText(cadcli, QStringLiteral("CGC"));
    header.exercise = fieldText(cadcli, QStringLiteral("MEXER"));
    const int picture = logo.fieldIndex(QStringLiteral("LOGO"));
    const int shown = logo.fieldIndex(QStringLiteral("MOSTRA"));
    for (int r = 0; picture >= 0 && r < logo.rowCount(); ++r) {
        // The first row whose trimmed MOSTRA is not N supplies the logo. With no MOSTRA field the
        // first row does, and with no LOGO field the loop never runs.
        if (shown >= 0 && logo.value(r, shown).toString().trimmed() == QLatin1String("N"))
            continue;
        // Binary blobs arrive one character per byte.
        header.logo = QImage::fromData(logo.value(r, picture).toString().toLatin1());
        // The loop stops at the first candidate even when its bytes do not decode. The logo then
        // stays null and the header prints no picture.
        break;
    }
    return header;
}

std::unique_ptr<PagedReport> buildRelationshipReport(const RelationshipReportHeader &header,
                                                     const RelationshipTable &table)
{
    const RelationshipPage page = table.definition().page;
    const QString title = page == RelationshipPage::Despesa ? QStringLiteral("Relacionamento das Tabelas [Despesa]")
                                                            : QStringLiteral("Relacionamento das Tabelas [Receita]");
    const QVector<Column> columns = columnsFor(page);

    const bool proposals = table.hasProposals();
    const bool weakProposals = table.weakProposalCount() > 0;

    auto report = std::make_unique<PagedReport>(title);
    report->setMargins(Margin);
    // Everything the callback needs is captured by value, so it can be called for each page after
    // this function and the caller's header are gone.
    report->setHeader(38, [header, title, columns, proposals, weakProposals](QPainter &painter, const QRectF &area,
                                                                             int page, int pageCount) {
        paintHeader(painter, area, header, title, columns, proposals, weakProposals, page, pageCount);
    });

    QTextDocument &body = report->body();
    body.setDefaultFont(printerFont(8, false, false));
    QTextCursor cursor(&body);
    // One edit block: the body is laid out once, not after every cell.
    cursor.beginEditBlock();
    QTextTableFormat format;
    format.setBorder(0);
    format.setCellSpacing(0);
    format.setCellPadding(0);
    // The table's left margin puts its first column at columns[0].left, and the widths continue
    // from there. For Despesa the widths are 27.2 mm, 34.9 mm and 110 mm, each times BodyMm.
    format.setLeftMargin(columns[0].left * BodyMm);
    QVector<QTextLength> widths;
    for (int c = 0; c < columns.size(); ++c) {
        const qreal right = c + 1 < columns.size() ? columns[c + 1].left : columns[c].left + DescriptionWidth;
        widths << QTextLength(QTextLength::FixedLength, (right - columns[c].left) * BodyMm);
    }
    format.setColumnWidthConstraints(widths);

    const int rows = table.rowCount();
    // At least one row is inserted, so an empty relationship table prints one blank line under the
    // headings.
    QTextTable *grid = cursor.insertTable(qMax(rows, 1), int(columns.size()), format);
    QVector<int> fields;
    for (const Column &c : columns)
        fields << table.table().requireField(c.field);
    QTextBlockFormat line;
    // Every cell paragraph gets a fixed 5 mm line height and non-breakable lines, so rows keep an
    // even pitch down the page.
    line.setLineHeight(5 * BodyMm, QTextBlockFormat::FixedHeight);
    line.setNonBreakableLines(true);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < fields.size(); ++c) {
            QTextCursor cell = grid->cellAt(r, c).firstCursorPosition();
            cell.setBlockFormat(line);
            QString text = table.table().value(r, fields[c]).toString();
            // Only the code column is marked: " **" for a weak proposal and " *" for any other
            // proposal, matching the header legends.
            if (c == 0 && table.isProposal(r))
                text += table.isWeakProposal(r) ? WeakProposalMark : ProposalMark;
            cell.insertText(text);
        }
    }
    cursor.endEditBlock();
    return report;
}
