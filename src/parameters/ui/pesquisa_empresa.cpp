/*
 * Lists the accounting entities in a grid for the user to pick one. The grid's model reads
 * m_cdsLocEmpresa, which stays empty until the first show. At that point setVisible calls FormShow
 * to load the table, size the columns and select the first row. A selection-model signal moves the
 * arrow in the vertical header with the current row, and currentText reads that row's fields from
 * the table.
 */
#include "pesquisa_empresa.h"

#include "entity_grid_delegate.h"

#include "app/keyboard_access.h"
#include "db/data_module.h"
#include "db/mem_table_model.h"
#include "parameters/entity_list.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The grid's indicator column marks the current row; the other rows show
// nothing there.
class EntityListModel : public MemTableModel {
public:
    using MemTableModel::MemTableModel;

    // Refreshes only the two affected header sections: the previous row, when it still lies within
    // the table, and the new one. A new row of -1 means no current row and refreshes none.
    void setCurrentRow(int row)
    {
        const int previous = m_currentRow;
        m_currentRow = row;
        if (previous >= 0 && previous < rowCount())
            emit headerDataChanged(Qt::Vertical, previous, previous);
        if (row >= 0)
            emit headerDataChanged(Qt::Vertical, row, row);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The vertical header shows only the arrow at the current row; numbering and every other
        // role are suppressed.
        if (orientation == Qt::Vertical) {
            if (role == Qt::DisplayRole)
                return section == m_currentRow ? QVariant(QStringLiteral("▶")) : QVariant(QString());
            return {};
        }
        return MemTableModel::headerData(section, orientation, role);
    }

private:
    int m_currentRow = -1;
};

} // namespace

TFrmPesquisaEmpresa::TFrmPesquisaEmpresa(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmPesquisaEmpresa"));
    setWindowTitle(QStringLiteral("Pesquisa de Empresas"));
    resize(560, 380);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);

    // The model is given the table's address, so what FormShow loads into the member is what the
    // grid then shows.
    m_model = new EntityListModel(&m_cdsLocEmpresa, this);
    gridpesquisa = new QTableView(this);
    gridpesquisa->setObjectName(QStringLiteral("gridpesquisa"));
    gridpesquisa->setModel(m_model);
    gridpesquisa->setItemDelegate(new EntityGridDelegate(gridpesquisa));
    gridpesquisa->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridpesquisa->setSelectionMode(QAbstractItemView::SingleSelection);
    gridpesquisa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The delegate paints the parity colours itself.
    gridpesquisa->setAlternatingRowColors(false);
    gridpesquisa->setShowGrid(true);
    gridpesquisa->setGridStyle(Qt::SolidLine);
    gridpesquisa->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    gridpesquisa->horizontalHeader()->setHighlightSections(false);
    gridpesquisa->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    gridpesquisa->verticalHeader()->setDefaultSectionSize(20);
    // Just wide enough for the current-row arrow.
    gridpesquisa->verticalHeader()->setFixedWidth(16);
    gridpesquisa->verticalHeader()->setHighlightSections(false);
    gridpesquisa->setStyleSheet(QStringLiteral(
        "QTableView { background: #efefe6; gridline-color: #c8c8bc; }"
        "QHeaderView::section { color: white; font-weight: bold; border: none;"
        " border-right: 1px solid #6aa; border-bottom: 1px solid #055;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2a8f8f, stop:1 #005f5f);"
        " padding: 2px 4px; }"
        "QTableCornerButton::section { background: #005f5f; border: none; }"));
    column->addWidget(gridpesquisa, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnOk->setMinimumWidth(90);
    btnCancela = new QPushButton(QStringLiteral("&Cancela"), this);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    btnCancela->setAutoDefault(false);
    btnCancela->setMinimumWidth(90);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancela);
    column->addLayout(buttons);

    // Enter on "&Cancela" cancels, as on any focused button.
    enterPressesFocusedButton(this);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    // The cast holds because m_model was created as an EntityListModel above.
    auto *model = static_cast<EntityListModel *>(m_model);
    connect(gridpesquisa->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [model](const QModelIndex &current) { model->setCurrentRow(current.row()); });
    // A double click outside any cell gives an invalid index and is ignored.
    connect(gridpesquisa, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            accept();
    });
}

// The list is closed with the window; the grid must not read it afterwards.
TFrmPesquisaEmpresa::~TFrmPesquisaEmpresa()
{
    // Members are destroyed before the QWidget base deletes the child model and grid, so without
    // this they could reach the destroyed table.
    m_model->setTable(nullptr);
}

void TFrmPesquisaEmpresa::setVisible(bool visible)
{
    // The list loads only on the first show. m_opened is set only after loading succeeds, so a
    // failed load is tried again on the next show.
    if (visible && !m_opened)
        FormShow();
    QDialog::setVisible(visible);
}

void TFrmPesquisaEmpresa::FormShow()
{
    m_cdsLocEmpresa = loadEntityList(m_dm.Conexao());
    m_opened = true;
    m_model->reload();

    // Only CODAUDESP is hidden; when that field is absent, fieldIndex gives a negative index and
    // every column shows.
    const int codaudesp = m_cdsLocEmpresa.fieldIndex(QStringLiteral("CODAUDESP"));
    for (int c = 0; c < m_model->columnCount(); ++c)
        gridpesquisa->setColumnHidden(c, c == codaudesp);
    const int empresa = m_cdsLocEmpresa.fieldIndex(QStringLiteral("EMPRESA"));
    const int nome = m_cdsLocEmpresa.fieldIndex(QStringLiteral("NOME"));
    if (empresa >= 0)
        gridpesquisa->setColumnWidth(empresa, 80);
    if (nome >= 0)
        gridpesquisa->setColumnWidth(nome, 400);
    gridpesquisa->horizontalHeader()->setStretchLastSection(true);

    // Selecting the first row gives currentText a row and puts the arrow on it; an empty list
    // leaves no current row.
    if (m_model->rowCount() > 0)
        gridpesquisa->selectRow(0);
    gridpesquisa->setFocus();
}

QString TFrmPesquisaEmpresa::currentText(const QString &field) const
{
    // No current index, or a row beyond the table, yields empty text.
    const int row = gridpesquisa->currentIndex().isValid() ? gridpesquisa->currentIndex().row() : -1;
    if (row < 0 || row >= m_cdsLocEmpresa.rowCount())
        return {};
    return m_cdsLocEmpresa.value(row, field).toString();
}
