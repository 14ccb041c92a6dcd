/*
 * Builds the bimonthly preview from three tables as three sub-reports, one after another, in a
 * single paged document. buildBimonthlyReport describes each sub-report as a SubReport (table,
 * static column list, widths, type size, padding) and hands it to appendSubReport. appendSubReport
 * writes a ruled title block, then a table with a heading row, one detail row per table row and a
 * TOTAL row, each cell formatted by writeCell. The cursor passes from one sub-report to the next
 * and must stand at the end of the body before each call.
 */
#include "bimonthly_report.h"

#include "generation/output/brazilian_number.h"
#include "app/paged_report.h"
#include "db/mem_table.h"
#include "history/value_columns.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {

const QString kFont = QStringLiteral("DejaVu Sans");

// Holds references, not copies: the table and column list must outlive it, as the parameters and
// static lists do inside buildBimonthlyReport.
struct SubReport {
    QString title;
    const MemTable &table;
    const QVector<ReportColumn> &columns;
    // A percentage of the table width; the other columns share the rest equally.
    qreal codePercent;   // width of the code column
    qreal fontPoints;
    qreal cellPadding;   // layout pixels
};

QTextCharFormat textFormat(qreal points, bool bold)
{
    QTextCharFormat format;
    format.setFontFamilies({kFont});
    format.setFontPointSize(points);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setForeground(Qt::black);
    return format;
}

// Codes and values never break inside; headings wrap.
void writeCell(QTextTable *table, int row, int column, const QString &text, Qt::Alignment alignment,
               const QTextCharFormat &format, const QColor &background = QColor(), bool wrap = false)
{
    QTextTableCell cell = table->cellAt(row, column);
    // The default QColor() is invalid, so detail cells keep the table's plain background and only
    // heading and total cells are tinted.
    if (background.isValid()) {
        QTextCharFormat cellFormat = cell.format();
        cellFormat.setBackground(background);
        cell.setFormat(cellFormat);
    }
    QTextCursor cursor = cell.firstCursorPosition();
    QTextBlockFormat block;
    block.setAlignment(alignment);
    // With wrap false the block's lines may not break, so a code or amount stays on one line even
    // when the column is narrow.
    block.setNonBreakableLines(!wrap);
    cursor.setBlockFormat(block);
    cursor.insertText(text, format);
}

// The cursor stands in an empty block at the end of the body.
void appendSubReport(QTextCursor &cursor, const SubReport &sub, bool first)
{
    // Title band: the title and a rule under it.
    QTextBlockFormat titleBlock;
    // Only the first sub-report starts flush at the top; each later title is pushed 70 below the
    // table before it.
    titleBlock.setTopMargin(first ? 0 : 70);
    titleBlock.setBottomMargin(18);
    // The trailing ruler draws the rule under the title across the full width.
    titleBlock.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                           QTextLength(QTextLength::PercentageLength, 100));
    cursor.setBlockFormat(titleBlock);
    cursor.insertText(sub.title, textFormat(11, true));

    const int columns = int(sub.columns.size());
    const int rows = sub.table.rowCount();
    QTextTableFormat tableFormat;
    tableFormat.setBorder(2);
    tableFormat.setBorderBrush(QColor(0x80, 0x80, 0x80));
    tableFormat.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    tableFormat.setBorderCollapse(true);
    tableFormat.setCellSpacing(0);
    tableFormat.setCellPadding(sub.cellPadding);
    // The heading row is declared as table header, so Qt repeats it at the top of each page the
    // table runs onto.
    tableFormat.setHeaderRowCount(1);
    tableFormat.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QVector<QTextLength> widths{QTextLength(QTextLength::PercentageLength, sub.codePercent)};
    // Example: RECEITA has 10 columns with 10.5 for the code, giving (100 - 10.5) / 9 ≈ 9.94 each;
    // DESPESA's 6 columns with 25 give 15 each; the subfunction's 5 columns with 24 give 19 each.
    const qreal valuePercent = (100 - sub.codePercent) / (columns - 1);
    for (int c = 1; c < columns; ++c)
        widths.append(QTextLength(QTextLength::PercentageLength, valuePercent));
    tableFormat.setColumnWidthConstraints(widths);

    // Two rows beyond the data: row 0 for the headings and the last row for TOTAL, so a table with
    // no rows still prints headings and zero totals.
    QTextTable *table = cursor.insertTable(rows + 2, columns, tableFormat);
    const QTextCharFormat heading = textFormat(sub.fontPoints, true);
    const QTextCharFormat detail = textFormat(sub.fontPoints, false);
    const QColor headingBackground(0xe4, 0xe9, 0xe9);

    // Field names are resolved to indexes once, before any row is read.
    QVector<int> fields;
    for (const ReportColumn &column : sub.columns)
        fields.append(sub.table.requireField(column.field));

    for (int c = 0; c < columns; ++c)
        writeCell(table, 0, c, sub.columns[c].heading, c == 0 ? Qt::AlignLeft : Qt::AlignHCenter, heading,
                  headingBackground, true);

    QVector<double> sums(columns, 0.0);
    for (int r = 0; r < rows; ++r) {
        // The code column is written as text and never summed, so sums[0] stays 0 and is not
        // printed.
        writeCell(table, r + 1, 0, sub.table.value(r, fields[0]).toString(), Qt::AlignLeft, detail);
        for (int c = 1; c < columns; ++c) {
            const QVariant value = sub.table.value(r, fields[c]);
            // An invalid value leaves the cell blank and adds nothing to the column's sum.
            if (!value.isValid())
                continue;   // an unset value shows an empty field
            sums[c] += value.toDouble();
            writeCell(table, r + 1, c, formatValorBR(value.toDouble()), Qt::AlignRight, detail);
        }
    }

    // The total line uses the heading's bold format and tint.
    writeCell(table, rows + 1, 0, QStringLiteral("TOTAL"), Qt::AlignLeft, heading, headingBackground);
    for (int c = 1; c < columns; ++c)
        writeCell(table, rows + 1, c, formatValorBR(sums[c]), Qt::AlignRight, heading, headingBackground);

    // insertTable leaves the cursor in the first cell; moving to the end puts the next title after
    // this table instead of inside it.
    cursor.movePosition(QTextCursor::End);
}

} // namespace

// Each column headed by the caption of the value file's column it shows (the
// comparison of two runs names the columns the same way).
const QVector<ReportColumn> &receitaReportColumns()
{
    // The lambda fixes the value file whose captions head these columns.
    const auto caption = [](const char *tag) { return bimonthlyColumnCaption(BimonthlyFile::Receita, QLatin1String(tag)); };
    // Built on the first call only; the returned reference stays valid for every later call.
    static const QVector<ReportColumn> columns{
        {QStringLiteral("Código"), QStringLiteral("CODIGO")},
        {caption("V0"), QStringLiteral("VALOR1")},
        {caption("V1"), QStringLiteral("VALOR11")},
        {caption("V2"), QStringLiteral("VALOR12")},
        {caption("V5"), QStringLiteral("VALOR13")},
        {caption("V7"), QStringLiteral("VALOR2")},
        {caption("V14"), QStringLiteral("VALOR3")},
        {caption("V15"), QStringLiteral("VALOR4")},
        {caption("V16"), QStringLiteral("VALOR5")},
        {caption("V19"), QStringLiteral("VALOR6")},
    };
    return columns;
}

const QVector<ReportColumn> &despesaReportColumns()
{
    const auto caption = [](const char *tag) { return bimonthlyColumnCaption(BimonthlyFile::Despesa, QLatin1String(tag)); };
    static const QVector<ReportColumn> columns{
        {QStringLiteral("CÓDIGO - CATEC"), QStringLiteral("CODIGO")},
        {caption("V0"), QStringLiteral("VALOR1")},
        {caption("V1"), QStringLiteral("VALOR2")},
        {caption("V2"), QStringLiteral("VALOR3")},
        {caption("V3"), QStringLiteral("VALOR4")},
        {caption("V4"), QStringLiteral("VALOR5")},
    };
    return columns;
}

const QVector<ReportColumn> &despesaSubReportColumns()
{
    const auto caption = [](const char *tag) { return bimonthlyColumnCaption(BimonthlyFile::SubFunc, QLatin1String(tag)); };
    static const QVector<ReportColumn> columns{
        {QStringLiteral("CÓDIGO"), QStringLiteral("CODIGO")},
        {caption("V0"), QStringLiteral("VALOR1")},
        {caption("V1"), QStringLiteral("VALOR2")},
        {caption("V2"), QStringLiteral("VALOR3")},
        {caption("V3"), QStringLiteral("VALOR4")},
    };
    return columns;
}

std::unique_ptr<PagedReport> buildBimonthlyReport(const MemTable &receita, const MemTable &despesa,
                                                  const MemTable &despesaSub)
{
    auto report = std::make_unique<PagedReport>(QStringLiteral("SIOPS - BIMESTRAL"));
    report->setMargins(6.35);
    QTextDocument &body = report->body();
    body.setDefaultFont(QFont(kFont, 8));

    QTextCursor cursor(&body);
    // One edit block: the body is laid out once, not after every cell.
    cursor.beginEditBlock();
    // Per sub-report: title, table, columns, code-column percent, type points, cell padding.
    const SubReport subs[] = {
        // Ten columns on a portrait page: a smaller type and tighter cells.
        {QStringLiteral("RECEITA "), receita, receitaReportColumns(), 10.5, 6, 4},
        {QStringLiteral("DESPESA"), despesa, despesaReportColumns(), 25, 8, 7},
        {QStringLiteral("DESPESA POR SUBFUNÇÃO"), despesaSub, despesaSubReportColumns(), 24, 8, 7},
    };
    // Only the first appendSubReport call gets true, so only the first title has no top margin.
    bool first = true;
    for (const SubReport &sub : subs) {
        appendSubReport(cursor, sub, first);
        first = false;
    }
    cursor.endEditBlock();
    return report;
}
