/*
 * Turns a RunComparison into a PagedReport. The report opens with a title and one line for each of
 * the two runs. Each value file then gets a heading, followed either by a single note (a problem,
 * or a file present in only one run) or by a table of changes. buildComparisonReport writes
 * everything through one cursor inside one edit block. changeTable gathers its rows first, builds
 * a five-column table, then moves the cursor past it so the next file's heading follows the table.
 * Amounts stay in cents until formatCents and formatDifference turn them into text here.
 */
#include "comparison_report.h"

#include "app/paged_report.h"
#include "files/date_time_text.h"
#include "history/run_comparison.h"
#include "history/value_columns.h"
#include "history/value_file_figures.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {

// Every run of text gets an explicit family, size, weight and black colour, so nothing is taken
// from widget or palette defaults.
QTextCharFormat textFormat(qreal points, bool bold)
{
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("DejaVu Sans")});
    format.setFontPointSize(points);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setForeground(Qt::black);
    return format;
}

// Starts a new block before inserting the text, so each call makes its own paragraph; topMargin is
// the space left above it.
void paragraph(QTextCursor &cursor, const QString &text, const QTextCharFormat &format, qreal topMargin = 0)
{
    QTextBlockFormat block;
    block.setTopMargin(topMargin);
    cursor.insertBlock(block);
    cursor.insertText(text, format);
}

// One run as id, date, user, computer and scope. An empty entity reads as "consolidado", any other
// as "entidade " followed by it.
QString describe(const HistoryEntry &e)
{
    return QStringLiteral("%1 - %2 por %3 em %4 (%5)")
        .arg(e.id, dateTimeText(e.when), e.author.user, e.author.computer,
             e.run.entity.isEmpty() ? QStringLiteral("consolidado") : QStringLiteral("entidade ") + e.run.entity);
}

// The column by what it holds, its tag beside it.
QString columnText(const QString &kind, const QString &file, const QString &tag)
{
    // For example, kind "anual", a file name containing "Receita" and tag "V1" give "Receitas
    // Realizadas [V1]"; a tag with no caption, such as "V3" there, shows alone.
    const QString caption = valueColumnCaption(kind, file, tag);
    return caption.isEmpty() ? tag : caption + QStringLiteral(" [") + tag + QLatin1Char(']');
}

// Code, column, before, after, difference; the first row holds the headings.
void changeTable(QTextCursor &cursor, const QString &kind, const FileComparison &f)
{
    // bold marks the heading row and the closing total row.
    struct Row {
        QString code, column, before, after, difference;
        bool bold = false;
    };
    QList<Row> rows{{QStringLiteral("Código"), QStringLiteral("Coluna"), QStringLiteral("Anterior"),
                     QStringLiteral("Atual"), QStringLiteral("Diferença"), true}};
    // A code that appeared has no old amount: its line total is both the new amount and the
    // difference, so 150000 shows "1.500,00" and "+1.500,00".
    for (const QString &code : f.appeared)
        rows.append({code, QStringLiteral("apareceu"), {}, formatCents(f.lineTotals.value(code)),
                     formatDifference(f.lineTotals.value(code))});
    // A disappeared code's line total was the old amount, so the difference is its negation:
    // 150000 shows "1.500,00" and "-1.500,00".
    for (const QString &code : f.disappeared)
        rows.append({code, QStringLiteral("desapareceu"), formatCents(f.lineTotals.value(code)), {},
                     formatDifference(-f.lineTotals.value(code))});
    for (const FileComparison::Change &c : f.changes)
        rows.append({c.code, columnText(kind, f.file, c.column), formatCents(c.before), formatCents(c.after), formatDifference(c.after - c.before)});
    // The total row is always added, even when no line changed.
    rows.append({QStringLiteral("Total do arquivo"), {}, formatCents(f.totalBefore), formatCents(f.totalAfter),
                 formatDifference(f.totalAfter - f.totalBefore), true});

    QTextTableFormat format;
    format.setBorder(2);
    format.setBorderBrush(QColor(0x80, 0x80, 0x80));
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(8);
    // One heading row, which QTextDocument repeats on each page the table crosses.
    format.setHeaderRowCount(1);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // The five widths add up to 100 percent, with the column caption the widest.
    format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 19),
                                      QTextLength(QTextLength::PercentageLength, 33),
                                      QTextLength(QTextLength::PercentageLength, 16),
                                      QTextLength(QTextLength::PercentageLength, 16),
                                      QTextLength(QTextLength::PercentageLength, 16)});
    QTextTable *table = cursor.insertTable(int(rows.size()), 5, format);
    for (int r = 0; r < rows.size(); ++r) {
        const Row &row = rows[r];
        const QStringList cells{row.code, row.column, row.before, row.after, row.difference};
        for (int c = 0; c < 5; ++c) {
            QTextCursor cell = table->cellAt(r, c).firstCursorPosition();
            QTextBlockFormat block;
            // Amounts align right so their commas line up; the heading row stays left.
            block.setAlignment(c >= 2 && r > 0 ? Qt::AlignRight : Qt::AlignLeft);
            // A column's caption may take two lines; codes and amounts never do.
            block.setNonBreakableLines(c != 1);
            cell.setBlockFormat(block);
            cell.insertText(cells[c], textFormat(7.5, row.bold));
        }
    }
    // insertTable leaves the cursor in the first cell. Moving to the end makes later paragraphs
    // follow the table instead of landing inside it.
    cursor.movePosition(QTextCursor::End);
}

} // namespace

std::unique_ptr<PagedReport> buildComparisonReport(const RunComparison &r)
{
    auto report = std::make_unique<PagedReport>(QStringLiteral("Comparação de Gerações do SIOPS"));
    QTextDocument &body = report->body();
    QTextCursor cursor(&body);
    // All insertions are grouped in one edit block, so the document takes them as a single change.
    cursor.beginEditBlock();
    // The title goes into the document's initial block without insertBlock, so the report starts
    // with no empty paragraph.
    cursor.insertText(QStringLiteral("Comparação de Gerações do SIOPS - %1 %2").arg(r.newer.run.kind, r.newer.run.period),
                      textFormat(12, true));
    paragraph(cursor, QStringLiteral("Anterior: ") + describe(r.older), textFormat(8.5, false), 20);
    paragraph(cursor, QStringLiteral("Atual: ") + describe(r.newer), textFormat(8.5, false));
    if (r.files.isEmpty())
        paragraph(cursor, QStringLiteral("Nenhum arquivo de valores nas duas gerações."), textFormat(9, false), 40);
    for (const FileComparison &f : r.files) {
        paragraph(cursor, QStringLiteral("Arquivo ") + f.file, textFormat(10, true), 50);
        // A problem takes precedence over every other case: such a file gets its message alone,
        // with no totals and no table.
        if (!f.problem.isEmpty())
            paragraph(cursor, f.problem, textFormat(9, false));
        else if (f.onlyBefore)
            paragraph(cursor, QStringLiteral("Só na geração anterior (total %1).").arg(formatCents(f.totalBefore)),
                      textFormat(9, false));
        else if (f.onlyAfter)
            paragraph(cursor, QStringLiteral("Só na geração atual (total %1).").arg(formatCents(f.totalAfter)),
                      textFormat(9, false));
        else {
            // A file present in both runs with no differences still gets the table, which then
            // holds only the heading row and the total row.
            if (f.appeared.isEmpty() && f.disappeared.isEmpty() && f.changes.isEmpty())
                paragraph(cursor, QStringLiteral("Sem alterações."), textFormat(9, false));
            // The table is inserted after a fresh block, not inside the heading's or note's
            // paragraph.
            cursor.insertBlock();
            // The newer run's kind picks the annual or the bimonthly captions for the column
            // names.
            changeTable(cursor, r.newer.run.kind, f);
        }
    }
    cursor.endEditBlock();
    return report;
}
