/*
 * Builds the printable error report. fromCliente reads the header texts from the first client row,
 * and errorReportHeaderLines turns them, with the page numbers, into six lines. paintHeader draws
 * those lines at set positions inside the header area on every page, through a callback
 * buildErrorReport registers with PagedReport. The body is the given plain text in a fixed-pitch
 * font, wrapped at any character.
 */
#include "error_report.h"

#include "app/paged_report.h"
#include "db/mem_table.h"

#include <QFont>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>

namespace {

QString fieldText(const MemTable &table, const QString &name)
{
    // Reads only row 0: a missing field or a table without rows gives an empty text.
    const int field = table.fieldIndex(name);
    return field < 0 || table.rowCount() == 0 ? QString() : table.value(0, field).toString();
}

// The header is painted in layout pixels, whatever the device.
QFont headerFont(qreal points, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // Points become pixels at the layout resolution, points * LayoutDpi / 72, rounded, so the
    // header has the same size on screen and on paper.
    font.setPixelSize(qRound(points * PagedReport::LayoutDpi / 72.0));
    font.setBold(bold);
    return font;
}

QFont courierNew()
{
    QFont font(QStringLiteral("Courier New"));
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(10);
    return font;
}

void paintHeader(QPainter &painter, const QRectF &area, const ErrorReportHeader &header, int page, int pageCount)
{
    const QStringList lines = errorReportHeaderLines(header, page, pageCount);
    const qreal lineHeight = area.height() / 7.5;
    painter.setPen(Qt::black);

    painter.setFont(headerFont(12, true));
    painter.drawText(QRectF(area.left(), area.top(), area.width(), lineHeight * 1.2), Qt::AlignLeft | Qt::AlignVCenter,
                     lines[0]);
    painter.setFont(headerFont(9, false));
    // The indexes rely on errorReportHeaderLines returning its six lines in the documented order.
    for (int i = 1; i <= 3; ++i)
        painter.drawText(QRectF(area.left(), area.top() + lineHeight * (i + 0.2), area.width(), lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, lines[i]);

    const qreal titleTop = area.top() + lineHeight * 4.6;
    painter.setFont(headerFont(11, true));
    painter.drawText(QRectF(area.left(), titleTop, area.width(), lineHeight * 1.3), Qt::AlignHCenter | Qt::AlignVCenter,
                     lines[4]);
    painter.setFont(headerFont(8, false));
    // The page number shares the top band with the name, right-aligned against it.
    painter.drawText(QRectF(area.left(), area.top(), area.width(), lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                     lines[5]);

    const qreal ruleY = area.bottom() - lineHeight * 0.6;
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(QPointF(area.left(), ruleY), QPointF(area.right(), ruleY));
}

} // namespace

ErrorReportHeader ErrorReportHeader::fromCliente(const MemTable &cadcli)
{
    ErrorReportHeader header;
    // The prefix is added even when MEXER is empty or absent.
    header.exercise = QStringLiteral("Exercício: ") + fieldText(cadcli, QStringLiteral("MEXER"));
    header.clientName = fieldText(cadcli, QStringLiteral("CLNT1"));
    header.address = fieldText(cadcli, QStringLiteral("ENDERE"));
    header.taxNumber = fieldText(cadcli, QStringLiteral("CGC"));
    return header;
}

QString errorReportTitle()
{
    return QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES");
}

QStringList errorReportHeaderLines(const ErrorReportHeader &header, int page, int pageCount)
{
    return {header.clientName,
            header.address,
            QStringLiteral("CGC: ") + header.taxNumber,
            header.exercise,
            errorReportTitle(),
            QStringLiteral("Página %1 de %2").arg(page).arg(pageCount)};
}

std::unique_ptr<PagedReport> buildErrorReport(const ErrorReportHeader &header, const QString &text)
{
    auto report = std::make_unique<PagedReport>(QStringLiteral("Relatório de Inconsistência"));
    report->setMargins(10);
    // The lambda captures header by value, so each page's painting uses its own copy after the
    // caller's header is gone.
    report->setHeader(34, [header](QPainter &painter, const QRectF &area, int page, int pageCount) {
        paintHeader(painter, area, header, page, pageCount);
    });
    QTextDocument &body = report->body();
    QTextOption option = body.defaultTextOption();
    // WrapAnywhere breaks long lines that have no spaces, so no line runs past the page edge.
    option.setWrapMode(QTextOption::WrapAnywhere);
    body.setDefaultTextOption(option);
    body.setDefaultFont(courierNew());
    body.setPlainText(text);
    return report;
}
