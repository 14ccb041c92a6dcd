// The editor's work on the visible grid: the F2 pick, clearing codes, the
// proposals' legend, and the bulk operations (automatic relationship,
// export, import, print).

#include "relacionar_window.h"

#include "lista_window.h"
#include "relationship_grid_model.h"
#include "relationship_report.h"
#include "app/imprime_relatorio.h"
#include "app/message_service.h"
#include "app/paged_report.h"
#include "app/user_action.h"
#include "app/wait_window.h"
#include "db/data_module.h"
#include "relationship/auto_relationship.h"
#include "relationship/relationship_file.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// The same filter serves both the export and the import file dialogs.
const QString ExportFilter = QStringLiteral("Arquivos de Exportação (*.xml)");

} // namespace

// Stops with a message if the page's catalogue file is missing. Otherwise it opens the list
// modally, prefilled from the current row (row 0 when nothing is current). On acceptance it writes
// the chosen code, propagates it, refreshes the whole model and reselects the edited account.
void TFRelacionar::F2Pick(RelationshipPage page, Exercise exercise)
{
    const QString path = cataloguePath(page);
    if (!QFileInfo::exists(path)) {
        showMissingCatalogue();
        return;
    }
    SubPage &s = sub(page, exercise);
    // On an empty table hasRow is false: the list opens with empty boxes, and nothing is written
    // even if a line is accepted.
    const int row = s.grid->currentIndex().isValid() ? s.grid->currentIndex().row() : 0;
    const bool hasRow = row < s.table.rowCount();

    TFLista lista(this);
    lista.setArquivo(path);
    lista.pNome->setText(page == RelationshipPage::Despesa ? QStringLiteral("Lista de Códigos da Despesa do SIOPS")
                                                           : QStringLiteral("Lista de Códigos da Receita do SIOPS"));
    lista.edCodigo->setText(hasRow ? s.table.lookupPrefill(row) : QString());
    lista.lblStatus->setText(hasRow ? s.table.lookupStatus(row) : QString());
    // Returns on Voltar, on an empty table, or when there was no row to edit.
    if (lista.exec() != QDialog::Accepted || s.table.rowCount() == 0 || !hasRow)
        return;

    // The list lets only a line with a code of its own through: it refuses
    // titles and groupings itself.
    const QString codigo = lista.chosenCode();

    // The record number is taken before the change, so rowWithKeyOf can find the same account
    // again afterwards.
    const int record = s.table.table().recordOfRow(row);
    s.table.setCode(row, codigo);
    s.table.propagateFrom(row);
    // The whole model is refreshed after propagation, unlike the single-row codeChanged used when
    // one field is cleared.
    s.model->codesChanged();
    selectRow(s.grid, s.table.rowWithKeyOf(record));
    updateLegend();
}

// Clears only the current row's code on the visible grid and refreshes that row alone. Without a
// valid current row it does nothing.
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

// Clears every code on the visible table behind a wait window, then runs the shared refresh.
void TFRelacionar::LimparTodosSIOPS1Click()
{
    WaitWindowScope wait(this);
    visibleTable().clearAll();
    codesChanged();
}

// The shared tail of the bulk operations: it refreshes every row, selects row 0 and updates the
// legend.
void TFRelacionar::codesChanged()
{
    QTableView *grid = visibleGrid();
    static_cast<RelationshipGridModel *>(grid->model())->codesChanged();
    selectRow(grid, 0);
    updateLegend();
}

// The proposal legend shows whenever the table has proposals; the weak entry shows only when at
// least one weak proposal exists.
void TFRelacionar::updateLegend()
{
    pLegenda->setVisible(visibleTable().hasProposals());
    pLegendaFraca->setVisible(visibleTable().weakProposalCount() > 0);
}

void TFRelacionar::BitRelacionarClick()
{
    m_dm.qrCliente();
    loadCatalogue(activePage());
    // Without a loaded catalogue it stops before touching the table.
    if (!m_cdsXML)
        return;
    int related = 0;
    {
        // The wait window lives in an inner scope, so it closes before the summary message opens.
        WaitWindowScope wait(this);
        related = autoRelate(visibleTable(), *m_cdsXML);
        codesChanged();
    }
    const int withoutCode = visibleTable().rowsWithoutCode();
    const int weak = visibleTable().weakProposalCount();
    // Singular and plural wording follow each count. For example, related 3, withoutCode 1 and
    // weak 0 give "3 contas relacionadas automaticamente; 1 continua sem código."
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
    // An empty choice means the dialog was cancelled.
    const QString chosen = m_chooseFile(this, true, QStringLiteral("Exportar Arquivos de Relacionamento"), ExportFilter);
    if (chosen.isEmpty())
        return;
    // Only the visible table is written.
    relationship_file::write(visibleTable(), relationship_file::withExtension(chosen));
    selectRow(visibleGrid(), 0);
    showPlain(QStringLiteral("Exportado Com Sucesso!"));
}

void TFRelacionar::BntImportarClick()
{
    const QString chosen = m_chooseFile(this, false, QStringLiteral("Importar Arquivos de Relacionamento"), ExportFilter);
    // Import stops silently on a cancelled choice or a path that does not exist.
    if (chosen.isEmpty() || !QFileInfo::exists(chosen))
        return;
    const MemTable file = relationship_file::read(chosen);
    // An empty file stops here, before the wait window, and leaves the table unchanged.
    if (file.rowCount() == 0) {
        showAtencao(nullptr, QStringLiteral("Nenhuma Conta Encontrada para Relacionamento no Arquivo!"));
        return;
    }
    int changed = 0;
    {
        WaitWindowScope wait(this);
        // import returns how many accounts the file changed, and that number is used in the
        // summary.
        changed = relationship_file::import(visibleTable(), file);
        codesChanged();
    }
    showPlain(QStringLiteral("Arquivo Importado Com Sucesso!\r")
              + (changed == 1 ? QStringLiteral("1 conta atualizada pelo arquivo.")
                              : QStringLiteral("%1 contas atualizadas pelo arquivo.").arg(changed)));
}

void TFRelacionar::BntImprimirClick()
{
    // Deductions have no report; on that page the button does nothing.
    if (activePage() == RelationshipPage::Deducao)
        return;
    RelationshipReportHeader header =
        RelationshipReportHeader::read(m_dm.qrCliente(), m_dm.Conexao().query(QStringLiteral("select * from LOGO")));
    // The following exercise's page prints its own year, as its tab names it.
    if (visibleExercise(activePage()) == Exercise::Seguinte)
        header.exercise = QString::number(header.exercise.toInt() + 1);
    // The report is owned here and stays alive through the print call.
    const std::unique_ptr<PagedReport> report = buildRelationshipReport(header, visibleTable());
    ImprimeRelatorio(this, *report);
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
    // Any other event or key gets the dialog's default handling.
    return QDialog::eventFilter(watched, event);
}
