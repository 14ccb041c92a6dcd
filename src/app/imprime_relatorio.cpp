/*
 * Shows a PagedReport in a modal dialog built around a QPrintPreviewWidget, with a toolbar for
 * printing, PDF export, zoom, page moves and text search. The preview widget asks for its pages
 * through paintRequested, which the constructor routes to PagedReport::print, so each
 * updatePreview() redraws the report as it stands, search highlight included. The search position
 * is m_searchFrom, a character position in the report body that findNext advances and the search
 * field's textChanged resets. The highlight lives in the report, so it is cleared before printing
 * or exporting and again when the dialog is destroyed. The report is held by reference and must
 * outlive the dialog.
 */
#include "imprime_relatorio.h"

#include "paged_report.h"
#include "app/message_service.h"
#include "app/keyboard_access.h"
#include "app/pictures.h"
#include "app/screen_fit.h"
#include "files/atomic_file.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QStyle>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Creates a text-beside-icon button owned by the bar and appends it there; the caller connects its
// click.
QToolButton *toolButton(QToolBar *bar, const QString &text, const QIcon &icon)
{
    auto *button = new QToolButton(bar);
    button->setText(text);
    button->setIcon(icon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

// Default file name offered by the save dialog: slashes of either kind become '-' so the title
// cannot be read as folders, e.g. " Receita 1/2 " gives "Receita 1-2.pdf"; a blank title gives
// "Relatorio.pdf".
QString pdfFileName(const QString &title)
{
    QString name = title.trimmed();
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.replace(QLatin1Char('\\'), QLatin1Char('-'));
    return (name.isEmpty() ? QStringLiteral("Relatorio") : name) + QStringLiteral(".pdf");
}

} // namespace

// Only a name with no suffix at all is changed: "saida" becomes "saida.pdf", while "saida.txt" and
// "saida.pdf" are kept as chosen.
QString pdfExportPath(const QString &chosen)
{
    return QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".pdf") : chosen;
}

ReportPreview::ReportPreview(PagedReport &report, QWidget *parent)
    : QDialog(parent), m_report(report), m_printer(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("frmVisualizar"));
    setWindowTitle(report.title().isEmpty() ? QStringLiteral("Visualizar Impressão") : report.title());
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    // The printer takes the report's page layout before the preview widget is created on it, so
    // the preview paginates on the report's A4 page and margins.
    m_printer.setPageLayout(report.pageLayout());
    m_printer.setDocName(report.title());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildToolBar(column);

    m_preview = new QPrintPreviewWidget(&m_printer, this);
    m_preview->setObjectName(QStringLiteral("ppViewer"));
    // Pages one under the other, at their real size.
    m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_preview->setZoomFactor(1.0);
    // Every preview refresh repaints the whole report onto the printer the widget supplies; the
    // report sets that device's page layout again itself.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        m_report.print(printer);
    });
    // previewChanged also fires after the first layout, which fills the page label without a
    // separate call.
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::showPageNumber);
    column->addWidget(m_preview, 1);

    resizeToFit(this, QSize(1000, 760));
}

// The highlight is stored in the report, which outlives this dialog; clearing it keeps later
// prints of the same report free of the search mark.
ReportPreview::~ReportPreview()
{
    m_report.setHighlight(QTextCursor());
}

// Widgets are added in reading order; the public button and field pointers are set here, so they
// stay null until the constructor has run this.
void ReportPreview::buildToolBar(QLayout *layout)
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ppToolBar"));
    bar->setIconSize(QSize(20, 20));

    btnImprimir = toolButton(bar, QStringLiteral("Imprimir"), pictures::glyph(pictures::Glyph::Print, 20));
    connect(btnImprimir, &QToolButton::clicked, this, &ReportPreview::printClick);
    btnExportar = toolButton(bar, QStringLiteral("Exportar PDF"), pictures::glyph(pictures::Glyph::Export, 20));
    connect(btnExportar, &QToolButton::clicked, this, &ReportPreview::exportClick);
    bar->addSeparator();

    auto *zoomOut = toolButton(bar, QStringLiteral("Reduzir"), style()->standardIcon(QStyle::SP_ArrowDown));
    // Zoom steps come from the preview widget itself; showZoom is called after each change because
    // the widget emits nothing the zoom button listens to.
    connect(zoomOut, &QToolButton::clicked, this, [this] {
        m_preview->zoomOut();
        showZoom();
    });
    // Shows the zoom in force; a click goes back to 100 %.
    btnZoom = toolButton(bar, QStringLiteral("100 %"), QIcon());
    btnZoom->setObjectName(QStringLiteral("btnZoom"));
    btnZoom->setToolTip(QStringLiteral("Voltar a 100 %"));
    // Going back to 100 % needs custom zoom mode again, since only in that mode does the zoom
    // factor decide the page size.
    connect(btnZoom, &QToolButton::clicked, this, [this] {
        m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        m_preview->setZoomFactor(1.0);
        showZoom();
    });
    auto *zoomIn = toolButton(bar, QStringLiteral("Ampliar"), style()->standardIcon(QStyle::SP_ArrowUp));
    connect(zoomIn, &QToolButton::clicked, this, [this] {
        m_preview->zoomIn();
        showZoom();
    });
    bar->addSeparator();

    auto *first = toolButton(bar, QString(), style()->standardIcon(QStyle::SP_MediaSkipBackward));
    setPictureHint(first, QStringLiteral("Primeira página"));
    connect(first, &QToolButton::clicked, this, [this] { m_preview->setCurrentPage(1); showPageNumber(); });
    auto *previous = toolButton(bar, QString(), style()->standardIcon(QStyle::SP_MediaSeekBackward));
    setPictureHint(previous, QStringLiteral("Página anterior"));
    connect(previous, &QToolButton::clicked, this, [this] {
        m_preview->setCurrentPage(currentPage() - 1);
        showPageNumber();
    });
    // The minimum width leaves room for the page text, e.g. "Página 12 de 140".
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setMinimumWidth(110);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_pageLabel);
    auto *next = toolButton(bar, QString(), style()->standardIcon(QStyle::SP_MediaSeekForward));
    setPictureHint(next, QStringLiteral("Próxima página"));
    connect(next, &QToolButton::clicked, this, [this] {
        m_preview->setCurrentPage(currentPage() + 1);
        showPageNumber();
    });
    auto *last = toolButton(bar, QString(), style()->standardIcon(QStyle::SP_MediaSkipForward));
    setPictureHint(last, QStringLiteral("Última página"));
    connect(last, &QToolButton::clicked, this, [this] {
        m_preview->setCurrentPage(m_preview->pageCount());
        showPageNumber();
    });
    bar->addSeparator();

    bar->addWidget(new QLabel(QStringLiteral(" Pesquisar: "), bar));
    edPesquisa = new QLineEdit(bar);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    edPesquisa->setMaximumWidth(200);
    edPesquisa->setClearButtonEnabled(true);
    bar->addWidget(edPesquisa);
    connect(edPesquisa, &QLineEdit::returnPressed, this, &ReportPreview::searchClick);
    // Any edit of the search text makes the next search start at the beginning of the body instead
    // of after the previous match.
    connect(edPesquisa, &QLineEdit::textChanged, this, [this] { m_searchFrom = 0; });
    auto *find = toolButton(bar, QStringLiteral("Localizar"), pictures::glyph(pictures::Glyph::Search, 20));
    connect(find, &QToolButton::clicked, this, &ReportPreview::searchClick);
    m_searchLabel = new QLabel(bar);
    bar->addWidget(m_searchLabel);

    layout->addWidget(bar);
}

int ReportPreview::currentPage() const
{
    return m_preview->currentPage();
}

// Both numbers count from 1, e.g. "Página 3 de 12".
void ReportPreview::showPageNumber()
{
    m_pageLabel->setText(QStringLiteral("Página %1 de %2").arg(currentPage()).arg(m_preview->pageCount()));
}

// Searches the report body from m_searchFrom and, on a match, stores its end so the next call
// continues after it. Example with body "abc abc" and text "abc": the first call selects 0-3 and
// stores 3, the second selects 4-7 and stores 7, the third finds nothing from 7, retries from 0
// and selects 0-3 again.
bool ReportPreview::findNext(const QString &text)
{
    const QTextDocument &body = m_report.body();
    QTextCursor found = body.find(text, m_searchFrom);
    // The second search runs only when the first did not already start at 0, where it would find
    // nothing new.
    if (found.isNull() && m_searchFrom > 0)
        found = body.find(text, 0);
    if (found.isNull()) {
        m_report.setHighlight(QTextCursor());
        m_searchFrom = 0;
        // Repainting is needed here too, so the highlight of an earlier match disappears from the
        // screen.
        m_preview->updatePreview();
        return false;
    }
    m_searchFrom = found.selectionEnd();
    m_report.setHighlight(found);
    m_preview->updatePreview();
    // pageOfPosition counts pages from 0, while the preview widget counts from 1.
    m_preview->setCurrentPage(m_report.pageOfPosition(found.selectionStart()) + 1);
    showPageNumber();
    return true;
}

void ReportPreview::showZoom()
{
    // The factor is shown rounded to whole percent, e.g. 1.25 shows "125 %".
    btnZoom->setText(QStringLiteral("%1 %").arg(qRound(m_preview->zoomFactor() * 100)));
}

// An empty field does nothing and leaves the previous message in place; a match clears the
// message.
void ReportPreview::searchClick()
{
    const QString text = edPesquisa->text();
    if (text.isEmpty())
        return;
    m_searchLabel->setText(findNext(text) ? QString() : QStringLiteral(" Texto não encontrado."));
}

void ReportPreview::exportPdf(const QString &path)
{
    // Built in memory, so the file is written whole by the one writer or not at all.
    QBuffer pdf;
    // The PDF is built in memory and handed to writeFileAtomically only after the writer has
    // finished.
    pdf.open(QIODevice::ReadWrite);
    {
        // The inner block ends the writer's life before the buffer's bytes are read below.
        QPdfWriter writer(&pdf);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        // At 600 dpi, print() scales the 300-dpi layout by 600 / 300 = 2.
        writer.setResolution(600);
        writer.setTitle(m_report.title());
        writer.setCreator(QStringLiteral("Gerador de Arquivos - SIOPS"));
        // Without this, the current search match would be painted into the exported file.
        m_report.setHighlight(QTextCursor());
        if (!m_report.print(&writer))
            throw GeneralError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(QDir::toNativeSeparators(path)));
    }
    writeFileAtomically(path, pdf.data());
}

// The dialog edits m_printer (printer, copies, page range) before the report is printed on it.
void ReportPreview::printClick()
{
    // Without a printer Qt's dialog would print to nowhere, silently.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        showAtencao(this, QStringLiteral("Nenhuma impressora instalada: use Exportar PDF."));
        return;
    }
    QPrintDialog dialog(&m_printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_report.setHighlight(QTextCursor());
    // print() sets the printer's page layout back to the report's, whatever was chosen in the
    // dialog.
    m_report.print(&m_printer);
    // The highlight was just cleared, so the preview is redrawn without the search mark.
    m_preview->updatePreview();
}

void ReportPreview::exportClick()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The dialog proposes the user's Documents folder and a name taken from the report title.
    const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar PDF"),
                                                        QDir(folder).filePath(pdfFileName(m_report.title())),
                                                        QStringLiteral("Arquivos PDF (*.pdf)"));
    // An empty name means the dialog was cancelled.
    if (chosen.isEmpty())
        return;
    const QString path = pdfExportPath(chosen);
    try {
        exportPdf(path);
    } catch (const GeneralError &e) {
        showAtencao(this, e.text());
        return;
    }
    // The "\r" becomes a line break on screen through messageScreenText.
    showAtencao(this, QStringLiteral("Arquivo PDF gravado em:\r%1").arg(QDir::toNativeSeparators(path)));
}

// exec() blocks until the dialog closes; the dialog's destructor then clears any search highlight
// left in the report.
void ImprimeRelatorio(QWidget *parent, PagedReport &report)
{
    ReportPreview preview(report, parent);
    preview.exec();
}
