#pragma once

#include "relationship/code_lookup.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class CatalogueGridModel;

// The code lookup list (FLista, "LISTA"): one pick of a catalogue line,
// searched by code prefix at every change of the code box and by words of
// the description (case and accents ignored) on Enter or "Pesquisa". The
// caller sets Arquivo, the title panel, the code box (which searches at
// once) and the status line, shows it modally and, on OK, reads the current
// line.
//
// OK, Enter and a double click close the window only on a line the editor
// accepts: a title, a grouping line without a SIOPS code of its own, or no
// line at all is refused with a message saying why, and the window stays
// open. A search that finds nothing says so under the status line, with a
// hint to widen it.
class TFLista : public QDialog {
    Q_OBJECT
public:
    explicit TFLista(QWidget *parent = nullptr);
    ~TFLista() override;

    // Full path of the catalogue file; set before the code box.
    void setArquivo(const QString &path);
    const QString &Arquivo() const { return m_arquivo; }

    // The catalogue as last searched, in file order.
    const MemTable &cdsDados() const;
    // The current line; -1 when the grid is empty.
    int currentRow() const;
    // The text under the status line when a search finds nothing; empty otherwise.
    const QString &emptyHint() const { return m_hint; }
    QString currentText(const QString &field) const;
    // The code of the line OK accepted (never a title or a grouping); empty
    // until then.
    const QString &chosenCode() const { return m_chosen; }

    // Showing reloads the file (FormShow); the last search's terms stay.
    void setVisible(bool visible) override;

    QLabel *pNome;
    QLineEdit *edCodigo;
    QLineEdit *edPesquisa;
    QPushButton *BitPesquisar;
    QTableView *DBGrid1;
    QLabel *lblStatus;
    QToolButton *spHelp;
    QPushButton *btnOK;
    QPushButton *btncancelar;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void Search();
    void DBGrid1DblClick();
    void btnOKClick();
    // Shows why the editor would not take the line; false when it would.
    bool refuse(int row);
    void spHelpClick();
    void showLines();
    void showEmptyHint();

    QString m_arquivo;
    std::unique_ptr<CodeLookup> m_lookup;
    MemTable m_noLines;   // shown before the first search
    CatalogueGridModel *m_model;
    QString m_code;          // the terms of the last search
    QString m_description;
    QString m_status;        // the caller's status line, shown above the hint
    QString m_hint;
    QString m_chosen;
    QString m_shown;         // the status line as last set here
};
