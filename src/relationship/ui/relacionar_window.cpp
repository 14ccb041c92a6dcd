#include "relacionar_window.h"

#include "lista_window.h"
#include "relationship_grid_model.h"
#include "relationship_report.h"
#include "app/app_exception.h"
#include "app/imprime_relatorio.h"
#include "app/message_service.h"
#include "app/paged_report.h"
#include "app/user_action.h"
#include "app/wait_window.h"
#include "db/data_module.h"
#include "relationship/auto_relationship.h"
#include "relationship/relationship_file.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>

namespace {

int slot(RelationshipPage page, Exercise exercise)
{
    return int(page) * 2 + (exercise == Exercise::Atual ? 0 : 1);
}

Exercise exerciseOfIndex(int index)
{
    return index == 0 ? Exercise::Atual : Exercise::Seguinte;
}

const QString UnsavedQuestion = QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?");
const QString ExportFilter = QStringLiteral("Arquivos de Exportação (*.xml)");

void showPlain(const QString &text)
{
    showMessage(nullptr, QApplication::applicationName(), text, MessageIcon::None);
}

} // namespace

TFRelacionar::TFRelacionar(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FRelacionar"));
    setWindowTitle(QStringLiteral("(ZOPA - SIOPS)"));
    resize(900, 600);
    buildLayout();

    m_chooseFile = [](QWidget *parent, bool save, const QString &title, const QString &filter) {
        return save ? QFileDialog::getSaveFileName(parent, title, QString(), filter)
                    : QFileDialog::getOpenFileName(parent, title, QString(), filter);
    };

    connect(RzPageControlR, &QTabWidget::currentChanged, this,
            [this](int index) { subPageChanged(RelationshipPage::Receita, index); });
    connect(RzPageControlD, &QTabWidget::currentChanged, this,
            [this](int index) { subPageChanged(RelationshipPage::Despesa, index); });
    connect(RzPageControlA, &QTabWidget::currentChanged, this,
            [this](int index) { subPageChanged(RelationshipPage::Deducao, index); });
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
    entry.emplace(SubPage{RelationshipTable(rowSetDefinition(page, exercise, m_dm.FiltroDeducaoUF())), grid, nullptr});
    entry->model = new RelationshipGridModel(
        &entry->table, [this] { return catalogueExists(); }, [this] { return cdsXML(); }, grid);
    grid->setModel(entry->model);
    const QVector<FieldDef> &fields = entry->table.definition().fields;
    for (int c = 0; c + 1 < fields.size(); ++c)
        grid->setColumnWidth(c, c == 0 ? 150 : fields[c].type == FieldType::Integer ? 60 : 140);
    grid->installEventFilter(this);
    connect(grid, &QTableView::customContextMenuRequested, this,
            [this, grid](const QPoint &pos) { PopLimpar->popup(grid->viewport()->mapToGlobal(pos)); });
}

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
    return RzPageControlR;
}

RelationshipPage TFRelacionar::activePage() const
{
    QWidget *current = RzPageControlTipo->currentWidget();
    if (current == TabSheetDespesa)
        return RelationshipPage::Despesa;
    if (current == TabSheetDeduz)
        return RelationshipPage::Deducao;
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
    return !path.isEmpty() && QFileInfo::exists(path);
}

void TFRelacionar::showMissingCatalogue()
{
    showPlain(QStringLiteral("Quetral está desatualizado! Atualize o Modulo \"Definição das Tabelas\"!\r"
                             "O seguinte erro ocorreu: Arquivo XML não Encontrado"));
}

void TFRelacionar::loadCatalogue(RelationshipPage page)
{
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
        const auto endReload = qScopeGuard([&s] { s.model->endReload(); });
        s.table.open(connection);
    }
    selectRow(s.grid, 0);
    setCountText(s.table);
    updateLegend();
}

void TFRelacionar::setVisible(bool visible)
{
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
    QSignalBlocker blockR(RzPageControlR), blockD(RzPageControlD), blockA(RzPageControlA);
    WaitWindowScope wait(this);

    const MemTable cliente = m_dm.qrCliente();
    const int year = cliente.isEmpty() ? 0 : cliente.value(0, QStringLiteral("mexer")).toInt();
    for (QTabWidget *control : {RzPageControlR, RzPageControlD, RzPageControlA}) {
        control->setTabText(0, QStringLiteral("Bimestral/Anual - Exercicio Atual - ") + QString::number(year));
        control->setTabText(1, QStringLiteral("Anual - Exercicio Seguinte (Valores Orçados) - ")
                                   + QString::number(year + 1));
    }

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
    m_shownIndex[int(page)] = 0;
    openSubPage(page, Exercise::Atual);
    loadCatalogue(page);
    sub(page, Exercise::Atual).grid->setFocus();
}

void TFRelacionar::subPageChanged(RelationshipPage page, int index)
{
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
        m_pendentes = table(page, leaving).hasPendingChanges();
        if (m_pendentes) {
            const MessageAnswer answer = askYesNoCancel(nullptr, QStringLiteral("Atenção"), UnsavedQuestion);
            if (answer == MessageAnswer::Cancel) {
                m_pendentes = false;   // the user goes on editing: the next save speaks
                return;
            }
            if (answer == MessageAnswer::Yes && !save(page, leaving))
                return;
        }
        WaitWindowScope wait(this);
        openSubPage(page, entering);
        entered = true;
    });
    if (!entered) {
        setCountText(table(page, leaving));
        updateLegend();
        return;
    }
    showSubPage(index);
    m_shownIndex[int(page)] = index;
    updateLegend();
    // The automatic relationship belongs to the revenue of the current exercise.
    if (page == RelationshipPage::Receita && BitRelacionar->property("shownByMode").toBool())
        BitRelacionar->setVisible(entering == Exercise::Atual);
}

void TFRelacionar::F2Pick(RelationshipPage page, Exercise exercise)
{
    const QString path = cataloguePath(page);
    if (!QFileInfo::exists(path)) {
        showMissingCatalogue();
        return;
    }
    SubPage &s = sub(page, exercise);
    const int row = s.grid->currentIndex().isValid() ? s.grid->currentIndex().row() : 0;
    const bool hasRow = row < s.table.rowCount();

    TFLista lista(this);
    lista.setArquivo(path);
    lista.pNome->setText(page == RelationshipPage::Despesa ? QStringLiteral("Lista de Códigos da Despesa do SIOPS")
                                                           : QStringLiteral("Lista de Códigos da Receita do SIOPS"));
    lista.edCodigo->setText(hasRow ? s.table.lookupPrefill(row) : QString());
    lista.lblStatus->setText(hasRow ? s.table.lookupStatus(row) : QString());
    if (lista.exec() != QDialog::Accepted || s.table.rowCount() == 0 || !hasRow)
        return;

    // The list lets only a line with a code of its own through: it refuses
    // titles and groupings itself.
    const QString codigo = lista.chosenCode();

    const int record = s.table.table().recordOfRow(row);
    s.table.setCode(row, codigo);
    s.table.propagateFrom(row);
    s.model->codesChanged();
    selectRow(s.grid, s.table.rowWithKeyOf(record));
    updateLegend();
}

void TFRelacionar::LimparaCampo1Click()
{
    RelationshipTable &t = visibleTable();
    QTableView *grid = visibleGrid();
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid() || current.row() >= t.rowCount())
        return;
    t.setCode(current.row(), QString());
    static_cast<RelationshipGridModel *>(grid->model())->codeChanged(current.row());
    updateLegend();
}

void TFRelacionar::LimparTodosSIOPS1Click()
{
    WaitWindowScope wait(this);
    visibleTable().clearAll();
    codesChanged();
}

void TFRelacionar::codesChanged()
{
    QTableView *grid = visibleGrid();
    static_cast<RelationshipGridModel *>(grid->model())->codesChanged();
    selectRow(grid, 0);
    updateLegend();
}

void TFRelacionar::updateLegend()
{
    pLegenda->setVisible(visibleTable().hasProposals());
    pLegendaFraca->setVisible(visibleTable().weakProposalCount() > 0);
}

void TFRelacionar::BitRelacionarClick()
{
    m_dm.qrCliente();
    loadCatalogue(activePage());
    if (!m_cdsXML)
        return;
    int related = 0;
    {
        WaitWindowScope wait(this);
        related = autoRelate(visibleTable(), *m_cdsXML);
        codesChanged();
    }
    const int withoutCode = visibleTable().rowsWithoutCode();
    const int weak = visibleTable().weakProposalCount();
    showPlain(QStringLiteral("Relacionamento Automático Executado com Sucesso!\r")
              + (related == 1 ? QStringLiteral("1 conta relacionada automaticamente; ")
                              : QStringLiteral("%1 contas relacionadas automaticamente; ").arg(related))
              + (withoutCode == 1 ? QStringLiteral("1 continua sem código.")
                                  : QStringLiteral("%1 continuam sem código.").arg(withoutCode))
              + (weak == 0   ? QString()
                 : weak == 1 ? QStringLiteral("\r1 proposta fraca (código de outro grupo): confira antes de salvar.")
                             : QStringLiteral("\r%1 propostas fracas (código de outro grupo): confira antes de salvar.")
                                   .arg(weak)));
}

void TFRelacionar::BntExportarClick()
{
    const QString chosen = m_chooseFile(this, true, QStringLiteral("Exportar Arquivos de Relacionamento"), ExportFilter);
    if (chosen.isEmpty())
        return;
    relationship_file::write(visibleTable(), relationship_file::withExtension(chosen));
    selectRow(visibleGrid(), 0);
    showPlain(QStringLiteral("Exportado Com Sucesso!"));
}

void TFRelacionar::BntImportarClick()
{
    const QString chosen = m_chooseFile(this, false, QStringLiteral("Importar Arquivos de Relacionamento"), ExportFilter);
    if (chosen.isEmpty() || !QFileInfo::exists(chosen))
        return;
    const MemTable file = relationship_file::read(chosen);
    if (file.rowCount() == 0) {
        showAtencao(nullptr, QStringLiteral("Nenhuma Conta Encontrada para Relacionamento no Arquivo!"));
        return;
    }
    int changed = 0;
    {
        WaitWindowScope wait(this);
        changed = relationship_file::import(visibleTable(), file);
        codesChanged();
    }
    showPlain(QStringLiteral("Arquivo Importado Com Sucesso!\r")
              + (changed == 1 ? QStringLiteral("1 conta atualizada pelo arquivo.")
                              : QStringLiteral("%1 contas atualizadas pelo arquivo.").arg(changed)));
}

void TFRelacionar::BntImprimirClick()
{
    if (activePage() == RelationshipPage::Deducao)
        return;
    RelationshipReportHeader header =
        RelationshipReportHeader::read(m_dm.qrCliente(), m_dm.Conexao().query(QStringLiteral("select * from LOGO")));
    // The following exercise's page prints its own year, as its tab names it.
    if (visibleExercise(activePage()) == Exercise::Seguinte)
        header.exercise = QString::number(header.exercise.toInt() + 1);
    const std::unique_ptr<PagedReport> report = buildRelationshipReport(header, visibleTable());
    ImprimeRelatorio(this, *report);
}

bool TFRelacionar::save(RelationshipPage page, Exercise exercise)
{
    const auto clearPendentes = qScopeGuard([this] { m_pendentes = false; });
    SubPage &s = sub(page, exercise);
    RelationshipTable::SaveResult result;
    {
        WaitWindowScope wait(this);
        FbConnection &connection = exercise == Exercise::Atual ? m_dm.Conexao() : m_dm.ConexaoSeg();
        // The proposals' colour goes with the save, or stays when it fails.
        const auto repaint = qScopeGuard([this, &s] {
            s.model->codesChanged();
            updateLegend();
        });
        result = s.table.save(connection);
        selectRow(s.grid, 0);
    }
    if (result.rejected > 0) {
        const QString reason = result.firstStatusCode == 0
                                   ? result.firstReason
                                   : databaseRefusalText(result.firstStatusCode, result.firstReason);
        showAtencao(nullptr, QStringLiteral("Nenhuma alteração foi gravada: %1 registro(s) não puderam ser "
                                            "atualizados na base de dados.\r%2: %3\rCorrija o problema indicado e "
                                            "grave de novo; as alterações continuam pendentes.")
                                 .arg(result.rejected)
                                 .arg(result.firstKey, reason));
        return false;
    }
    if (!m_pendentes)
        showAtencao(nullptr, exercise == Exercise::Atual
                                 ? QStringLiteral("Alteração Salva Com Sucesso [Bimestral/Anual - Exercicio Atual]")
                                 : QStringLiteral("Alteração Salva Com Sucesso [Anual - Exercicio Seguinte]"));
    return true;
}

void TFRelacionar::btnOKClick()
{
    const RelationshipPage page = activePage();
    save(page, visibleExercise(page));
}

bool TFRelacionar::mayClose()
{
    m_pendentes = visibleTable().hasPendingChanges();
    if (!m_pendentes)
        return true;
    switch (askYesNoCancel(nullptr, QStringLiteral("Atenção"), UnsavedQuestion)) {
    case MessageAnswer::Yes: {
        const RelationshipPage page = activePage();
        // Rejected: the editor stays open with every change pending, as the
        // message says. A database error leaves through the handler, also open.
        return save(page, visibleExercise(page));
    }
    case MessageAnswer::No:
        return true;
    default:
        m_pendentes = false;   // the user goes on editing: the next save speaks
        return false;
    }
}

void TFRelacionar::btncancelarClick()
{
    if (!mayClose())
        return;
    m_pendentes = false;
    reject();
}

void TFRelacionar::closeEvent(QCloseEvent *event)
{
    // The title bar's close box asks like "&Fechar": typed work is never lost
    // to a stray click.
    bool closing = false;
    userAction([&] { closing = mayClose(); });
    if (!closing) {
        event->ignore();
        return;
    }
    m_pendentes = false;
    QDialog::closeEvent(event);
}

void TFRelacionar::keyPressEvent(QKeyEvent *event)
{
    // Esc presses "&Fechar".
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        btncancelar->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFRelacionar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
        // F2 picks on the revenue and expense grids, and on the deduction grids
        // of the deduction mode.
        for (RelationshipPage page : {RelationshipPage::Receita, RelationshipPage::Despesa, RelationshipPage::Deducao})
            for (Exercise exercise : {Exercise::Atual, Exercise::Seguinte})
                if (watched == sub(page, exercise).grid) {
                    userAction([&] { F2Pick(page, exercise); });
                    return true;
                }
    }
    return QDialog::eventFilter(watched, event);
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
    const Mode &mode = modes[int(page)];
    editor.lblTitulo->setText(QString::fromUtf8(mode.title));
    for (int i = 0; i < editor.RzPageControlTipo->count(); ++i)
        editor.RzPageControlTipo->setTabVisible(i, false);
    editor.RzPageControlTipo->setCurrentWidget(mode.sheet);
    for (QPushButton *b : {editor.BitRelacionar, editor.BntExportar, editor.BntImportar})
        b->setVisible(mode.buttons);
    editor.BitRelacionar->setProperty("shownByMode", mode.buttons);
}

void runRelationshipEditor(Tdm &dm, QWidget *parent, RelationshipPage page)
{
    // FormCreate: the current exercise's connection is opened afresh.
    dm.reconnect();
    TFRelacionar editor(dm, parent);
    prepareRelationshipEditor(editor, page);
    editor.exec();
}
