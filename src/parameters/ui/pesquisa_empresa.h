#pragma once

#include "db/mem_table.h"

#include <QDialog>

class QPushButton;
class QTableView;
class MemTableModel;
class Tdm;

// The entity search (FrmPesquisaEmpresa, "Pesquisa de Empresas"): a modal
// list of the accounting entities ordered by name. "&Ok", Enter or a double
// click accept the current row; "&Cancela" or Esc cancel. The caller reads
// EMPRESA and NOME of the current row before it destroys the window.
class TFrmPesquisaEmpresa : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPesquisaEmpresa(Tdm &dm, QWidget *parent = nullptr);
    ~TFrmPesquisaEmpresa() override;

    // Showing opens the list (FormShow); a database error is thrown from here,
    // before the window appears.
    void setVisible(bool visible) override;

    const MemTable &cdsLocEmpresa() const { return m_cdsLocEmpresa; }
    // A field of the current row as display text; empty when the list is empty.
    QString currentText(const QString &field) const;

    QTableView *gridpesquisa;
    QPushButton *btnOk;
    QPushButton *btnCancela;

private:
    void FormShow();

    Tdm &m_dm;
    MemTable m_cdsLocEmpresa;
    MemTableModel *m_model;
    bool m_opened = false;
};
