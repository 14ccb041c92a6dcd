// report_bench: the preview report of a bimonthly run for import tables of
// growing size: time to build and lay out the document, the page count, and
// the time to paint every page into a PDF. The report must stay close to
// linear in the number of rows (a table laid out after every cell is not).

#include "generation/ui/bimonthly_report.h"
#include "generation/output/import_tables.h"
#include "app/paged_report.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QPdfWriter>

#include <cstdio>

namespace {

MemTable filled(Section section, int rows)
{
    MemTable table(importFields(section));
    for (int r = 0; r < rows; ++r) {
        const int record = table.appendRow();
        table.setRecordValue(record, table.requireField(QStringLiteral("CODIGO")), QString::number(1000000000 + r));
        for (int f = 0; f < table.fieldCount(); ++f)
            if (table.fields()[f].type == FieldType::Float)
                table.setRecordValue(record, f, 1234567.89 * (r % 7) - 3.5 * f);
    }
    return table;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::printf("%8s %12s %8s %12s\n", "linhas", "montagem ms", "paginas", "pdf ms");
    for (int rows : {50, 200, 800, 3200}) {
        const MemTable receita = filled(Section::Receita, rows);
        const MemTable despesa = filled(Section::Despesa, rows / 4);
        const MemTable subFuncao = filled(Section::DespesaSub, rows / 8);

        QElapsedTimer clock;
        clock.start();
        const auto report = buildBimonthlyReport(receita, despesa, subFuncao);
        const int pages = report->pageCount();
        const qint64 build = clock.elapsed();

        clock.restart();
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        QPdfWriter writer(&pdf);
        report->print(&writer);
        const qint64 paint = clock.elapsed();
        std::printf("%8d %12lld %8d %12lld\n", rows + rows / 4 + rows / 8, build, pages, paint);
    }
    return 0;
}
