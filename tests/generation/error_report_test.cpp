/*
 * Tests the error report and the error window on one Installation shared by the whole suite. It
 * checks the header lines taken from the client record, the page count and wrapping of the report
 * body, and printing the window's edited text. The window test answers the print preview through
 * onNextModal, registered before the click that opens the preview.
 */
#include "installation.h"
#include "modal.h"
#include "qt_printers.h"

#include "generation/ui/error_report.h"
#include "generation/ui/erros_window.h"
#include "app/imprime_relatorio.h"
#include "app/paged_report.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

class ErrorReport : public ::testing::Test {
protected:
    // Built once before the suite's first test and released after its last, so all three tests
    // read the same client record.
    static void SetUpTestSuite() { s_inst = std::make_unique<Installation>(); }
    static void TearDownTestSuite() { s_inst.reset(); }
    static inline std::unique_ptr<Installation> s_inst;
};

TEST_F(ErrorReport, HeaderFromTheClientRecord)
{
    const ErrorReportHeader header = ErrorReportHeader::fromCliente(s_inst->dm->qrCliente());
    // The last two arguments are the page number and page count, which come out as "Página 1 de 3"
    // on the last line.
    EXPECT_EQ(errorReportHeaderLines(header, 1, 3),
              (QStringList{"Prefeitura Municipal de São Ambrósio", "Rua Marechal Floriano, 1200 - Centro",
                           "CGC: 87.612.345/0001-90", "Exercício: 2017", "RELATORIO DE ERROS EXPORTAÇÃO SAGRES",
                           "Página 1 de 3"}));
}

TEST_F(ErrorReport, EmptyLogGivesOnePageAndLongLinesWrapAnywhere)
{
    const ErrorReportHeader header = ErrorReportHeader::fromCliente(s_inst->dm->qrCliente());
    // Even with no text, the report has one page.
    EXPECT_EQ(buildErrorReport(header, QString())->pageCount(), 1);

    // A line without blanks breaks inside the word instead of running off the page.
    const auto report = buildErrorReport(header, QString(400, QLatin1Char('X')));
    QTextDocument &body = report->body();
    // documentSize() forces the layout; without it, the block's QTextLayout has no lines to count.
    body.documentLayout()->documentSize();   // lays the text out
    const QTextLayout *layout = body.firstBlock().layout();
    ASSERT_NE(layout, nullptr);
    EXPECT_GT(layout->lineCount(), 3);
    // One unit of slack allows for rounding of the laid-out width.
    EXPECT_LE(layout->boundingRect().width(), report->bodyWidth() + 1);
    EXPECT_TRUE(body.defaultFont().fixedPitch());
    EXPECT_EQ(body.defaultFont().pointSizeF(), 10);

    const QString manyLines = QStringLiteral("linha\n").repeated(400);
    EXPECT_GT(buildErrorReport(header, manyLines)->pageCount(), 1);
}

TEST_F(ErrorReport, WindowPrintsTheTextAsEdited)
{
    TFrmErros erros(*s_inst->dm);
    EXPECT_EQ(erros.windowTitle(), QStringLiteral("Relatório de Inconsistência"));
    EXPECT_FALSE(erros.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(erros.BitBtn1->text(), QStringLiteral("Imprimir"));
    EXPECT_EQ(erros.BitBtn2->text(), QStringLiteral("Sair"));
    EXPECT_EQ(erros.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(erros.Memo1->isReadOnly());

    erros.Memo1->setPlainText(QStringLiteral("primeira linha"));
    erros.show();
    erros.Memo1->appendPlainText(QStringLiteral("editada na janela"));

    QString printed;
    QString title;
    // Runs when the print preview opens. It copies the body text and title, then closes the
    // preview so click() returns.
    onNextModal([&](QWidget *modal) {
        auto *preview = qobject_cast<ReportPreview *>(modal);
        if (preview) {
            printed = preview->report().body().toPlainText();
            title = preview->windowTitle();
        }
        modal->close();
    });
    erros.BitBtn1->click();
    EXPECT_EQ(printed, QStringLiteral("primeira linha\neditada na janela"));
    EXPECT_EQ(title, QStringLiteral("Relatório de Inconsistência"));

    erros.BitBtn2->click();
    // The Sair button hides the window.
    EXPECT_FALSE(erros.isVisible());
}

} // namespace
