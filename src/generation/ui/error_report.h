#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class MemTable;
class PagedReport;

// The page header of the error report, as read from the client record.
struct ErrorReportHeader {
    QString clientName;   // CLNT1, printed bold
    QString address;      // ENDERE
    QString taxNumber;    // CGC
    QString exercise;     // "Exercício: " + MEXER

    // From the first row of "SELECT * FROM CADCLI" (fields as display text);
    // empty texts when the table has no row.
    static ErrorReportHeader fromCliente(const MemTable &cadcli);
};

// Title printed in the page header of the error report.
QString errorReportTitle();
// The header's text lines of a page, top to bottom: name, address, the CGC
// line, the exercise, the title and "Página n de m".
QStringList errorReportHeaderLines(const ErrorReportHeader &header, int page, int pageCount);

// The error report (Relatorio of the error window): A4, the header on every
// page, and the text in Courier New 10 wrapping at any character.
std::unique_ptr<PagedReport> buildErrorReport(const ErrorReportHeader &header, const QString &text);
