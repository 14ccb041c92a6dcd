// The editor's saving and closing: Save, and the unsaved-changes question of
// "&Fechar", Esc and the title bar's close box.

#include "relacionar_window.h"

#include "relationship_grid_model.h"
#include "app/app_exception.h"
#include "app/message_service.h"
#include "app/user_action.h"
#include "app/wait_window.h"
#include "db/data_module.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>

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
