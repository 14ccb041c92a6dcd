#pragma once

#include <QString>
#include <QVector>

#include <memory>

class MemTable;
class PagedReport;

// A column of a sub-report: heading over the values of one field.
struct ReportColumn {
    QString heading;
    QString field;
};

// Columns of the three sub-reports, left to right: the code, then the values.
const QVector<ReportColumn> &receitaReportColumns();
const QVector<ReportColumn> &despesaReportColumns();
const QVector<ReportColumn> &despesaSubReportColumns();

// The preview report of a bimonthly run (Relatorio), A4 portrait with margins
// of 6.35 mm: the sub-reports "RECEITA ", "DESPESA" and "DESPESA POR
// SUBFUNÇÃO", each a title, a rule and a table with the column headings, one
// line per table row in the table's order and a last line "TOTAL" with the
// sum of every value column. Values read "#,0.00;-#,0.00" in the Brazilian
// way; an unset value is blank in its line and counts as 0 in the sum.
std::unique_ptr<PagedReport> buildBimonthlyReport(const MemTable &receita, const MemTable &despesa,
                                                  const MemTable &despesaSub);
