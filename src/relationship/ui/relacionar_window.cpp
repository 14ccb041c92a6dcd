/*
 * Builds the relationship editor's six sub-pages (three pages, each with a current and a following
 * exercise) and switches between them. Each sub-page pairs a RelationshipTable with a grid model
 * and is stored in a fixed slot. Showing the dialog for the first time runs FormShow, which labels
 * the tabs, hides the following exercise's tabs when that database cannot be reached, and opens
 * the mode's current sub-page. A tab change asks about pending edits before the other exercise is
 * read. m_shownIndex records which sub-page's rows are loaded, and m_pendentes is shared with save
 * to decide whether it shows its success message.
 */
#include "relacionar_window.h"

#include "relationship_grid_model.h"
#include "app/keyboard_access.h"
#include "app/message_service.h"
#include "app/screen_fit.h"
#include "app/user_action.h"
#include "app/wait_window.h"
#include "db/data_module.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>

namespace {

// Maps a page and exercise to a slot of m_subPages: page times two, plus one for the following
// exercise. For example, int(page) 1 with Seguinte gives 1*2+1 = 3. Pages 0 to 2 fill slots 0 to
// 5.
int slot(RelationshipPage page, Exercise exercise)
{
    return int(page) * 2 + (exercise == Exercise::Atual ? 0 : 1);
}

// Only index 0 is the current exercise; every other index, -1 included, counts as the following
// one.
Exercise exerciseOfIndex(int index)
{
    return index == 0 ? Exercise::Atual : Exercise::Seguinte;
}

} // namespace

// The question used both when closing and when changing sub-pages.
const QString TFRelacionar::UnsavedQuestion = QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?");

void TFRelacionar::showPlain(const QString &text)
{
    showMessage(nullptr, QApplication::applicationName(), text, MessageIcon::None);
}

TFRelacionar::TFRelacionar(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FRelacionar"));
    setWindowTitle(QStringLiteral("(ZOPA - SIOPS)"));
    // Smaller where the screen is (a scaled one): the grid gives way.
    resizeToFit(this, QSize(900, 600));
    buildLayout();
    enterPressesFocusedButton(this);

    // The default chooser uses the platform file dialogs; setFileChooser replaces it.
    m_chooseFile = [](QWidget *parent, bool save, const QString &title, const QString &filter) {
        return save ? QFileDialog::getSaveFileName(parent, title, QString(), filter)
                    : QFileDialog::getOpenFileName(parent, title, QString(), filter);
    };

    // Tab changes are not wrapped in userAction here, because subPageChanged wraps its own
    // database work.
    connect(RzPageControlR, &QTabWidget::currentChanged, this,
            [this](int index) { subPageChanged(RelationshipPage::Receita, index); });
    connect(RzPageControlD, &QTabWidget::currentChanged, this,
            [this](int index) { subPageChanged(RelationshipPage::Despesa, index); });
    connect(RzPageControlA, &QTabWidget::currentChanged, this,
            [this](int index) { subPageChanged(RelationshipPage::Deducao, index); });
    // Each button and menu handler runs through userAction.
    connect(LimparaCampo1, &QAction::triggered, this, [this] { userAction([this] { LimparaCampo1Click(); }); });
    connect(LimparTodosSIOPS1, &QAction::triggered, this,
            [this] { userAction([this] { LimparTodosSIOPS1Click(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { userAction([this] { btnOKClick(); }); });
    connect(btncancelar, &QPushButton::clicked, this, [this] { userAction([this] { btncancelarClick(); }); });
    connect(BitRelacionar, &QPushButton::clicked, this, [this] { userAction([this] { BitRelacionarClick(); }); });
    connect(BntExportar, &QPushButton::clicked, this, [this] { userAction([this] { BntExportarClick(); }); });
    connect(BntImportar, &QPushButton::clicked, this, [this] { userAction([this] { BntImportarClick(); }); });
    connect(BntImprimir, &QPushButton::clicked, this, [this] { userAction([this] { BntImprimirClick(); }); });
}

TFRelacionar::~TFRelacionar()
{
    // The grids must not read the tables once they are gone.
    for (auto &page : m_subPages)
        if (page && page->model)
            page->model->setTable(nullptr);
}

void TFRelacionar::wireSubPage(RelationshipPage page, Exercise exercise, QTableView *grid)
{
    auto &entry = m_subPages[slot(page, exercise)];
    // The model keeps the address of entry->table. That address stays valid because the optional
    // lives in the fixed array and is not moved.
    entry.emplace(SubPage{RelationshipTable(rowSetDefinition(page, exercise, m_dm.FiltroDeducaoUF())), grid, nullptr});
    entry->model = new RelationshipGridModel(
        &entry->table, [this] { return catalogueExists(); }, [this] { return cdsXML(); }, grid);
    grid->setModel(entry->model);
    const QVector<FieldDef> &fields = entry->table.definition().fields;
    // The last field gets no width. With four fields, column 0 gets 150, an Integer column gets 60
    // and any other gets 140; column 3 keeps its default.
    for (int c = 0; c + 1 < fields.size(); ++c)
        grid->setColumnWidth(c, c == 0 ? 150 : fields[c].type == FieldType::Integer ? 60 : 140);
    // Lets this dialog's eventFilter see the grid's events.
    grid->installEventFilter(this);
    connect(grid, &QTableView::customContextMenuRequested, this,
            [this, grid](const QPoint &pos) { PopLimpar->popup(grid->viewport()->mapToGlobal(pos)); });
}

// Requires wireSubPage to have filled this slot, since the optional is dereferenced without a
// check.
TFRelacionar::SubPage &TFRelacionar::sub(RelationshipPage page, Exercise exercise)
{
    return *m_subPages[slot(page, exercise)];
}

const TFRelacionar::SubPage &TFRelacionar::sub(RelationshipPage page, Exercise exercise) const
{
    return *m_subPages[slot(page, exercise)];
}

RelationshipTable &TFRelacionar::table(RelationshipPage page, Exercise exercise)
{
    return sub(page, exercise).table;
}

RelationshipGridModel *TFRelacionar::gridModel(RelationshipPage page, Exercise exercise) const
{
    return sub(page, exercise).model;
}

QTabWidget *TFRelacionar::pageControl(RelationshipPage page) const
{
    switch (page) {
    case RelationshipPage::Receita: return RzPageControlR;
    case RelationshipPage::Despesa: return RzPageControlD;
    case RelationshipPage::Deducao: return RzPageControlA;
    }
    // Reached only for a value outside the three named pages.
    return RzPageControlR;
}

RelationshipPage TFRelacionar::activePage() const
{
    QWidget *current = RzPageControlTipo->currentWidget();
    if (current == TabSheetDespesa)
        return RelationshipPage::Despesa;
    if (current == TabSheetDeduz)
        return RelationshipPage::Deducao;
    // Any page other than the two checked ones, the revenue sheet included, counts as Receita.
    return RelationshipPage::Receita;
}

Exercise TFRelacionar::visibleExercise(RelationshipPage page) const
{
    return exerciseOfIndex(pageControl(page)->currentIndex());
}

RelationshipTable &TFRelacionar::visibleTable()
{
    const RelationshipPage page = activePage();
    return table(page, visibleExercise(page));
}

QTableView *TFRelacionar::visibleGrid() const
{
    const RelationshipPage page = activePage();
    return sub(page, visibleExercise(page)).grid;
}

QString TFRelacionar::cataloguePath(RelationshipPage page) const
{
    switch (page) {
    case RelationshipPage::Receita: return m_revenueCatalogue;
    case RelationshipPage::Despesa: return m_expenseCatalogue;
    case RelationshipPage::Deducao: return m_deductionCatalogue;
    }
    return {};
}

bool TFRelacionar::catalogueExists() const
{
    const QString path = cataloguePath(activePage());
    // An unset (empty) path counts as missing, as does a path with no file behind it.
    return !path.isEmpty() && QFileInfo::exists(path);
}

void TFRelacionar::showMissingCatalogue()
{
    showPlain(QStringLiteral("Quetral está desatualizado! Atualize o Modulo \"Definição das Tabelas\"!\r"
                             "O seguinte erro ocorreu: Arquivo XML não Encontrado"));
}

void TFRelacionar::loadCatalogue(RelationshipPage page)
{
    // Reset first, so that a missing file leaves cdsXML() null instead of a catalogue left over
    // from a previous load.
    m_cdsXML.reset();
    const QString path = cataloguePath(page);
    if (!QFileInfo::exists(path)) {
        showMissingCatalogue();
        return;
    }
    SiopsCatalogue catalogue = SiopsCatalogue::load(path);
    catalogue.orderByCodigo();
    m_cdsXML = std::move(catalogue);
}

void TFRelacionar::setCountText(const RelationshipTable &table)
{
    StatusPanel->setText(table.countText());
}

void TFRelacionar::selectRow(QTableView *grid, int row)
{
    // A row out of range is ignored; on an empty table, selecting row 0 does nothing.
    if (row >= 0 && row < grid->model()->rowCount())
        grid->setCurrentIndex(grid->model()->index(row, 0));
}

void TFRelacionar::openSubPage(RelationshipPage page, Exercise exercise)
{
    SubPage &s = sub(page, exercise);
    FbConnection &connection = exercise == Exercise::Atual ? m_dm.Conexao() : m_dm.ConexaoSeg();
    {
        // A failed read leaves the table as it was; the grid is told either way.
        s.model->beginReload();
        // The guard runs endReload even when open throws, so the model is never left waiting in a
        // reload.
        const auto endReload = qScopeGuard([&s] { s.model->endReload(); });
        s.table.open(connection);
    }
    selectRow(s.grid, 0);
    setCountText(s.table);
    updateLegend();
}

void TFRelacionar::setVisible(bool visible)
{
    // Worked out before m_shown changes, so only the first showing runs FormShow; hiding and
    // showing again does not.
    const bool showing = visible && !m_shown;
    QDialog::setVisible(visible);
    if (showing) {
        m_shown = true;
        userAction([this] { FormShow(); });
    }
}

void TFRelacionar::FormShow()
{
    const RelationshipPage page = activePage();
    // With the tab signals blocked, the index and visibility changes below do not reach
    // subPageChanged.
    QSignalBlocker blockR(RzPageControlR), blockD(RzPageControlD), blockA(RzPageControlA);
    WaitWindowScope wait(this);

    const MemTable cliente = m_dm.qrCliente();
    // Year 0 when the client query returns no rows, giving captions ending in 0 and 1.
    const int year = cliente.isEmpty() ? 0 : cliente.value(0, QStringLiteral("mexer")).toInt();
    for (QTabWidget *control : {RzPageControlR, RzPageControlD, RzPageControlA}) {
        control->setTabText(0, QStringLiteral("Bimestral/Anual - Exercicio Atual - ") + QString::number(year));
        control->setTabText(1, QStringLiteral("Anual - Exercicio Seguinte (Valores Orçados) - ")
                                   + QString::number(year + 1));
    }

    // The following exercise's tab is shown only if a connection to next year's database file
    // succeeds.
    const bool following =
        m_dm.TestaConexao(QStringLiteral("ZOPA") + QString::number(year + 1) + QStringLiteral(".FDB"), QStringLiteral("DS"));
    for (QTabWidget *control : {RzPageControlR, RzPageControlD, RzPageControlA})
        control->setTabVisible(1, following);

    m_revenueCatalogue = SiopsCatalogue::path(m_dm.config(), SiopsCatalogue::Kind::Receita2017);
    m_expenseCatalogue = SiopsCatalogue::path(m_dm.config(), SiopsCatalogue::Kind::Despesa2017);
    // The deductions' column is the one of the previous year's layout, whose
    // revenue catalogue holds the deduction lines.
    m_deductionCatalogue = SiopsCatalogue::path(m_dm.config(), SiopsCatalogue::Kind::Receita2016);

    pageControl(page)->setCurrentIndex(0);
    // Set by hand because the blocked signal cannot update m_shownIndex.
    m_shownIndex[int(page)] = 0;
    openSubPage(page, Exercise::Atual);
    // Loaded after the rows are read; when the file is missing, the rows stay shown and a message
    // follows.
    loadCatalogue(page);
    sub(page, Exercise::Atual).grid->setFocus();
}

void TFRelacionar::subPageChanged(RelationshipPage page, int index)
{
    // The tab has already moved when this runs. from is the sub-page whose rows are loaded and
    // index is the one asked for.
    const int from = m_shownIndex[int(page)];
    const Exercise leaving = exerciseOfIndex(from);
    const Exercise entering = exerciseOfIndex(index);
    if (leaving == entering)
        return;
    QTabWidget *control = pageControl(page);
    const auto showSubPage = [control](int shown) {
        const QSignalBlocker block(control);
        control->setCurrentIndex(shown);
    };
    // The page being left stays in front until the change is through: a
    // rejected save or a database error keeps the user there, edits pending.
    showSubPage(from);
    bool entered = false;
    userAction([&] {
        // While this is true, save shows no success message; save clears it again on every exit.
        m_pendentes = table(page, leaving).hasPendingChanges();
        if (m_pendentes) {
            const MessageAnswer answer = askYesNoCancel(nullptr, QStringLiteral("Atenção"), UnsavedQuestion);
            if (answer == MessageAnswer::Cancel) {
                m_pendentes = false;   // the user goes on editing: the next save speaks
                return;
            }
            // Não skips the save and drops nothing explicitly; the entered sub-page is reread and
            // shown.
            if (answer == MessageAnswer::Yes && !save(page, leaving))
                return;
        }
        WaitWindowScope wait(this);
        openSubPage(page, entering);
        entered = true;
    });
    // The tab was put back on the page being left, so its count and legend are shown again.
    if (!entered) {
        setCountText(table(page, leaving));
        updateLegend();
        return;
    }
    // Signals are blocked, so moving the tab here does not call this method again.
    showSubPage(index);
    m_shownIndex[int(page)] = index;
    updateLegend();
    // The automatic relationship belongs to the revenue of the current exercise.
    if (page == RelationshipPage::Receita && BitRelacionar->property("shownByMode").toBool())
        BitRelacionar->setVisible(entering == Exercise::Atual);
}

void prepareRelationshipEditor(TFRelacionar &editor, RelationshipPage page)
{
    struct Mode {
        const char *title;
        QWidget *sheet;
        bool buttons;
    };
    const Mode modes[] = {
        {"Relacionamento dos Códigos SIOPS [RECEITA]", editor.TabSheetReceita, true},
        {"Relacionamento dos Códigos SIOPS [DESPESA]", editor.TabSheetDespesa, true},
        {"Relacionamento dos Códigos SIOPS [RECEITA DEDUÇÃO]", editor.TabSheetDeduz, false},
    };
    // Indexed by int(page), so the modes must stay in the order Receita, Despesa, Deducao.
    const Mode &mode = modes[int(page)];
    editor.lblTitulo->setText(QString::fromUtf8(mode.title));
    // All mode tabs are hidden; the user cannot reach another mode's page.
    for (int i = 0; i < editor.RzPageControlTipo->count(); ++i)
        editor.RzPageControlTipo->setTabVisible(i, false);
    editor.RzPageControlTipo->setCurrentWidget(mode.sheet);
    for (QPushButton *b : {editor.BitRelacionar, editor.BntExportar, editor.BntImportar})
        b->setVisible(mode.buttons);
    // Read by subPageChanged, so that BitRelacionar is shown per exercise only in modes that show
    // it at all.
    editor.BitRelacionar->setProperty("shownByMode", mode.buttons);
}

void runRelationshipEditor(Tdm &dm, QWidget *parent, RelationshipPage page)
{
    // FormCreate: the current exercise's connection is opened afresh.
    dm.reconnect();
    // The editor lives on the stack: exec blocks until it closes, and the destructor then detaches
    // the grids.
    TFRelacionar editor(dm, parent);
    prepareRelationshipEditor(editor, page);
    editor.exec();
}
