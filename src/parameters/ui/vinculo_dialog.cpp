/*
 * Lets the user mark which funding groups to store as the choice. Each show reloads the group list
 * into m_entries and into the list widget in the same order, so item i stands for entry i. It then
 * checks the items the stored choice names. Saving turns the marks back into text with choiceOf;
 * clearing sets the stored value to NULL at once. Both handlers run through userAction.
 */
#include "vinculo_dialog.h"

#include "app/keyboard_access.h"
#include "app/message_service.h"
#include "app/user_action.h"
#include "parameters/funding_groups.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// CustomizeWindowHint drops the default title-bar buttons, leaving only the title and the close
// button.
TFrmVinculo::TFrmVinculo(FbConnection &conexao, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_conexao(conexao)
{
    setObjectName(QStringLiteral("FrmVinculo"));
    setWindowTitle(QStringLiteral("DESPESAS CUSTEADAS C/ RECURSO VINCULADO/"));
    resize(520, 470);

    auto *column = new QVBoxLayout(this);
    // No top or side margin, so the teal title label spans the window's full width.
    column->setContentsMargins(0, 0, 0, 10);
    auto *title = new QLabel(QStringLiteral("GRUPO DE VINCULOS"), this);
    title->setObjectName(QStringLiteral("lblTituloBarra"));
    title->setStyleSheet(QStringLiteral("QLabel { background: #008080; color: white; font-weight: bold;"
                                        " font-size: 13pt; padding: 8px 12px; }"));
    column->addWidget(title);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 6, 12, 0);
    body->setSpacing(6);
    auto *heading = new QLabel(
        QStringLiteral("Selecione os Grupos de Vinculos que deseja Utilizar para a geração do Arquivo:"), this);
    heading->setWordWrap(true);
    body->addWidget(heading);
    auto *bold = new QLabel(QStringLiteral("DESPESAS CUSTEADAS C/ RECURSO VINCULADO."), this);
    bold->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    body->addWidget(bold);
    CheckVINCULO = new QListWidget(this);
    CheckVINCULO->setObjectName(QStringLiteral("CheckVINCULO"));
    body->addWidget(CheckVINCULO, 1);
    // The note's line breaks are single carriage returns.
    lblNota = new QLabel(QStringLiteral("Por padrão o sistema vai usar todos os VINCULOS que começarem  com 2 (dois)\r"
                                        "mesmo se não escolher nenhum vinculo acima.\r\rSe escolher algum o sistema "
                                        "ignora o critério citado acima e adota os vinculos selecionados.")
                              .replace(QLatin1Char('\r'), QLatin1Char('\n')),
                          this);
    lblNota->setObjectName(QStringLiteral("lblNota"));
    lblNota->setWordWrap(true);
    lblNota->setStyleSheet(QStringLiteral("QLabel { color: blue; }"));
    body->addWidget(lblNota);
    column->addLayout(body, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 4, 12, 0);
    Button1 = new QPushButton(QStringLiteral("Apagar Itens Selecionados"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Only "&Salvar" is the default button; the other buttons do not take Enter as auto-default
    // buttons.
    Button1->setAutoDefault(false);
    btnOk = new QPushButton(QStringLiteral("&Salvar"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("&Cancela"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    buttons->addWidget(Button1);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(BitBtn1);
    column->addLayout(buttons);

    // Enter on "&Cancela" cancels, as on any focused button.
    enterPressesFocusedButton(this);
    connect(btnOk, &QPushButton::clicked, this, [this] { userAction([this] { btnOkClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, [this] { userAction([this] { Button1Click(); }); });
}

void TFrmVinculo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs after the base event on every show, so reopening the dialog reloads the list and its
    // marks from the database.
    userAction([this] { FormShow(); });
}

void TFrmVinculo::FormShow()
{
    // Cleared first so that a repeated show does not append a second copy of the list.
    CheckVINCULO->clear();
    m_entries = fundingGroupEntries(m_conexao);
    for (const QString &entry : m_entries) {
        auto *item = new QListWidgetItem(entry, CheckVINCULO);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // checked has one flag per entry, in the same order as the items just created, so item(i)
    // exists for every i.
    const QVector<bool> checked = checkedByChoice(m_entries, storedFundingChoice(m_conexao));
    for (int i = 0; i < checked.size(); ++i)
        if (checked[i])
            CheckVINCULO->item(i)->setCheckState(Qt::Checked);
}

// One flag per item in list order, matching m_entries because FormShow made one item per entry.
QVector<bool> TFrmVinculo::marks() const
{
    QVector<bool> checked;
    for (int i = 0; i < CheckVINCULO->count(); ++i)
        checked << (CheckVINCULO->item(i)->checkState() == Qt::Checked);
    return checked;
}

void TFrmVinculo::btnOkClick()
{
    // With nothing checked, choiceOf gives empty text and storeFundingChoice stores nothing. The
    // earlier choice then stays, while the success message still appears.
    storeFundingChoice(m_conexao, choiceOf(m_entries, marks()));
    showMessage(this, QApplication::applicationName(), QStringLiteral("Parâmetros Salvos Com Sucesso!"),
                MessageIcon::None);
    accept();
}

void TFrmVinculo::Button1Click()
{
    // Clears the database value at once and unchecks every item; the dialog stays open.
    clearFundingChoice(m_conexao);
    for (int i = 0; i < CheckVINCULO->count(); ++i)
        CheckVINCULO->item(i)->setCheckState(Qt::Unchecked);
}
