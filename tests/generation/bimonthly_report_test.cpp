/*
 * Checks the bimonthly report built from three import tables: its section titles, each table's
 * headings, rows and sum line in Brazilian number format, and its page setup. Rows are added to
 * in-memory tables with addRow. buildBimonthlyReport turns the three tables into a paged report.
 * ReportText reduces the report body to its paragraphs and the cell texts of each table, which the
 * test compares. A second test fills enough rows to run past one page and checks the repeated
 * heading row and a rendered page image.
 */
#include "qt_printers.h"
#include "report_text.h"

#include "generation/ui/bimonthly_report.h"
#include "generation/output/import_tables.h"
#include "app/paged_report.h"

#include <QTextTable>

#include <gtest/gtest.h>

namespace {

// Collects the column headings in the order the columns are given, which is the order compared
// against each report table's first line.
QStringList headings(const QVector<ReportColumn> &columns)
{
    QStringList out;
    for (const ReportColumn &c : columns)
        out << c.heading;
    return out;
}

// A row with the given fields set and every other value unset.
void addRow(MemTable &table, const QList<QPair<QString, QVariant>> &values)
{
    // appendRow gives the new record's index. Each named field is then looked up with
    // requireField, so any field left out of values stays unset.
    const int record = table.appendRow();
    for (const auto &[field, value] : values)
        table.setRecordValue(record, table.requireField(field), value);
}

TEST(BimonthlyReport, SubReportsWithLinesAndSums)
{
    MemTable receita(importFields(Section::Receita));
    // TIPO and VALOR7 show in no column of the report. VALOR1, VALOR11, VALOR12, VALOR2, VALOR3,
    // VALOR4 and VALOR5 fill columns (a), (b), (c), (g), (m), (n) and (o), as the expected first
    // row shows.
    addRow(receita, {{"TIPO", "1"}, {"CODIGO", "1112020000"}, {"VALOR1", 850000.0}, {"VALOR11", 2500.0},
                     {"VALOR12", 35000.0}, {"VALOR2", 850000.0}, {"VALOR3", 410500.0}, {"VALOR4", 1250.5},
                     {"VALOR5", 31520.0}, {"VALOR7", 999.0}});
    // This row sets only VALOR1 and a negative VALOR3, so its other cells stay blank. The sum line
    // still adds them: 850.000 + 1.585.200 = 2.435.200,00 and 410.500 - 522,20 = 409.977,80.
    addRow(receita, {{"TIPO", "1"}, {"CODIGO", "1721331000"}, {"VALOR1", 1585200.0}, {"VALOR3", -522.2}});
    MemTable despesa(importFields(Section::Despesa));
    // VALOR7 has no expense column; VALOR1 to VALOR5 fill the five value columns in order.
    addRow(despesa, {{"CODIGO", "3190110000"}, {"VALOR1", 2700000.0}, {"VALOR2", 2712345.67}, {"VALOR3", 1000.0},
                     {"VALOR4", 999.99}, {"VALOR5", 0.01}, {"VALOR7", 5.0}});
    const MemTable subFuncao(importFields(Section::DespesaSub));

    const auto report = buildBimonthlyReport(receita, despesa, subFuncao);
    const ReportText text(report->body());

    EXPECT_EQ(text.paragraphs, (QStringList{"RECEITA ", "DESPESA", "DESPESA POR SUBFUNÇÃO"}));
    ASSERT_EQ(text.tables.size(), 3);

    EXPECT_EQ(headings(receitaReportColumns()),
              (QStringList{"Código", "Previsão Inicial das Receitas Brutas (a)", "Outras Deduções das Receitas (b)",
                           "Renúncia (c)", "Deduções Para Formação do FUNDEB (e)",
                           "Previsão Atualizada das Receitas Brutas (g)", "Receitas Realizadas Brutas (m)",
                           "Outras Deduções das Receitas (n)", "Renúncia (o)", "Deduções Para Formação do FUNDEB (e)"}));
    // An unset value prints as an empty cell in a row but counts as zero in TOTAL, so both FUNDEB
    // columns sum to 0,00.
    EXPECT_EQ(text.tables[0], (QList<QStringList>{
                                  headings(receitaReportColumns()),
                                  {"1112020000", "850.000,00", "2.500,00", "35.000,00", "", "850.000,00",
                                   "410.500,00", "1.250,50", "31.520,00", ""},
                                  {"1721331000", "1.585.200,00", "", "", "", "", "-522,20", "", "", ""},
                                  {"TOTAL", "2.435.200,00", "2.500,00", "35.000,00", "0,00", "850.000,00",
                                   "409.977,80", "1.250,50", "31.520,00", "0,00"},
                              }));

    EXPECT_EQ(text.tables[1], (QList<QStringList>{
                                  {"CÓDIGO - CATEC", "ORC. INICIAL", "ORC. ATUAL", "EMPENHADO", "LIQUIDADO", "PAGO"},
                                  {"3190110000", "2.700.000,00", "2.712.345,67", "1.000,00", "999,99", "0,01"},
                                  {"TOTAL", "2.700.000,00", "2.712.345,67", "1.000,00", "999,99", "0,01"},
                              }));

    // An empty table still shows its headings and a sum of zeros.
    EXPECT_EQ(text.tables[2], (QList<QStringList>{
                                  {"CÓDIGO", "ORC. INICIAL", "EMPENHADO", "LIQUIDADO", "PAGO"},
                                  {"TOTAL", "0,00", "0,00", "0,00", "0,00"},
                              }));
}

TEST(BimonthlyReport, A4PortraitPagesWithHeadingsRepeated)
{
    MemTable receita(importFields(Section::Receita));
    // 300 rows make the report run past one page, which pageCount() > 1 then checks.
    for (int i = 0; i < 300; ++i)
        addRow(receita, {{"CODIGO", QString::number(1000000000 + i)}, {"VALOR1", 1.0 * i}});
    const MemTable despesa(importFields(Section::Despesa));
    const MemTable subFuncao(importFields(Section::DespesaSub));

    const auto report = buildBimonthlyReport(receita, despesa, subFuncao);
    const QPageLayout layout = report->pageLayout();
    EXPECT_EQ(layout.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(layout.orientation(), QPageLayout::Portrait);
    EXPECT_EQ(layout.margins(QPageLayout::Millimeter), QMarginsF(6.35, 6.35, 6.35, 6.35));

    EXPECT_GT(report->pageCount(), 1);
    // Every child frame of the root is one of the three tables. A header row count of 1 makes the
    // heading row repeat at the top of each page a table crosses.
    for (QTextFrame *frame : report->body().rootFrame()->childFrames())
        EXPECT_EQ(qobject_cast<QTextTable *>(frame)->format().headerRowCount(), 1);

    // The page image has A4's proportions and something printed on it.
    const QImage page = report->pageImage(report->pageCount() - 1, 72);
    // At 72 dpi, A4's 210 x 297 mm comes to 595 x 842 pixels (210 / 25.4 x 72 ≈ 595.3, 297 / 25.4
    // x 72 ≈ 841.9).
    EXPECT_EQ(page.size(), QSize(595, 842));
    // Scans a block near the top-left corner for any pixel darker than mid-grey and stops at the
    // first one it finds.
    bool inked = false;
    for (int y = 20; y < 200 && !inked; ++y)
        for (int x = 20; x < 300 && !inked; ++x)
            inked = page.pixelColor(x, y).lightness() < 128;
    EXPECT_TRUE(inked);
}

} // namespace
