#pragma once

#include <QDialog>
#include <QStringList>

class FbConnection;
class QLabel;
class QListWidget;
class QPushButton;

// The funding-source group dialog (FrmVinculo): a checkable list of the
// groups the revenue accounts use, marked from the stored choice when shown;
// "&Salvar" stores the marked groups, "Apagar Itens Selecionados" removes the
// stored choice. Statements run on the given connection, each committed at once.
class TFrmVinculo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmVinculo(FbConnection &conexao, QWidget *parent = nullptr);

    // Handlers.
    void FormShow();
    void btnOkClick();
    void Button1Click();

    QListWidget *CheckVINCULO = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *Button1 = nullptr;
    QLabel *lblNota = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QVector<bool> marks() const;

    FbConnection &m_conexao;
    QStringList m_entries;
};
