#pragma once

#include <QDialog>
#include <QPrinter>

class PagedReport;
class QLabel;
class QLineEdit;
class QPrintPreviewWidget;
class QToolButton;

// The screen preview every report of the program is shown in: pages one under
// the other at 100 %, a text search (the found text is highlighted and its
// page shown), printing, and export to PDF, the default export format.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(PagedReport &report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    PagedReport &report() const { return m_report; }
    QPrintPreviewWidget *preview() const { return m_preview; }
    // Page shown, counting from 1.
    int currentPage() const;

    // Looks for the text after the last match (case and accents as typed,
    // case ignored), wrapping to the start; shows and highlights the match.
    // Returns false, and clears the highlight, when the text is absent.
    bool findNext(const QString &text);
    // Writes the report as a PDF/A file through the atomic writer; throws
    // GeneralError (FileWriteError with the cause) when it cannot be written.
    void exportPdf(const QString &path);

    QLineEdit *edPesquisa = nullptr;
    QToolButton *btnImprimir = nullptr;
    QToolButton *btnExportar = nullptr;
    QToolButton *btnZoom = nullptr;   // the zoom in force, e.g. "125 %"

private:
    void buildToolBar(QLayout *layout);
    void printClick();
    void exportClick();
    void searchClick();
    void showPageNumber();
    void showZoom();

    PagedReport &m_report;
    QPrinter m_printer;
    QPrintPreviewWidget *m_preview = nullptr;
    QLabel *m_pageLabel = nullptr;
    QLabel *m_searchLabel = nullptr;
    int m_searchFrom = 0;
};

// ImprimeRelatorio: shows the report in the preview, modally, with the common
// preview and export settings. A report without data previews one blank page.
void ImprimeRelatorio(QWidget *parent, PagedReport &report);

// The file an export writes for the name chosen in the dialog: ".pdf" is
// added to a name without an extension, so the file opens with a double click.
QString pdfExportPath(const QString &chosen);
