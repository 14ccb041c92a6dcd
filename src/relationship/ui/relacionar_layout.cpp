// The controls of the relationship editor, top to bottom: title panel with
// the automatic relationship button, the three pages with their two
// sub-pages and grids, the button panel and the status bar with the legend.

#include "relacionar_window.h"

#include "relationship_grid_model.h"
#include "row_paint_delegate.h"

#include <QAction>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Builds the editor's push buttons with an object name, a standard icon from the parent's style
// and a minimum height of 40. autoDefault is off, so a focused button does not become the dialog's
// default button.
QPushButton *button(const QString &name, const QString &text, QStyle::StandardPixmap icon, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setAutoDefault(false);
    b->setMinimumHeight(40);
    // A common width, but never narrower than the text and icon need.
    b->setMinimumWidth(qMax(110, b->sizeHint().width()));
    return b;
}

// Builds a read-only grid with single whole-row selection and a custom context menu. Tab leaves
// the grid instead of moving between cells, and rows are a fixed 20 pixels high.
QTableView *grid(const char *name, QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setObjectName(QLatin1String(name));
    view->setItemDelegate(new RowPaintDelegate(view));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setStyleSheet(relationshipGridStyleSheet());
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setTabKeyNavigation(false);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(20);
    // However small the window, the titles and a few rows stay in sight.
    view->setMinimumHeight(view->horizontalHeader()->sizeHint().height() + 8 * 20 + 2 * view->frameWidth());
    return view;
}

// Wraps a new grid in a page with 2-pixel margins. It returns the page and gives back the grid
// through the reference.
QWidget *sheet(const char *name, QTableView *&view, const char *gridName, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    view = grid(gridName, page);
    layout->addWidget(view);
    return page;
}

} // namespace

// Builds one top-level tab holding an inner tab widget with a current-exercise sheet and a
// following-exercise sheet. It returns the sheets through the references and hands each grid to
// wireSubPage for its exercise. RzPageControlTipo must already exist, because it parents the
// returned widget.
QWidget *TFRelacionar::buildPage(RelationshipPage page, QTabWidget *&control, QWidget *&current, QWidget *&following,
                                 const char *controlName, const char *currentName, const char *followingName,
                                 const char *currentGrid, const char *followingGrid)
{
    auto *top = new QWidget(RzPageControlTipo);
    auto *layout = new QVBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    control = new QTabWidget(top);
    control->setObjectName(QLatin1String(controlName));
    layout->addWidget(control);

    QTableView *currentView = nullptr;
    QTableView *followingView = nullptr;
    current = sheet(currentName, currentView, currentGrid, control);
    following = sheet(followingName, followingView, followingGrid, control);
    // The current exercise's sheet is inner tab 0 and the following exercise's sheet is tab 1.
    control->addTab(current, QStringLiteral("Bimestral/Anual - Exercicio Atual - "));
    control->addTab(following, QStringLiteral("Anual - Exercicio Seguinte (Valores Orçados) - "));
    wireSubPage(page, Exercise::Atual, currentView);
    wireSubPage(page, Exercise::Seguinte, followingView);
    return top;
}

// Builds the legend: two entries of a colour swatch and a label, both held by pLegenda.
QWidget *TFRelacionar::buildLegend(QWidget *parent)
{
    pLegenda = new QWidget(parent);
    pLegenda->setObjectName(QStringLiteral("pLegenda"));
    auto *legendRow = new QHBoxLayout(pLegenda);
    legendRow->setContentsMargins(0, 0, 4, 0);
    legendRow->setSpacing(14);
    // Each entry has a 14-by-14 swatch filled with the colour's name as given by QColor. The
    // swatch comes first in the row, then the label with the given object name.
    const auto legendEntry = [this, legendRow](QRgb colour, const QString &text, const QString &name) {
        auto *entry = new QWidget(pLegenda);
        auto *row = new QHBoxLayout(entry);
        row->setContentsMargins(0, 0, 0, 0);
        auto *swatch = new QLabel(entry);
        swatch->setFixedSize(14, 14);
        swatch->setStyleSheet(
            QStringLiteral("QLabel { background: %1; border: 1px solid #5a7d99; }").arg(QColor::fromRgb(colour).name()));
        row->addWidget(swatch);
        auto *label = new QLabel(text, entry);
        label->setObjectName(name);
        row->addWidget(label);
        legendRow->addWidget(entry);
        return entry;
    };
    // The proposal entry is kept in no member; it shows and hides with pLegenda.
    legendEntry(RelationshipGridModel::Proposal, QStringLiteral("Código proposto: confira e salve"),
                QStringLiteral("lblLegenda"));
    // Shown only while a weak proposal is on the grid.
    pLegendaFraca = legendEntry(RelationshipGridModel::WeakProposal,
                                QStringLiteral("Proposta fraca: código de outro grupo"),
                                QStringLiteral("lblLegendaFraca"));
    pLegendaFraca->setObjectName(QStringLiteral("pLegendaFraca"));
    QSizePolicy keepWeakRoom = pLegendaFraca->sizePolicy();
    // The weak entry keeps its width while hidden, so the proposal entry does not shift when the
    // weak entry appears.
    keepWeakRoom.setRetainSizeWhenHidden(true);
    pLegendaFraca->setSizePolicy(keepWeakRoom);
    // Its room is kept while hidden, so the count beside it does not move.
    QSizePolicy keepRoom = pLegenda->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    pLegenda->setSizePolicy(keepRoom);
    // The legend starts hidden; updateLegend shows it once proposals exist.
    pLegenda->hide();
    return pLegenda;
}

// Builds the window top to bottom: header, page control, button row, status bar, and last the
// clearing menu. RzPageControlTipo is created before buildPage, which parents each page to it.
void TFRelacionar::buildLayout()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("pTopo"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("#pTopo { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                                         " stop:0 #005f5f, stop:1 #2a8f8f); }"
                                         "#lblTitulo { color: white; font-weight: bold; font-size: 12pt; }"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(10, 6, 10, 6);
    lblTitulo = new QLabel(header);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    headerRow->addWidget(lblTitulo, 1);
    BitRelacionar = button(QStringLiteral("BitRelacionar"), QStringLiteral("Executar o Relacionamento Automático"),
                           QStyle::SP_BrowserReload, header);
    headerRow->addWidget(BitRelacionar);
    column->addWidget(header);

    RzPageControlTipo = new QTabWidget(this);
    RzPageControlTipo->setObjectName(QStringLiteral("RzPageControlTipo"));
    TabSheetReceita = buildPage(RelationshipPage::Receita, RzPageControlR, TabSheetR_BIM, TabSheetR_ANU,
                                "RzPageControlR", "TabSheetR_BIM", "TabSheetR_ANU", "DBGridR_BIM", "DBGrid1");
    TabSheetReceita->setObjectName(QStringLiteral("TabSheetReceita"));
    TabSheetDespesa = buildPage(RelationshipPage::Despesa, RzPageControlD, TabSheetD_BIM, TabSheetD_ANU,
                                "RzPageControlD", "TabSheetD_BIM", "TabSheetD_ANU", "DBGridD_BIM", "DBGridD_ANU");
    TabSheetDespesa->setObjectName(QStringLiteral("TabSheetDespesa"));
    TabSheetDeduz = buildPage(RelationshipPage::Deducao, RzPageControlA, TabSheetA_BIM, TabSheetA_ANU,
                              "RzPageControlA", "TabSheetA_BIM", "TabSheetA_ANU", "DBGridDEDUZ", "DBGridDEDUZ_ANU");
    TabSheetDeduz->setObjectName(QStringLiteral("TabSheetDeduz"));
    RzPageControlTipo->addTab(TabSheetReceita, QStringLiteral("Receita"));
    RzPageControlTipo->addTab(TabSheetDespesa, QStringLiteral("Despesa"));
    RzPageControlTipo->addTab(TabSheetDeduz, QStringLiteral("Deduções"));
    // The grid members are read back from the sub-pages that wireSubPage filled. They are the same
    // views built by buildPage, under the names listed above.
    DBGridR_BIM = sub(RelationshipPage::Receita, Exercise::Atual).grid;
    DBGrid1 = sub(RelationshipPage::Receita, Exercise::Seguinte).grid;
    DBGridD_BIM = sub(RelationshipPage::Despesa, Exercise::Atual).grid;
    DBGridD_ANU = sub(RelationshipPage::Despesa, Exercise::Seguinte).grid;
    DBGridDEDUZ = sub(RelationshipPage::Deducao, Exercise::Atual).grid;
    DBGridDEDUZ_ANU = sub(RelationshipPage::Deducao, Exercise::Seguinte).grid;
    // Stretch 1 gives the pages all the spare height.
    column->addWidget(RzPageControlTipo, 1);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pBotoes"));
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(8, 6, 8, 6);
    BntExportar = button(QStringLiteral("BntExportar"), QStringLiteral("Exportar\nRelacionamento"),
                         QStyle::SP_DialogSaveButton, bottom);
    BntImportar = button(QStringLiteral("BntImportar"), QStringLiteral("Importar\nRelacionamento"),
                         QStyle::SP_DialogOpenButton, bottom);
    BntImprimir = button(QStringLiteral("BntImprimir"), QStringLiteral("Imprimir\nRelacionamento"),
                         QStyle::SP_FileDialogDetailedView, bottom);
    bottomRow->addWidget(BntExportar);
    bottomRow->addWidget(BntImportar);
    bottomRow->addWidget(BntImprimir);
    lblF2 = new QLabel(QStringLiteral("F2 - Localizar a Conta do SIOPS"), bottom);
    lblF2->setObjectName(QStringLiteral("lblF2"));
    lblF2->setStyleSheet(QStringLiteral("QLabel { color: #005f5f; font-weight: bold; }"));
    bottomRow->addSpacing(12);
    bottomRow->addWidget(lblF2);
    // The stretch pushes Salvar and Fechar to the right end of the row.
    bottomRow->addStretch(1);
    btnOK = button(QStringLiteral("btnOK"), QStringLiteral("&Salvar"), QStyle::SP_DialogApplyButton, bottom);
    btncancelar = button(QStringLiteral("btncancelar"), QStringLiteral("&Fechar"), QStyle::SP_DialogCloseButton,
                         bottom);
    bottomRow->addWidget(btnOK);
    bottomRow->addWidget(btncancelar);
    column->addWidget(bottom);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel = new QLabel(StatusBar1);
    StatusPanel->setObjectName(QStringLiteral("StatusBar1Panel0"));
    // StatusPanel takes the width left of the legend, which is added as a permanent widget on the
    // right.
    StatusBar1->addWidget(StatusPanel, 1);
    // The legend of the proposals' colours sits in the status bar, beside the
    // count, so the button row stays narrow enough for a scaled screen.
    StatusBar1->addPermanentWidget(buildLegend(StatusBar1));
    column->addWidget(StatusBar1);

    // Only the menu and its two actions with object names are built here; no action is connected
    // in this function.
    PopLimpar = new QMenu(this);
    PopLimpar->setObjectName(QStringLiteral("PopLimpar"));
    LimparaCampo1 = PopLimpar->addAction(QStringLiteral("Limpar Campo [SIOPS]"));
    LimparaCampo1->setObjectName(QStringLiteral("LimparaCampo1"));
    PopLimpar->addSeparator();
    LimparTodosSIOPS1 = PopLimpar->addAction(QStringLiteral("Limpar Todos [SIOPS]"));
    LimparTodosSIOPS1->setObjectName(QStringLiteral("LimparTodosSIOPS1"));
}
