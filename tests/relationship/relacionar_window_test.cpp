/*
 * Tests for the relationship editor window, driven as a user would drive it. Each test builds a
 * fresh Installation and opens a TFRelacionar through the Editor helper. It then acts through
 * buttons, keys, tab switches, menu actions and F2 picks. It checks the messages captured by
 * MessageRecorder, the grids' rows and painted pixels, and the database as read back over a
 * separate FbConnection. Helpers that handle modal dialogs, such as pickWithF2 and the preview
 * checks, register a handler with onNextModal before the action that opens the dialog. Each
 * handler must close its dialog itself.
 */
#include "relationship/ui/relacionar_window.h"

#include "failing_commit.h"

#include "generation/installation.h"
#include "generation/modal.h"
#include "generation/qt_printers.h"
#include "generation/report_text.h"

#include "app/app_exception.h"
#include "app/imprime_relatorio.h"
#include "app/message_service.h"
#include "app/paged_report.h"
#include "app/siops_application.h"
#include "cli/bimestral.h"
#include "db/fb_connection.h"
#include "relationship/relationship_file.h"
#include "relationship/ui/lista_window.h"
#include "relationship/ui/relationship_grid_model.h"
#include "relationship/ui/relationship_report.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>
#include <QHeaderView>
#include <QFileDialog>

#include <gtest/gtest.h>

namespace {

// Full text of the unsaved-changes question; tests compare whole strings, so any change to the
// wording breaks them.
const QString Question = QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?");
// Success message for saving the current exercise; the following exercise has its own text,
// checked separately.
const QString SavedCurrent = QStringLiteral("Alteração Salva Com Sucesso [Bimestral/Anual - Exercicio Atual]");

// The database as another workstation reads it.
QVariant readBack(const Installation &inst, const QString &sql, int year = 2017)
{
    // Opens its own attachment with the installation's login to the database of `year`, so the
    // value proves what was committed, not what the editor still holds in memory; returns the
    // first column of the first row.
    FbConnection c;
    c.open(DbLogin::fromConfig(inst.dm->config()).connectionTo(installationDatabase(inst.root, year)));
    return c.query(sql).value(0, 0);
}

void execute(const Installation &inst, const QString &sql)
{
    // Same login as readBack but always the 2017 database, and no result is read; used to change
    // the database behind an open editor's back.
    FbConnection c;
    c.open(DbLogin::fromConfig(inst.dm->config()).connectionTo(installationDatabase(inst.root, 2017)));
    c.execute(sql);
}

int rowOf(const RelationshipTable &t, const QString &field, const QVariant &value)
{
    // Compares as strings, so the same helper finds an int FICHA and a text CATEC such as
    // "3.1.90.11.00"; returns the first match, or -1 when none.
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.table().value(r, field).toString() == value.toString())
            return r;
    return -1;
}

QString codeOfFicha(TFRelacionar &editor, int ficha, Exercise exercise = Exercise::Atual)
{
    // Always the Receita page; `exercise` picks the tab, current by default.
    RelationshipTable &t = editor.table(RelationshipPage::Receita, exercise);
    return t.code(rowOf(t, QStringLiteral("FICHA"), ficha));
}

// An editor of one mode, shown as the menu shows it.
struct Editor {
    // Prepares the page before show, then processes events so that whatever the window loads on
    // showing is done before a test reads its grids.
    Editor(Installation &inst, RelationshipPage page) : window(*inst.dm)
    {
        prepareRelationshipEditor(window, page);
        window.show();
        QCoreApplication::processEvents();
    }
    TFRelacionar window;
};

void selectRow(QTableView *grid, int row)
{
    // Column 0 is the code column, so the selected index sits on the cell that F2 and the clear
    // actions act on.
    grid->setCurrentIndex(grid->model()->index(row, 0));
}

// The colour of a cell, away from its text and its grid lines.
QColor cellColour(QTableView *grid, int row, int column)
{
    // The viewport is grabbed afresh on each call, so callers process events after changing the
    // selection to get the repainted colours.
    const QImage image = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    // Sampled 3 px in from the cell's top-right corner.
    return image.pixelColor(cell.right() - 3, cell.top() + 3);
}

// Picks with F2 on the row: the list opens, `choose` acts on it.
void pickWithF2(QTableView *grid, int row, std::function<void(TFLista *)> choose)
{
    selectRow(grid, row);
    // Registered before the key press because the list is modal; every callback in these tests
    // ends with OK or cancel, which closes the list and lets keyClick return.
    onNextModal([choose](QWidget *modal) {
        auto *lista = qobject_cast<TFLista *>(modal);
        // An ASSERT inside the lambda only returns from the callback, so the choose step is
        // skipped instead of touching a null list.
        ASSERT_NE(nullptr, lista);
        choose(lista);
    });
    QTest::keyClick(grid, Qt::Key_F2);
}

// Makes the catalogue line with this code the list's current line.
void chooseLine(TFLista *lista, const QString &codigo)
{
    // Scans every line of the list's data; if no line matches, the current line stays as it was,
    // and if several match, the last one becomes current.
    const MemTable &lines = lista->cdsDados();
    for (int r = 0; r < lines.rowCount(); ++r)
        if (lines.text(r, QStringLiteral("CODIGO")) == codigo)
            lista->DBGrid1->setCurrentIndex(lista->DBGrid1->model()->index(r, 0));
}

} // namespace

// Every mode opens on its own sheet, with the sheet tabs hidden so no other mode can be reached;
// only Deducao hides the export and automatic relationship buttons.
TEST(RelacionarWindow, EachModeShowsItsPageAndSubPages)
{
    Installation inst;
    struct Case {
        RelationshipPage page;
        QString title;
        QString sheet;
        bool buttons;
        QString count;
    };
    const Case cases[] = {
        {RelationshipPage::Receita, "Relacionamento dos Códigos SIOPS [RECEITA]", "TabSheetReceita", true,
         "17 Registro Encontrados..."},
        {RelationshipPage::Despesa, "Relacionamento dos Códigos SIOPS [DESPESA]", "TabSheetDespesa", true,
         "8 Registro Encontrados..."},
        {RelationshipPage::Deducao, "Relacionamento dos Códigos SIOPS [RECEITA DEDUÇÃO]", "TabSheetDeduz", false,
         "3 Registro Encontrados..."},
    };
    for (const Case &c : cases) {
        MessageRecorder messages;
        Editor editor(inst, c.page);
        TFRelacionar &w = editor.window;
        EXPECT_EQ(QStringLiteral("(ZOPA - SIOPS)"), w.windowTitle());
        EXPECT_EQ(c.title, w.lblTitulo->text());
        EXPECT_EQ(c.sheet, w.RzPageControlTipo->currentWidget()->objectName());
        // RzPageControlTipo has three tabs here, all hidden in every mode.
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(w.RzPageControlTipo->isTabVisible(i));
        EXPECT_EQ(c.buttons, w.BntExportar->isVisible());
        EXPECT_EQ(c.buttons, w.BitRelacionar->isVisible());
        EXPECT_TRUE(w.btnOK->isVisible());
        EXPECT_EQ(c.count, w.StatusPanel->text());
        EXPECT_EQ(0, messages.count()) << messages.last().text.toStdString();
        // Each mode's sub-page control labels tab 0 with the current year 2017 and tab 1 with the
        // following year 2018, and keeps tab 1 shown.
        for (QTabWidget *control : {w.RzPageControlR, w.RzPageControlD, w.RzPageControlA}) {
            EXPECT_EQ(QStringLiteral("Bimestral/Anual - Exercicio Atual - 2017"), control->tabText(0));
            EXPECT_EQ(QStringLiteral("Anual - Exercicio Seguinte (Valores Orçados) - 2018"), control->tabText(1));
            EXPECT_TRUE(control->isTabVisible(1));
        }
    }

    Editor revenue(inst, RelationshipPage::Receita);
    QTableView *grid = revenue.window.DBGridR_BIM;
    // The F2 hint is part of the first column's header text.
    EXPECT_EQ((QStringList{"Código SIOPS [F2]", "FICHA", "CÓDIGO", "DESCRIÇÃO"}),
              (QStringList{grid->model()->headerData(0, Qt::Horizontal).toString(),
                           grid->model()->headerData(1, Qt::Horizontal).toString(),
                           grid->model()->headerData(2, Qt::Horizontal).toString(),
                           grid->model()->headerData(3, Qt::Horizontal).toString()}));
}

TEST(RelacionarWindow, WithoutTheFollowingExerciseOnlyTheCurrentTabsShow)
{
    // With the second argument false, every sub-page control keeps tab 0 and hides tab 1.
    Installation inst({}, false);
    Editor editor(inst, RelationshipPage::Despesa);
    for (QTabWidget *control : {editor.window.RzPageControlR, editor.window.RzPageControlD, editor.window.RzPageControlA}) {
        EXPECT_TRUE(control->isTabVisible(0));
        EXPECT_FALSE(control->isTabVisible(1));
    }
}

TEST(RelacionarWindow, PaintsEmptyAndInvalidCodesRed)
{
    Installation inst;
    const QColor red = QColor::fromRgb(RelationshipGridModel::InvalidCode);
    {
        Editor editor(inst, RelationshipPage::Receita);
        RelationshipTable &t = editor.window.table(RelationshipPage::Receita, Exercise::Atual);
        RelationshipGridModel *model = editor.window.gridModel(RelationshipPage::Receita, Exercise::Atual);
        QTableView *grid = editor.window.DBGridR_BIM;
        const int valid = rowOf(t, QStringLiteral("FICHA"), 1);     // 1112020000
        const int unknown = rowOf(t, QStringLiteral("FICHA"), 14);  // 1722990000: no catalogue line
        const int empty = rowOf(t, QStringLiteral("FICHA"), 15);
        // codeIsMarked is the model's flag behind the red code cell: a code found in the catalogue
        // is unmarked, while an unknown or empty code is marked.
        EXPECT_FALSE(model->codeIsMarked(valid));
        EXPECT_TRUE(model->codeIsMarked(unknown));
        EXPECT_TRUE(model->codeIsMarked(empty));

        // On screen: the current row orange but its code cell, the others by parity.
        editor.window.resize(900, 700);
        selectRow(grid, valid);
        QCoreApplication::processEvents();
        EXPECT_EQ(red, cellColour(grid, unknown, 0));
        EXPECT_EQ(red, cellColour(grid, empty, 0));
        // Parity counts rows from 1: (row + 1) % 2 is 1 for row 0, 2, 4…, giving OddRow, and 0 for
        // row 1, 3…, giving EvenRow.
        EXPECT_EQ(QColor::fromRgb((unknown + 1) % 2 ? RelationshipGridModel::OddRow : RelationshipGridModel::EvenRow),
                  cellColour(grid, unknown, 2));
        // Only the non-code cells of the current row take CurrentRow; its code cell keeps the
        // parity colour because a valid code is not marked.
        EXPECT_EQ(QColor::fromRgb(RelationshipGridModel::CurrentRow), cellColour(grid, valid, 2));
        EXPECT_EQ(QColor::fromRgb((valid + 1) % 2 ? RelationshipGridModel::OddRow : RelationshipGridModel::EvenRow),
                  cellColour(grid, valid, 0));

        // Screenshot only when SIOPS_SCREENSHOT_DIR is set; it changes the selection after every
        // colour has been checked.
        if (const QString dir = qEnvironmentVariable("SIOPS_SCREENSHOT_DIR"); !dir.isEmpty()) {
            selectRow(grid, rowOf(t, QStringLiteral("FICHA"), 9));
            editor.window.grab().save(QDir(dir).filePath(QStringLiteral("relacionamento.png")));
        }
    }

    // Without the catalogue only empty codes are marked, after the message.
    QFile::remove(inst.catalogueFolder() + QStringLiteral("SIOPS_RECEITA_2017.XML"));
    MessageRecorder messages;
    Editor editor(inst, RelationshipPage::Receita);
    ASSERT_EQ(1, messages.count());
    EXPECT_EQ(QStringLiteral("Quetral está desatualizado! Atualize o Modulo \"Definição das Tabelas\"!\r"
                             "O seguinte erro ocorreu: Arquivo XML não Encontrado"),
              messages.last().text);
    EXPECT_EQ(MessageIcon::None, messages.last().icon);
    RelationshipTable &t = editor.window.table(RelationshipPage::Receita, Exercise::Atual);
    RelationshipGridModel *model = editor.window.gridModel(RelationshipPage::Receita, Exercise::Atual);
    // With no catalogue to check against, an unknown code such as ficha 14's is no longer marked;
    // an empty one still is.
    EXPECT_FALSE(model->codeIsMarked(rowOf(t, QStringLiteral("FICHA"), 14)));
    EXPECT_TRUE(model->codeIsMarked(rowOf(t, QStringLiteral("FICHA"), 15)));

    // F2 says the same and opens nothing.
    messages.clear();
    // No list opens, so no onNextModal handler is needed; the same message comes again and no edit
    // is made.
    QTest::keyClick(editor.window.DBGridR_BIM, Qt::Key_F2);
    EXPECT_EQ(1, messages.count());
    EXPECT_FALSE(t.hasPendingChanges());
}

TEST(RelacionarWindow, F2PicksACodeAndFillsTheEmptyCodesBelow)
{
    Installation inst;
    // Both fichas are emptied in the database before the editor loads, so row 12 and the row below
    // it start without code.
    execute(inst, QStringLiteral("UPDATE RECDIS SET CONTA_SIOPS_2016 = NULL WHERE FICHA IN (12, 13)"));
    MessageRecorder messages;
    Editor editor(inst, RelationshipPage::Receita);
    RelationshipTable &t = editor.window.table(RelationshipPage::Receita, Exercise::Atual);
    QTableView *grid = editor.window.DBGridR_BIM;

    QString prefill, status, title;
    QStringList shown;
    // The list's state is captured before choosing, so it shows how the list was opened from row
    // 12.
    pickWithF2(grid, rowOf(t, QStringLiteral("FICHA"), 12), [&](TFLista *lista) {
        prefill = lista->edCodigo->text();
        status = lista->lblStatus->text();
        title = lista->pNome->text();
        for (int r = 0; r < lista->cdsDados().rowCount(); ++r)
            shown << lista->cdsDados().text(r, QStringLiteral("CODIGO"));
        chooseLine(lista, QStringLiteral("1325010000"));
        lista->btnOK->click();
    });
    // The list opens filtered by its prefill, so the only line shown is the one starting 1325.
    EXPECT_EQ(QStringLiteral("1325"), prefill);
    EXPECT_EQ(QStringLiteral("1325.01.00 - Remuneração de Depósitos Bancários"), status);
    EXPECT_EQ(QStringLiteral("Lista de Códigos da Receita do SIOPS"), title);
    EXPECT_EQ(QStringList{"1325010000"}, shown);
    // Both fichas of the account; the edited row stays current.
    EXPECT_EQ(QStringLiteral("1325010000"), codeOfFicha(editor.window, 12));
    EXPECT_EQ(QStringLiteral("1325010000"), codeOfFicha(editor.window, 13));
    EXPECT_EQ(rowOf(t, QStringLiteral("FICHA"), 12), grid->currentIndex().row());
    // Ficha 12 plus ficha 13, filled below it, make the two pending changes.
    EXPECT_EQ(2, t.table().pendingChanges().size());

    // A title line is refused in the list, which stays open; a cancelled
    // pick changes nothing.
    bool stayedOpen = false;
    pickWithF2(grid, rowOf(t, QStringLiteral("FICHA"), 15), [&stayedOpen](TFLista *lista) {
        lista->edCodigo->clear();
        chooseLine(lista, QStringLiteral("1000000000"));
        // Return on the grid tries to accept the title line; the refusal is a message, and the
        // list is still visible when checked right after.
        QTest::keyClick(lista->DBGrid1, Qt::Key_Return);
        stayedOpen = lista->isVisible();
        lista->btncancelar->click();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(QStringLiteral("A Conta Relacionada Não Pode Ser Título!"), messages.last().text);
    // Choosing a line and then cancelling must leave ficha 15 empty, with the pending count still
    // 2.
    pickWithF2(grid, rowOf(t, QStringLiteral("FICHA"), 15), [](TFLista *lista) {
        lista->edCodigo->setText(QStringLiteral("1721"));
        chooseLine(lista, QStringLiteral("1721335000"));
        lista->btncancelar->click();
    });
    EXPECT_EQ(QString(), codeOfFicha(editor.window, 15));
    EXPECT_EQ(2, t.table().pendingChanges().size());

    // Saved, the code is in the database.
    editor.window.btnOK->click();
    EXPECT_EQ(SavedCurrent, messages.last().text);
    // Both fichas now hold the code in the database, counted over the whole table.
    EXPECT_EQ(QVariant(qlonglong(2)),
              readBack(inst, QStringLiteral("SELECT COUNT(*) FROM RECDIS WHERE CONTA_SIOPS_2016 = '1325010000'")));
}

TEST(RelacionarWindow, F2PrefillsByMode)
{
    Installation inst;
    struct Case {
        RelationshipPage page;
        QString keyField;
        QString key;
        QString prefill;
        QString title;
    };
    // One case per page, each keyed by the field that page's grid is identified by: CATEC for
    // despesa, FICHA for the revenue pages.
    const Case cases[] = {
        {RelationshipPage::Despesa, "CATEC", "3.1.90.11.00", "319011", "Lista de Códigos da Despesa do SIOPS"},
        {RelationshipPage::Receita, "FICHA", "26", "9", "Lista de Códigos da Receita do SIOPS"},
        // Deductions look in the revenue catalogue of their own layout, where
        // the deduction lines are.
        {RelationshipPage::Deducao, "FICHA", "5", "9", "Lista de Códigos da Receita do SIOPS"},
    };
    for (const Case &c : cases) {
        Editor editor(inst, c.page);
        RelationshipTable &t = editor.window.visibleTable();
        QString prefill, title;
        int rows = -1, rowsWithPrefix = -1;
        // visibleGrid and visibleTable follow the page the Editor opened, so the same code serves
        // all three modes.
        pickWithF2(editor.window.visibleGrid(), rowOf(t, c.keyField, c.key), [&](TFLista *lista) {
            prefill = lista->edCodigo->text();
            title = lista->pNome->text();
            rows = lista->cdsDados().rowCount();
            rowsWithPrefix = 0;
            for (int r = 0; r < rows; ++r)
                rowsWithPrefix += lista->cdsDados().text(r, QStringLiteral("CODIGO")).startsWith(prefill);
            lista->btncancelar->click();
        });
        EXPECT_EQ(c.prefill, prefill) << c.key.toStdString();
        EXPECT_EQ(c.title, title);
        // Equal counts mean every line in the opened list matches the prefill.
        EXPECT_EQ(rows, rowsWithPrefix);
        if (c.page == RelationshipPage::Deducao) {
            EXPECT_EQ(8, rows);
        }
    }
}

TEST(RelacionarWindow, SaveAndTheUnsavedChangesQuestion)
{
    Installation inst;
    MessageRecorder messages;
    Editor editor(inst, RelationshipPage::Receita);
    TFRelacionar &w = editor.window;
    RelationshipTable &current = w.table(RelationshipPage::Receita, Exercise::Atual);
    const int row15 = rowOf(current, QStringLiteral("FICHA"), 15);

    // Nothing pending: commits, first row, success.
    selectRow(w.DBGridR_BIM, 5);
    w.btnOK->click();
    EXPECT_EQ(SavedCurrent, messages.last().text);
    EXPECT_EQ(0, w.DBGridR_BIM->currentIndex().row());

    // No keeps the edit only until the sub-page is entered again.
    current.setCode(row15, QStringLiteral("1721335000"));
    messages.clear();
    messages.queueAnswer(MessageAnswer::No);
    w.RzPageControlR->setCurrentIndex(1);
    ASSERT_EQ(1, messages.count());
    EXPECT_EQ(Question, messages.last().text);
    EXPECT_EQ(QStringLiteral("Atenção"), messages.last().caption);
    EXPECT_EQ(MessageButtons::YesNoCancel, messages.last().buttons);
    // After No the edit is still pending while tab 1 is shown with its 25 rows; coming back to tab
    // 0 reloads, and the edit is gone.
    EXPECT_TRUE(current.hasPendingChanges());
    EXPECT_EQ(QStringLiteral("25 Registro Encontrados..."), w.StatusPanel->text());
    w.RzPageControlR->setCurrentIndex(0);
    EXPECT_EQ(QString(), codeOfFicha(w, 15));

    // Yes saves the sub-page being left, without the success message.
    current.setCode(rowOf(current, QStringLiteral("FICHA"), 15), QStringLiteral("1721335000"));
    messages.clear();
    messages.queueAnswer(MessageAnswer::Yes);
    w.RzPageControlR->setCurrentIndex(1);
    // Only the question is recorded: Yes saves the page being left without adding the success
    // message, and PENDENTES turns false.
    EXPECT_EQ(1, messages.count());
    EXPECT_FALSE(w.PENDENTES());
    EXPECT_EQ(QVariant(QStringLiteral("1721335000")),
              readBack(inst, QStringLiteral("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 15")));

    // The following exercise saves on its own database, with its own message.
    RelationshipTable &following = w.table(RelationshipPage::Receita, Exercise::Seguinte);
    // This edit is in the following exercise's table, and the read back is from the 2018 database.
    following.setCode(rowOf(following, QStringLiteral("FICHA"), 31), QStringLiteral("1721335000"));
    w.btnOK->click();
    EXPECT_EQ(QStringLiteral("Alteração Salva Com Sucesso [Anual - Exercicio Seguinte]"), messages.last().text);
    EXPECT_EQ(QVariant(QStringLiteral("1721335000")),
              readBack(inst, QStringLiteral("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 31"), 2018));

    // Closing asks about the visible table; Yes saves, then the window closes.
    following.setCode(rowOf(following, QStringLiteral("FICHA"), 15), QStringLiteral("1610010000"));
    messages.clear();
    // No answer is queued here; the question is the first message and the only one, and the window
    // closes with the 2018 value stored.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(Question, messages.messages().value(0).text);
    EXPECT_EQ(1, messages.count());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(QVariant(QStringLiteral("1610010000")),
              readBack(inst, QStringLiteral("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 15"), 2018));
}

TEST(RelacionarWindow, ARejectedSaveSaysSoAndKeepsTheEdits)
{
    Installation inst;
    // A temporary account and ficha 99 are added before the editor loads, so the grid holds a row
    // that can be deleted from under it.
    execute(inst, QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1999.01', 'Temporária')"));
    execute(inst, QStringLiteral(
        "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, VINGRUPO) VALUES (99, '1999.01', 1, 'N', 100)"));
    MessageRecorder messages;
    Editor editor(inst, RelationshipPage::Receita);
    RelationshipTable &t = editor.window.visibleTable();
    t.setCode(rowOf(t, QStringLiteral("FICHA"), 99), QStringLiteral("1922990000"));
    t.setCode(rowOf(t, QStringLiteral("FICHA"), 15), QStringLiteral("1721335000"));
    // With its database row deleted, the update for ficha 99 finds nothing to change.
    execute(inst, QStringLiteral("DELETE FROM RECDIS WHERE FICHA = 99"));

    editor.window.btnOK->click();
    // One refused row stops the whole save: the message counts it and names FICHA 99, both edits
    // stay pending, and ficha 15 is not written.
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("Nenhuma alteração foi gravada: 1 registro(s)")))
        << messages.last().text.toStdString();
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("FICHA 99")));
    EXPECT_EQ(2, t.table().pendingChanges().size());
    EXPECT_FALSE(readBack(inst, QStringLiteral("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 15")).isValid());

    // A trigger's exception: its own words, none of the engine's lines, and
    // advice that keeps the edits.
    execute(inst, QStringLiteral("CREATE EXCEPTION CONTA_BLOQUEADA 'Conta bloqueada pela contabilidade'"));
    execute(inst, QStringLiteral("CREATE TRIGGER RECDIS_BLOQUEIA FOR RECDIS BEFORE UPDATE AS\nBEGIN\n"
                                 "  EXCEPTION CONTA_BLOQUEADA;\nEND"));
    editor.window.btnOK->click();
    // The message quotes the exception's own text for ficha 15 and ends with the advice that the
    // edits stay pending.
    EXPECT_EQ(QStringLiteral("Nenhuma alteração foi gravada: 2 registro(s) não puderam ser atualizados na base de "
                             "dados.\rFICHA 15: Conta bloqueada pela contabilidade\rCorrija o problema indicado e grave "
                             "de novo; as alterações continuam pendentes."),
              messages.last().text);
    EXPECT_TRUE(t.hasPendingChanges());
}

// The three ways a save starts, each with the database refusing it: the
// editor stays where it was with every edit pending, and the same action
// goes through once the database takes it.
TEST(RelacionarWindow, NoEditIsLostWhenTheDatabaseRefusesTheSave)
{
    enum class Path { Salvar, Fechar, SubPage };
    enum class Fault { RejectedRow, FailedCommit };
    struct Case {
        Path path;
        Fault fault;
        const char *name;
    };
    const Case cases[] = {
        {Path::Salvar, Fault::RejectedRow, "Salvar, linha recusada"},
        {Path::Salvar, Fault::FailedCommit, "Salvar, commit recusado"},
        {Path::Fechar, Fault::RejectedRow, "Fechar, linha recusada"},
        {Path::Fechar, Fault::FailedCommit, "Fechar, commit recusado"},
        {Path::SubPage, Fault::RejectedRow, "subpágina, linha recusada"},
        {Path::SubPage, Fault::FailedCommit, "subpágina, commit recusado"},
    };
    // Kept as a string so the RejectedRow case can put ficha 99 back after the failure.
    const QString ficha99 = QStringLiteral(
        "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, VINGRUPO) VALUES (99, '1999.01', 1, 'N', 100)");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst;
        execute(inst, QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1999.01', 'Temporária')"));
        execute(inst, ficha99);
        MessageRecorder messages;
        installAppExceptionHandler();
        // Clears the unhandled-error handler at the end of each iteration, since each one installs
        // it again.
        const auto noHandler = qScopeGuard([] { SiopsApplication::setUnhandledErrorHandler({}); });
        // Arranged before the editor opens; the FailedCommit case is undone later by emptying
        // FALHA_COMMIT.
        if (c.fault == Fault::FailedCommit)
            failCommitsThatCodeFicha15(inst);
        Editor editor(inst, RelationshipPage::Receita);
        TFRelacionar &w = editor.window;
        RelationshipTable &t = w.visibleTable();
        // One proposal and one plain code: after a failure, ficha 15 must still be a proposal, not
        // a confirmed code.
        t.proposeCode(rowOf(t, QStringLiteral("FICHA"), 15), QStringLiteral("1721335000"));
        t.setCode(rowOf(t, QStringLiteral("FICHA"), 99), QStringLiteral("1922990000"));
        if (c.fault == Fault::RejectedRow)
            execute(inst, QStringLiteral("DELETE FROM RECDIS WHERE FICHA = 99"));
        const auto act = [&] {
            messages.clear();
            switch (c.path) {
            case Path::Salvar: w.btnOK->click(); break;
            case Path::Fechar: QTest::keyClick(&w, Qt::Key_Escape); break;
            case Path::SubPage: w.RzPageControlR->setCurrentIndex(1); break;
            }
        };

        // Every path is met with the same refusal: the window stays open, on tab 0, with 18 rows
        // (the 17 plus ficha 99), both edits pending, and PENDENTES false.
        act();
        const QString refusal = messages.last().text;
        if (c.fault == Fault::RejectedRow)
            EXPECT_TRUE(refusal.startsWith(QStringLiteral("Nenhuma alteração foi gravada: 1 registro(s)")))
                << refusal.toStdString();
        else
            EXPECT_TRUE(refusal.contains(QStringLiteral("commit recusado"))) << refusal.toStdString();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(0, w.RzPageControlR->currentIndex());
        EXPECT_EQ(QStringLiteral("18 Registro Encontrados..."), w.StatusPanel->text());
        EXPECT_EQ(2, t.table().pendingChanges().size());
        EXPECT_TRUE(t.isProposal(rowOf(t, QStringLiteral("FICHA"), 15)));
        // The grid's row count must still equal the table's, so a failed save leaves no stale or
        // half-reset view.
        EXPECT_EQ(t.rowCount(), w.DBGridR_BIM->verticalHeader()->count());
        EXPECT_FALSE(w.PENDENTES());
        EXPECT_FALSE(readBack(inst, QStringLiteral("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 15")).isValid());

        // The database takes it now: the same action saves both edits.
        execute(inst, c.fault == Fault::RejectedRow ? ficha99 : QStringLiteral("DELETE FROM FALHA_COMMIT"));
        act();
        // On success, Fechar closes the window, the tab switch lands on tab 1, and Salvar stays on
        // tab 0; both codes are then in the database.
        EXPECT_EQ(c.path != Path::Fechar, w.isVisible());
        EXPECT_EQ(c.path == Path::SubPage ? 1 : 0, w.RzPageControlR->currentIndex());
        EXPECT_EQ(QVariant(QStringLiteral("1721335000")),
                  readBack(inst, QStringLiteral("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 15")));
        EXPECT_EQ(QVariant(QStringLiteral("1922990000")),
                  readBack(inst, QStringLiteral("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 99")));
    }
}

TEST(RelacionarWindow, ClearEntriesStoreNull)
{
    Installation inst;
    MessageRecorder messages;
    Editor editor(inst, RelationshipPage::Despesa);
    TFRelacionar &w = editor.window;
    RelationshipTable &t = w.visibleTable();

    // LimparaCampo1 empties only the current row's code: one pending change and no message.
    selectRow(w.DBGridD_BIM, 0);
    w.LimparaCampo1->trigger();
    EXPECT_EQ(QString(), t.code(0));
    EXPECT_EQ(1, t.table().pendingChanges().size());
    EXPECT_EQ(0, messages.count());

    selectRow(w.DBGridD_BIM, 3);
    // LimparTodosSIOPS1 empties every code and moves the current row to 0.
    w.LimparTodosSIOPS1->trigger();
    EXPECT_EQ(0, w.DBGridD_BIM->currentIndex().row());
    w.btnOK->click();
    // After saving, no CATEC other than the two the query leaves out holds a code.
    EXPECT_EQ(QVariant(qlonglong(0)),
              readBack(inst, QStringLiteral("SELECT COUNT(*) FROM TABCATEC WHERE CONTA_SIOPS_2016 IS NOT NULL "
                                            "AND CATEC <> '4.4.90.51.00' AND CATEC <> '3.3.90.40.00'")));
    // The cleared codes are stored as NULL; none is stored as an empty string.
    EXPECT_EQ(QVariant(qlonglong(0)),
              readBack(inst, QStringLiteral("SELECT COUNT(*) FROM TABCATEC WHERE CONTA_SIOPS_2016 = ''")));
}

TEST(RelacionarWindow, APickedAndSavedCodeDrivesTheNextRun)
{
    Installation inst;
    {
        MessageRecorder messages;
        Editor editor(inst, RelationshipPage::Receita);
        RelationshipTable &t = editor.window.visibleTable();
        // The pick and the save happen in a scope, so the editor is gone before the command-line
        // run reads the database.
        pickWithF2(editor.window.DBGridR_BIM, rowOf(t, QStringLiteral("FICHA"), 15), [](TFLista *lista) {
            lista->edCodigo->setText(QStringLiteral("1721"));
            chooseLine(lista, QStringLiteral("1721335000"));
            lista->btnOK->click();
        });
        editor.window.btnOK->click();
        EXPECT_EQ(SavedCurrent, messages.last().text);
    }
    EXPECT_EQ(QVariant(QStringLiteral("1721335000")),
              readBack(inst, QStringLiteral("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 15")));

    // The second bimester from the terminal.
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const InstallationConfig config(inst.root);
    // The context holds the installation's config, arguments for bimester 2 with an empty
    // --entidade, and streams that capture the output and errors.
    CliContext context{config,
                       {QStringLiteral("--bimestre"), QStringLiteral("2"), QStringLiteral("--entidade"), QString(),
                        QStringLiteral("--municipio"), QStringLiteral("431234"), QStringLiteral("--versao"),
                        QStringLiteral("1.3.0"), QStringLiteral("--saida"), inst.output},
                       outStream, errStream};
    ASSERT_EQ(0, bimestral(context)) << err.toStdString();
    // The file name is fixed by the run's arguments and the installation's data.
    const QByteArray revenue = fileBytes(inst.output + QStringLiteral("EXP_17_M431234_1714130_Receita.IMPT"));
    // Ficha 15's forecast and its revenue up to April, under the code it got.
    EXPECT_TRUE(revenue.contains("0A;1.7.21.33.50.00;V0:[>15.000,00<]")) << revenue.constData();
    EXPECT_TRUE(revenue.contains("V14:[>4.765,00<]")) << revenue.constData();
}

TEST(RelacionarWindow, AutomaticRelationshipProposesAndSaysWhatChanged)
{
    Installation inst;
    const QString done = QStringLiteral("Relacionamento Automático Executado com Sucesso!\r");
    struct Case {
        const char *clear;   // fichas whose code is cleared first; "*" all of them
        QString message;
        QMap<int, QString> codes;   // by ficha, afterwards
        int proposals;
        QList<int> weak;            // fichas whose proposal is weak
    };
    const Case cases[] = {
        // The table as it is: 15 (1610.01.00) and 26 (9710.1721.01.05) have no code.
        // 1610.01.00 reaches only "1", which every line of the catalogue
        // shares, and the catalogue has no 9 lines: both stay without code.
        {"", done + QStringLiteral("0 contas relacionadas automaticamente; 2 continuam sem código."),
         {{15, QString()}, {26, QString()}, {14, QStringLiteral("1722990000")}}, 0, {}},
        {"12, 13", done + QStringLiteral("2 contas relacionadas automaticamente; 2 continuam sem código."),
         {{12, QStringLiteral("1325010000")}, {13, QStringLiteral("1325010000")}, {15, QString()}}, 2, {}},
        // After "Limpar Todos": 1722.01.13 gets the line of its first six digits.
        // Weak: 1722.01.13, the state's health transfer, gets the ICMS line, and
        // 1721.33.11 the line of its sibling 1721.33.10.
        {"*", done + QStringLiteral("15 contas relacionadas automaticamente; 2 continuam sem código.\r"
                                    "2 propostas fracas (código de outro grupo): confira antes de salvar."),
         {{1, QStringLiteral("1112020000")}, {14, QStringLiteral("1722010100")}, {15, QString()}, {26, QString()}}, 15,
         {11, 14}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clear);
        MessageRecorder messages;
        Editor editor(inst, RelationshipPage::Receita);
        TFRelacionar &w = editor.window;
        RelationshipTable &t = w.visibleTable();
        // "*" uses the clear-all action; otherwise the comma-separated fichas are emptied one by
        // one, trimmed of spaces.
        if (QByteArray(c.clear) == "*")
            w.LimparTodosSIOPS1->trigger();
        else if (*c.clear)
            for (const QByteArray &ficha : QByteArray(c.clear).split(','))
                t.setCode(rowOf(t, QStringLiteral("FICHA"), ficha.trimmed().toInt()), QString());
        w.BitRelacionar->click();
        EXPECT_EQ(c.message, messages.last().text);
        EXPECT_EQ(MessageIcon::None, messages.last().icon);
        for (auto it = c.codes.cbegin(); it != c.codes.cend(); ++it)
            EXPECT_EQ(it.value(), codeOfFicha(w, it.key())) << it.key();
        // Every proposal is counted; the legend is visible exactly when the count is above zero.
        int proposals = 0;
        for (int r = 0; r < t.rowCount(); ++r)
            proposals += t.isProposal(r) ? 1 : 0;
        EXPECT_EQ(c.proposals, proposals);
        EXPECT_EQ(c.proposals > 0, w.pLegenda->isVisible());
        QList<int> weak;
        for (int r = 0; r < t.rowCount(); ++r)
            if (t.isWeakProposal(r))
                weak << t.table().value(r, QStringLiteral("FICHA")).toInt();
        // Sorted because the expected list is in ascending FICHA order and table order may differ.
        std::sort(weak.begin(), weak.end());
        EXPECT_EQ(c.weak, weak);
        // The weak-proposal legend shows only when some proposal is weak.
        EXPECT_EQ(!c.weak.isEmpty(), w.pLegendaFraca->isVisible());
        // The automatic run leaves row 0 current.
        EXPECT_EQ(0, w.DBGridR_BIM->currentIndex().row());
    }

    // Without the catalogue: the message, and nothing changes.
    QFile::remove(inst.catalogueFolder() + QStringLiteral("SIOPS_RECEITA_2017.XML"));
    MessageRecorder messages;
    Editor editor(inst, RelationshipPage::Receita);
    messages.clear();
    editor.window.BitRelacionar->click();
    EXPECT_EQ(1, messages.count());
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("Quetral está desatualizado!")));
    EXPECT_FALSE(editor.window.visibleTable().hasPendingChanges());
}

TEST(RelacionarWindow, ProposalsAreMarkedUntilSavedOrEditedByHand)
{
    Installation inst;
    MessageRecorder messages;
    Editor editor(inst, RelationshipPage::Receita);
    TFRelacionar &w = editor.window;
    RelationshipTable &t = w.visibleTable();
    QTableView *grid = w.DBGridR_BIM;
    w.resize(900, 700);
    // These six codes are emptied so the automatic run has rows to propose for; ficha 15 stays
    // without code.
    for (int ficha : {1, 2, 4, 9, 11, 14})
        t.setCode(rowOf(t, QStringLiteral("FICHA"), ficha), QString());
    w.BitRelacionar->click();

    const QColor proposal = QColor::fromRgb(RelationshipGridModel::Proposal);
    const QColor red = QColor::fromRgb(RelationshipGridModel::InvalidCode);
    const int iptu = rowOf(t, QStringLiteral("FICHA"), 1);
    const int iss = rowOf(t, QStringLiteral("FICHA"), 4);
    const int uncoded = rowOf(t, QStringLiteral("FICHA"), 15);
    // The uncoded row is made current, so the sampled rows show their own colours, not CurrentRow.
    selectRow(grid, uncoded);
    QCoreApplication::processEvents();
    EXPECT_EQ(proposal, cellColour(grid, iptu, 0));
    EXPECT_EQ(red, cellColour(grid, uncoded, 0));
    EXPECT_TRUE(w.pLegenda->isVisible());
    // The state's health transfer matched the ICMS line only through "172201".
    const int transfer = rowOf(t, QStringLiteral("FICHA"), 14);
    EXPECT_EQ(QColor::fromRgb(RelationshipGridModel::WeakProposal), cellColour(grid, transfer, 0));
    EXPECT_TRUE(w.pLegendaFraca->isVisible());
    // The tooltip on a code cell explains a proposal; a row without a proposal has an empty
    // tooltip.
    const auto tip = [grid](int row) { return grid->model()->index(row, 0).data(Qt::ToolTipRole).toString(); };
    EXPECT_EQ(QStringLiteral("Proposta fraca: código de outro grupo.\nCódigo proposto pelo prefixo 172201 do código "
                             "1722.01.13: confira antes de salvar."),
              tip(transfer));
    EXPECT_EQ(QStringLiteral("Código proposto pelo prefixo 11120200 do código 1112.02.00: confira e salve."), tip(iptu));
    EXPECT_EQ(QString(), tip(uncoded));
    if (const QString dir = qEnvironmentVariable("SIOPS_SCREENSHOT_DIR"); !dir.isEmpty()) {
        selectRow(grid, rowOf(t, QStringLiteral("FICHA"), 14));
        QCoreApplication::processEvents();
        w.grab().save(QDir(dir).filePath(QStringLiteral("relacionamento_propostas.png")));
        selectRow(grid, uncoded);
    }

    // A pick by hand confirms the row; clearing a code does too.
    pickWithF2(grid, iptu, [](TFLista *lista) {
        chooseLine(lista, QStringLiteral("1112020000"));
        lista->btnOK->click();
    });
    selectRow(grid, iss);
    // Clearing ficha 4's proposed code also ends its proposal; the empty code is painted red.
    w.LimparaCampo1->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(t.isProposal(iptu));
    EXPECT_EQ(QColor::fromRgb((iptu + 1) % 2 ? RelationshipGridModel::OddRow : RelationshipGridModel::EvenRow),
              cellColour(grid, iptu, 0));
    EXPECT_EQ(red, cellColour(grid, iss, 0));
    // Ficha 2 was not touched, so it is still a proposal until the save.
    EXPECT_TRUE(t.isProposal(rowOf(t, QStringLiteral("FICHA"), 2)));

    // Saved, nothing is a proposal any more.
    w.btnOK->click();
    EXPECT_EQ(SavedCurrent, messages.last().text);
    EXPECT_FALSE(t.hasProposals());
    EXPECT_FALSE(w.pLegenda->isVisible());
    QCoreApplication::processEvents();
    const int irrf = rowOf(t, QStringLiteral("FICHA"), 2);
    EXPECT_EQ(QColor::fromRgb((irrf + 1) % 2 ? RelationshipGridModel::OddRow : RelationshipGridModel::EvenRow),
              cellColour(grid, irrf, 0));
}

TEST(RelacionarWindow, ExportThenImportOnTheFollowingExercise)
{
    Installation inst;
    QTemporaryDir dir;
    MessageRecorder messages;
    Editor editor(inst, RelationshipPage::Receita);
    TFRelacionar &w = editor.window;
    QString asked;
    QString answer;
    // The stub records whether a save or open dialog was asked for, with its title and filter, and
    // returns `answer`; an empty answer acts as a cancelled dialog.
    w.setFileChooser([&](QWidget *, bool save, const QString &title, const QString &filter) {
        asked = (save ? QStringLiteral("save:") : QStringLiteral("open:")) + title + QLatin1Char('|') + filter;
        return answer;
    });

    // Cancelled: nothing written, nothing said.
    answer.clear();
    w.BntExportar->click();
    EXPECT_EQ(QStringLiteral("save:Exportar Arquivos de Relacionamento|Arquivos de Exportação (*.xml)"), asked);
    EXPECT_EQ(0, messages.count());

    answer = dir.filePath(QStringLiteral("relacionamento"));
    // The chosen name has no extension, and the file is written with ".xml" added.
    w.BntExportar->click();
    EXPECT_EQ(QStringLiteral("Exportado Com Sucesso!"), messages.last().text);
    const QString file = answer + QStringLiteral(".xml");
    // The file holds the 15 rows that have a code out of the 17.
    EXPECT_EQ(15, relationship_file::read(file).rowCount());   // the coded rows of 17

    // On the following exercise, where every code was cleared first.
    w.RzPageControlR->setCurrentIndex(1);
    // The following exercise is emptied first, so every code found after the import comes from the
    // file.
    w.LimparTodosSIOPS1->trigger();
    answer = file;
    w.BntImportar->click();
    EXPECT_EQ(QStringLiteral("open:Importar Arquivos de Relacionamento|Arquivos de Exportação (*.xml)"), asked);
    // Fichas 12 and 13 share one account: the file's two rows fill its first ficha.
    EXPECT_EQ(QStringLiteral("Arquivo Importado Com Sucesso!\r14 contas atualizadas pelo arquivo."),
              messages.last().text);
    EXPECT_EQ(QStringLiteral("1721331000"), codeOfFicha(w, 9, Exercise::Seguinte));
    // Imported codes arrive as proposals, so the legend shows; ficha 31 has no row in the file and
    // stays empty.
    EXPECT_TRUE(w.table(RelationshipPage::Receita, Exercise::Seguinte).hasProposals());
    EXPECT_TRUE(w.pLegenda->isVisible());
    EXPECT_EQ(QString(), codeOfFicha(w, 31, Exercise::Seguinte));

    // An export of a table without codes imports as "nothing found".
    w.LimparTodosSIOPS1->trigger();
    // This name already ends in an extension, and the file exists under exactly that name.
    answer = dir.filePath(QStringLiteral("vazio.XML.bak"));
    w.BntExportar->click();
    ASSERT_TRUE(QFile::exists(answer));
    messages.clear();
    w.BntImportar->click();
    // A file of rows without codes gives the "nothing found" message with the "Atenção" caption,
    // not a success.
    EXPECT_EQ(QStringLiteral("Nenhuma Conta Encontrada para Relacionamento no Arquivo!"), messages.last().text);
    EXPECT_EQ(QStringLiteral("Atenção"), messages.last().caption);

    // A file that is not a relationship reaches the handler; nothing changes.
    answer = inst.catalogueFolder() + QStringLiteral("SIOPS_RECEITA_2017.XML");
    messages.clear();
    installAppExceptionHandler();
    w.BntImportar->click();
    // The handler is cleared right after the click, so later failures in this process are not
    // routed to it.
    SiopsApplication::setUnhandledErrorHandler({});
    EXPECT_EQ(1, messages.count());
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("CONTA_SIOPS_2016"))) << messages.last().text.toStdString();
    // The failed import leaves ficha 9 of the following exercise as it was.
    EXPECT_EQ(QString(), codeOfFicha(w, 9, Exercise::Seguinte));
}

TEST(RelacionarWindow, PrintsTheVisibleTable)
{
    Installation inst;
    MessageRecorder messages;
    Editor editor(inst, RelationshipPage::Despesa);
    TFRelacionar &w = editor.window;
    // A pending code on row 0 that no one has saved must still be the first printed line.
    w.visibleTable().setCode(0, QStringLiteral("9999999999"));   // pending changes are printed too
    const int services = rowOf(w.visibleTable(), QStringLiteral("CATEC"), QStringLiteral("3.3.90.39.00"));
    w.visibleTable().setCode(services, QString());
    // The automatic run proposes a code for the cleared services row.
    w.BitRelacionar->click();   // and proposals, marked; a weak one apart
    messages.clear();

    QList<QStringList> lines;
    int pages = 0;
    QByteArray pdf;
    QTemporaryDir dir;
    const QString pdfPath = dir.filePath(QStringLiteral("relacionamento.pdf"));
    // The preview is modal, so the report is read inside the handler, before the click on
    // BntImprimir returns.
    onNextModal([&](QWidget *modal) {
        auto *preview = qobject_cast<ReportPreview *>(modal);
        ASSERT_NE(nullptr, preview);
        PagedReport &report = preview->report();
        pages = report.pageCount();
        const ReportText text(report.body());
        if (!text.tables.isEmpty())
            lines = text.tables.first();
        if (const QString shots = qEnvironmentVariable("SIOPS_SCREENSHOT_DIR"); !shots.isEmpty())
            report.pageImage(0, 100).save(QDir(shots).filePath(QStringLiteral("relacionamento_relatorio.png")));
        // "Exportar PDF" asks where, writes and says where it went.
        onNextModal([&](QWidget *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            ASSERT_NE(nullptr, files);
            // Typed in the name box (selectFile races the dialog's own folder reading).
            auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(nullptr, name);
            name->setText(pdfPath);
            static_cast<QDialog *>(files)->accept();
        });
        preview->btnExportar->click();
        pdf = fileBytes(pdfPath);
        preview->close();
    });
    w.BntImprimir->click();
    // Eight lines on one page; report lines follow table order, so `services`, a table row, also
    // indexes its printed line.
    EXPECT_EQ(1, pages);
    ASSERT_EQ(8, lines.size());
    EXPECT_EQ((QStringList{"9999999999", "3.1.90.11.00", "VENCIMENTOS E VANTAGENS FIXAS - PESSOAL CIVIL"}), lines[0]);
    // The report adds " **" or " *" after a proposed code; lines[2] carries the two-star mark.
    EXPECT_EQ((QStringList{"3390300000 **", "3.3.50.43.00", "SUBVENÇÕES SOCIAIS"}), lines[2]);
    EXPECT_EQ((QStringList{"3390390000 *", "3.3.90.39.00", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA JURÍDICA"}),
              lines[services]);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    ASSERT_EQ(1, messages.count());
    // The only message left after the earlier clear is where the PDF was written, in the
    // platform's path separators.
    EXPECT_EQ(QStringLiteral("Arquivo PDF gravado em:\r") + QDir::toNativeSeparators(pdfPath), messages.last().text);
}

TEST(RelacionarWindow, ThePrintedListNamesThePagesExercise)
{
    Installation inst;
    MessageRecorder messages;
    Editor editor(inst, RelationshipPage::Receita);
    TFRelacionar &w = editor.window;
    // Tab 1 shows the following exercise; the handler takes the preview's first page and closes
    // any modal it receives.
    w.RzPageControlR->setCurrentIndex(1);
    QImage printed;
    onNextModal([&](QWidget *modal) {
        if (auto *preview = qobject_cast<ReportPreview *>(modal))
            printed = preview->report().pageImage(0, 100);
        modal->close();
    });
    w.BntImprimir->click();

    RelationshipReportHeader header =
        RelationshipReportHeader::read(inst.dm->qrCliente(), inst.dm->Conexao().query(QStringLiteral("select * from LOGO")));
    const RelationshipTable &following = w.table(RelationshipPage::Receita, Exercise::Seguinte);
    // The header read from the database says 2017, so only a report built with 2018 put in by hand
    // matches the print from tab 1.
    ASSERT_EQ(QStringLiteral("2017"), header.exercise);
    const QImage as2017 = buildRelationshipReport(header, following)->pageImage(0, 100);
    header.exercise = QStringLiteral("2018");
    EXPECT_EQ(buildRelationshipReport(header, following)->pageImage(0, 100), printed);
    EXPECT_NE(as2017, printed);
}

TEST(RelacionarWindow, AtItsSmallestNothingOverlaps)
{
    Installation inst;
    MessageRecorder messages;
    Editor editor(inst, RelationshipPage::Receita);
    TFRelacionar &w = editor.window;
    // A proposal on row 0 makes the legend part of the layout being measured.
    w.visibleTable().proposeCode(0, QStringLiteral("1112043100"));   // the legend shows too
    w.BitRelacionar->click();
    // A 1×1 request is held at the window's minimum size, which is the size being checked.
    w.resize(1, 1);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.pLegenda->isVisible());
    EXPECT_EQ(w.minimumSize(), w.size());

    const QList<QWidget *> parts = {w.lblTitulo, w.BitRelacionar, w.BntExportar, w.BntImportar, w.BntImprimir,
                                    w.lblF2, w.pLegenda, w.btnOK, w.btncancelar};
    // Each part must lie inside the window, be at least as wide as its size hint, and overlap no
    // other part; the pairs are checked both ways.
    for (QWidget *a : parts) {
        const QRect ra(a->mapTo(&w, QPoint(0, 0)), a->size());
        EXPECT_TRUE(w.rect().contains(ra)) << a->objectName().toStdString();
        // Whole text: nothing cut.
        EXPECT_GE(a->width(), a->sizeHint().width()) << a->objectName().toStdString();
        for (QWidget *b : parts) {
            if (a == b)
                continue;
            const QRect rb(b->mapTo(&w, QPoint(0, 0)), b->size());
            EXPECT_FALSE(ra.intersects(rb)) << a->objectName().toStdString() << " / " << b->objectName().toStdString();
        }
    }
    // Every column title of the grid can still be read.
    EXPECT_GE(w.DBGridR_BIM->viewport()->width(), 3 * 140 + 150);
}

TEST(RelacionarWindow, ThePrintedListHasEveryRowOnNumberedPages)
{
    Installation inst;
    Editor editor(inst, RelationshipPage::Receita);
    RelationshipTable &t = editor.window.visibleTable();
    const RelationshipReportHeader header =
        RelationshipReportHeader::read(inst.dm->qrCliente(), inst.dm->Conexao().query(QStringLiteral("select * from LOGO")));
    // The header comes from the client query and the LOGO table, and in the test data the logo
    // image is present.
    EXPECT_EQ(QStringLiteral("Prefeitura Municipal de São Ambrósio"), header.clientName);
    EXPECT_EQ(QStringLiteral("2017"), header.exercise);
    EXPECT_FALSE(header.logo.isNull());

    const std::unique_ptr<PagedReport> report = buildRelationshipReport(header, t);
    const ReportText text(report->body());
    ASSERT_EQ(1, text.tables.size());
    // All 17 rows land in one table on one page; the first row gives code, ficha, dotted code and
    // description in that order.
    ASSERT_EQ(17, text.tables[0].size());
    EXPECT_EQ((QStringList{"1112020000", "1", "1112.02.00", "Imposto Predial e Territorial Urbano - IPTU"}),
              text.tables[0][0]);
    EXPECT_EQ(QStringLiteral("Relacionamento das Tabelas [Receita]"), report->title());
    EXPECT_EQ(1, report->pageCount());

    // A proposal is marked, and the title band explains the mark.
    t.proposeCode(0, QStringLiteral("1112020000"));
    t.proposeCode(rowOf(t, QStringLiteral("FICHA"), 15), QStringLiteral("1610010000"));
    const std::unique_ptr<PagedReport> marked = buildRelationshipReport(header, t);
    const ReportText markedText(marked->body());
    EXPECT_EQ(QStringLiteral("1112020000"), markedText.tables[0][0][0]);   // the same code: not a proposal
    // Ficha 15 had no code, so its proposal is marked " *", and the page image differs from the
    // unmarked report.
    EXPECT_EQ(QStringLiteral("1610010000 *"), markedText.tables[0][rowOf(t, QStringLiteral("FICHA"), 15)][0]);
    EXPECT_NE(report->pageImage(0, 100), marked->pageImage(0, 100));
}
