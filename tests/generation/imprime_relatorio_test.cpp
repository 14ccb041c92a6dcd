/*
 * Checks the report preview window against a generated report of at least three pages. It covers
 * how the window opens, how searching moves between pages, how zoom is shown and reset, what PDF
 * export writes or throws, and what printing says when no printer is installed. The export-name
 * and window-size helpers are checked on fixed inputs and then against the real primary screen.
 * Each test builds its own report and preview, so no test depends on another's state.
 */
#include "qt_printers.h"

#include "app/imprime_relatorio.h"
#include "app/screen_fit.h"
#include "app/paged_report.h"
#include "app/message_service.h"
#include "files/atomic_file.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Three pages of numbered lines; "ALVO" stands on the last page only.
std::unique_ptr<PagedReport> threePages()
{
    auto report = std::make_unique<PagedReport>(QStringLiteral("Relatório de teste"));
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("linha %1").arg(i);
    QTextDocument &body = report->body();
    body.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    body.setPlainText(lines.join(QLatin1Char('\n')));
    // A cursor made on the body sits at its start, so each "mais" line pushes the numbered lines
    // down. pageCount is asked again after every insertion until the layout reaches three pages.
    while (report->pageCount() < 3) {
        QTextCursor(&body).insertText(QStringLiteral("mais\n"));
    }
    // ALVO is appended only after the loop, which is what keeps it on the last page.
    QTextCursor end(&body);
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("\nALVO"));
    return report;
}

TEST(ReportPreview, ContinuousPagesAtFullSize)
{
    const auto report = threePages();
    ReportPreview preview(*report);
    preview.show();
    EXPECT_EQ(preview.preview()->viewMode(), QPrintPreviewWidget::SinglePageView);
    EXPECT_EQ(preview.preview()->zoomMode(), QPrintPreviewWidget::CustomZoom);
    // Full size means a factor of exactly 1.0 in custom zoom mode, not a fit mode.
    EXPECT_DOUBLE_EQ(preview.preview()->zoomFactor(), 1.0);
    EXPECT_EQ(preview.preview()->pageCount(), report->pageCount());
    EXPECT_EQ(preview.btnExportar->text(), QStringLiteral("Exportar PDF"));
}

TEST(ReportPreview, SearchShowsThePageOfTheText)
{
    const auto report = threePages();
    ASSERT_GE(report->pageCount(), 3);
    ReportPreview preview(*report);
    preview.show();
    EXPECT_EQ(preview.currentPage(), 1);

    // Lower-case "alvo" finds the upper-case ALVO, so the search ignores case.
    EXPECT_TRUE(preview.findNext(QStringLiteral("alvo")));
    EXPECT_EQ(preview.currentPage(), report->pageCount());

    // The next search wraps round to the first occurrence.
    EXPECT_TRUE(preview.findNext(QStringLiteral("linha 1")));
    EXPECT_EQ(preview.currentPage(), 1);

    EXPECT_FALSE(preview.findNext(QStringLiteral("inexistente")));
}

// The zoom button shows the zoom in force and brings back 100 %.
TEST(ReportPreview, ZoomButtonShowsTheZoomInForce)
{
    const auto report = threePages();
    ReportPreview preview(*report);
    // Finds a tool button by its shown text and returns nullptr when none matches. The cast gives
    // the lambda's two returns one type.
    const auto button = [&preview](const char *text) {
        for (QToolButton *b : preview.findChildren<QToolButton *>())
            if (b->text() == QLatin1String(text))
                return b;
        return static_cast<QToolButton *>(nullptr);
    };
    ASSERT_NE(button("Ampliar"), nullptr);
    button("Ampliar")->click();
    // The zoom text is the factor as a rounded percentage. For example, a factor of 1.25 shows as
    // "125 %".
    const QString zoomed = QStringLiteral("%1 %").arg(qRound(preview.preview()->zoomFactor() * 100));
    EXPECT_NE(zoomed, QStringLiteral("100 %"));
    EXPECT_EQ(preview.btnZoom->text(), zoomed);
    button("Reduzir")->click();
    button("Reduzir")->click();
    EXPECT_EQ(preview.btnZoom->text(), QStringLiteral("%1 %").arg(qRound(preview.preview()->zoomFactor() * 100)));
    // Two reductions after one enlargement end below full size.
    EXPECT_LT(preview.preview()->zoomFactor(), 1.0);
    // Clicking the zoom button itself brings the factor back to exactly 1.0.
    preview.btnZoom->click();
    EXPECT_EQ(preview.btnZoom->text(), QStringLiteral("100 %"));
    EXPECT_DOUBLE_EQ(preview.preview()->zoomFactor(), 1.0);
}

TEST(ReportPreview, ExportsPdf)
{
    const auto report = threePages();
    ReportPreview preview(*report);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("relatorio.pdf"));
    preview.exportPdf(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // A page object is "/Type /Page" followed by whitespace. Requiring that next byte keeps "/Type
    // /Pages", the page tree, out of the count.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), report->pageCount())
        << "one PDF page per report page";
    EXPECT_TRUE(pdf.contains("pdfaid:part"));   // PDF/A

    try {
        // Writing under a folder that does not exist must throw FileWriteError with cause
        // FolderMissing. Reaching the next line means it did not throw.
        preview.exportPdf(dir.filePath(QStringLiteral("sem-pasta/relatorio.pdf")));
        ADD_FAILURE() << "a PDF in a missing folder was reported as written";
    } catch (const FileWriteError &e) {
        EXPECT_EQ(e.cause(), WriteCause::FolderMissing);
    }
}

TEST(ReportPreview, PrintWithoutPrinterSaysSo)
{
    // Runs only where no printer is installed. Elsewhere, clicking print would open a print
    // dialog.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    const auto report = threePages();
    ReportPreview preview(*report);
    MessageRecorder recorder;

    preview.btnImprimir->click();   // no print dialog: the test would hang on it

    // Exactly one message, which the recorder captures instead of showing.
    ASSERT_EQ(1, recorder.count());
    EXPECT_EQ(QStringLiteral("Nenhuma impressora instalada: use Exportar PDF."), recorder.last().text);
    EXPECT_EQ(QStringLiteral("Atenção"), recorder.last().caption);
}

} // namespace

namespace {

TEST(ReportPreview, ExportNameAndWindowSize)
{
    // A name without an extension gets ".pdf"; one with any extension is kept.
    EXPECT_EQ(QStringLiteral("C:/relatorios/anexo.pdf"), pdfExportPath(QStringLiteral("C:/relatorios/anexo")));
    EXPECT_EQ(QStringLiteral("/tmp/anexo.PDF"), pdfExportPath(QStringLiteral("/tmp/anexo.PDF")));
    EXPECT_EQ(QStringLiteral("/tmp/anexo.v2"), pdfExportPath(QStringLiteral("/tmp/anexo.v2")));
    // The dot in pasta.nova belongs to a folder, not to the file name, so .pdf is still added.
    EXPECT_EQ(QStringLiteral("/tmp/pasta.nova/anexo.pdf"), pdfExportPath(QStringLiteral("/tmp/pasta.nova/anexo")));

    // On a 1366 x 768 screen (less its task bar) the preview with its frame fits.
    const QRect available(0, 0, 1366, 728);
    // 1000 x 760 is too tall for 728 pixels. The width is kept and the height shrinks until it
    // plus 48 for the frame fits, so the height is at most 680.
    const QSize fitted = fittedWindowSize(QSize(1000, 760), available);
    EXPECT_EQ(1000, fitted.width());
    EXPECT_LE(fitted.height() + 48, available.height());
    // On a 1040-pixel-high screen the size needs no change.
    EXPECT_EQ(QSize(1000, 760), fittedWindowSize(QSize(1000, 760), QRect(0, 0, 1920, 1040)));

    // The preview itself, on this screen.
    const auto report = threePages();
    ReportPreview preview(*report);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(preview.height(), screen.height());
    EXPECT_LE(preview.width(), screen.width());
}

} // namespace
