#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class Tdm;

// The error report window (FrmErros, "Relatório de Inconsistência"): the
// error log in an editable text box, printed as it stands when "Imprimir" is
// clicked.
class TFrmErros : public QDialog {
    Q_OBJECT
public:
    explicit TFrmErros(Tdm &dm, QWidget *parent = nullptr);

    QLabel *lblTitulo;
    QPlainTextEdit *Memo1;
    QPushButton *BitBtn1;   // "Imprimir"
    QPushButton *BitBtn2;   // "Sair"

    // Reads the client record into the report header and shows the report of
    // Memo1's current text in the preview.
    void BitBtn1Click();
    void BitBtn2Click() { close(); }

private:
    Tdm &m_dm;
};
