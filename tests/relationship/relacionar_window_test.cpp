#include "relationship/ui/relacionar_window.h"

#include "generation/installation.h"
#include "generation/modal.h"
#include "generation/qt_printers.h"
#include "generation/report_text.h"

#include "app/imprime_relatorio.h"
#include "app/message_service.h"
#include "app/paged_report.h"
#include "cli/bimestral.h"
#include "errors/app_exception.h"
#include "errors/siops_application.h"
#include "relationship/relationship_file.h"
#include "db/fb_connection.h"
#include "relationship/ui/lista_window.h"
#include "relationship/ui/relationship_grid_model.h"
#include "relationship/ui/relationship_report.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

const QString Question = QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?");
const QString SavedCurrent = QStringLiteral("Alteração Salva Com Sucesso [Bimestral/Anual - Exercicio Atual]");

// The database as another workstation reads it.
QVariant readBack(const Installation &inst, const QString &sql, int year = 2017)
{
    FbConnection c;
    c.open(DbLogin::fromConfig(inst.dm->config()).connectionTo(installationDatabase(inst.root, year)));
    return c.query(sql).value(0, 0);
}

void execute(const Installation &inst, const QString &sql)
{
    FbConnection c;
    c.open(DbLogin::fromConfig(inst.dm->config()).connectionTo(installationDatabase(inst.root, 2017)));
    c.execute(sql);
}

int rowOf(const RelationshipTable &t, const QString &field, const QVariant &value)
{
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.table().value(r, field).toString() == value.toString())
            return r;
    return -1;
}

QString codeOfFicha(TFRelacionar &editor, int ficha, Exercise exercise = Exercise::Atual)
{
    RelationshipTable &t = editor.table(RelationshipPage::Receita, exercise);
    return t.code(rowOf(t, QStringLiteral("FICHA"), ficha));
}

// An editor of one mode, shown as the menu shows it.
struct Editor {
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
    grid->setCurrentIndex(grid->model()->index(row, 0));
}

// The colour of a cell, away from its text and its grid lines.
QColor cellColour(QTableView *grid, int row, int column)
{
    const QImage image = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    return image.pixelColor(cell.right() - 3, cell.top() + 3);
}

// Picks with F2 on the row: the list opens, `choose` acts on it.
void pickWithF2(QTableView *grid, int row, std::function<void(TFLista *)> choose)
{
    selectRow(grid, row);
    onNextModal([choose](QWidget *modal) {
        auto *lista = qobject_cast<TFLista *>(modal);
        ASSERT_NE(nullptr, lista);
        choose(lista);
    });
    QTest::keyClick(grid, Qt::Key_F2);
}

// Makes the catalogue line with this code the list's current line.
void chooseLine(TFLista *lista, const QString &codigo)
{
    const MemTable &lines = lista->cdsDados();
    for (int r = 0; r < lines.rowCount(); ++r)
        if (lines.text(r, QStringLiteral("CODIGO")) == codigo)
            lista->DBGrid1->setCurrentIndex(lista->DBGrid1->model()->index(r, 0));
}

} // namespace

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
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(w.RzPageControlTipo->isTabVisible(i));
        EXPECT_EQ(c.buttons, w.BntExportar->isVisible());
        EXPECT_EQ(c.buttons, w.BitRelacionar->isVisible());
        EXPECT_TRUE(w.btnOK->isVisible());
        EXPECT_EQ(c.count, w.StatusPanel->text());
        EXPECT_EQ(0, messages.count()) << messages.last().text.toStdString();
        for (QTabWidget *control : {w.RzPageControlR, w.RzPageControlD, w.RzPageControlA}) {
            EXPECT_EQ(QStringLiteral("Bimestral/Anual - Exercicio Atual - 2017"), control->tabText(0));
            EXPECT_EQ(QStringLiteral("Anual - Exercicio Seguinte (Valores Orçados) - 2018"), control->tabText(1));
            EXPECT_TRUE(control->isTabVisible(1));
        }
    }

    Editor revenue(inst, RelationshipPage::Receita);
    QTableView *grid = revenue.window.DBGridR_BIM;
    EXPECT_EQ((QStringList{"Código SIOPS [F2]", "FICHA", "CÓDIGO", "DESCRIÇÃO"}),
              (QStringList{grid->model()->headerData(0, Qt::Horizontal).toString(),
                           grid->model()->headerData(1, Qt::Horizontal).toString(),
                           grid->model()->headerData(2, Qt::Horizontal).toString(),
                           grid->model()->headerData(3, Qt::Horizontal).toString()}));
}

TEST(RelacionarWindow, WithoutTheFollowingExerciseOnlyTheCurrentTabsShow)
{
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
        EXPECT_FALSE(model->codeIsMarked(valid));
        EXPECT_TRUE(model->codeIsMarked(unknown));
        EXPECT_TRUE(model->codeIsMarked(empty));

        // On screen: the current row orange but its code cell, the others by parity.
        editor.window.resize(900, 700);
        selectRow(grid, valid);
        QCoreApplication::processEvents();
        EXPECT_EQ(red, cellColour(grid, unknown, 0));
        EXPECT_EQ(red, cellColour(grid, empty, 0));
        EXPECT_EQ(QColor::fromRgb((unknown + 1) % 2 ? RelationshipGridModel::OddRow : RelationshipGridModel::EvenRow),
                  cellColour(grid, unknown, 2));
        EXPECT_EQ(QColor::fromRgb(RelationshipGridModel::CurrentRow), cellColour(grid, valid, 2));
        EXPECT_EQ(QColor::fromRgb((valid + 1) % 2 ? RelationshipGridModel::OddRow : RelationshipGridModel::EvenRow),
                  cellColour(grid, valid, 0));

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
    EXPECT_FALSE(model->codeIsMarked(rowOf(t, QStringLiteral("FICHA"), 14)));
    EXPECT_TRUE(model->codeIsMarked(rowOf(t, QStringLiteral("FICHA"), 15)));

    // F2 says the same and opens nothing.
    messages.clear();
    QTest::keyClick(editor.window.DBGridR_BIM, Qt::Key_F2);
    EXPECT_EQ(1, messages.count());
    EXPECT_FALSE(t.hasPendingChanges());
}

TEST(RelacionarWindow, F2PicksACodeAndFillsTheEmptyCodesBelow)
{
    Installation inst;
    execute(inst, QStringLiteral("UPDATE RECDIS SET CONTA_SIOPS_2016 = NULL WHERE FICHA IN (12, 13)"));
    MessageRecorder messages;
    Editor editor(inst, RelationshipPage::Receita);
    RelationshipTable &t = editor.window.table(RelationshipPage::Receita, Exercise::Atual);
    QTableView *grid = editor.window.DBGridR_BIM;

    QString prefill, status, title;
    QStringList shown;
    pickWithF2(grid, rowOf(t, QStringLiteral("FICHA"), 12), [&](TFLista *lista) {
        prefill = lista->edCodigo->text();
        status = lista->lblStatus->text();
        title = lista->pNome->text();
        for (int r = 0; r < lista->cdsDados().rowCount(); ++r)
            shown << lista->cdsDados().text(r, QStringLiteral("CODIGO"));
        chooseLine(lista, QStringLiteral("1325010000"));
        lista->btnOK->click();
    });
    EXPECT_EQ(QStringLiteral("1325"), prefill);
    EXPECT_EQ(QStringLiteral("1325.01.00 - Remuneração de Depósitos Bancários"), status);
    EXPECT_EQ(QStringLiteral("Lista de Códigos da Receita do SIOPS"), title);
    EXPECT_EQ(QStringList{"1325010000"}, shown);
    // Both fichas of the account; the edited row stays current.
    EXPECT_EQ(QStringLiteral("1325010000"), codeOfFicha(editor.window, 12));
    EXPECT_EQ(QStringLiteral("1325010000"), codeOfFicha(editor.window, 13));
    EXPECT_EQ(rowOf(t, QStringLiteral("FICHA"), 12), grid->currentIndex().row());
    EXPECT_EQ(2, t.table().pendingChanges().size());

    // A title line is refused; a cancelled pick changes nothing.
    pickWithF2(grid, rowOf(t, QStringLiteral("FICHA"), 15), [](TFLista *lista) {
        lista->edCodigo->clear();
        chooseLine(lista, QStringLiteral("1000000000"));
        QTest::keyClick(lista->DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(QStringLiteral("A Conta Relacionada Não Pode Ser Título!"), messages.last().text);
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
    EXPECT_EQ(MessageButtons::YesNo, messages.last().buttons);
    EXPECT_TRUE(current.hasPendingChanges());
    EXPECT_EQ(QStringLiteral("25 Registro Encontrados..."), w.StatusPanel->text());
    w.RzPageControlR->setCurrentIndex(0);
    EXPECT_EQ(QString(), codeOfFicha(w, 15));

    // Yes saves the sub-page being left, without the success message.
    current.setCode(rowOf(current, QStringLiteral("FICHA"), 15), QStringLiteral("1721335000"));
    messages.clear();
    messages.queueAnswer(MessageAnswer::Yes);
    w.RzPageControlR->setCurrentIndex(1);
    EXPECT_EQ(1, messages.count());
    EXPECT_FALSE(w.PENDENTES());
    EXPECT_EQ(QVariant(QStringLiteral("1721335000")),
              readBack(inst, QStringLiteral("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 15")));

    // The following exercise saves on its own database, with its own message.
    RelationshipTable &following = w.table(RelationshipPage::Receita, Exercise::Seguinte);
    following.setCode(rowOf(following, QStringLiteral("FICHA"), 31), QStringLiteral("1721335000"));
    w.btnOK->click();
    EXPECT_EQ(QStringLiteral("Alteração Salva Com Sucesso [Anual - Exercicio Seguinte]"), messages.last().text);
    EXPECT_EQ(QVariant(QStringLiteral("1721335000")),
              readBack(inst, QStringLiteral("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 31"), 2018));

    // Closing asks about the visible table; Yes saves, then the window closes.
    following.setCode(rowOf(following, QStringLiteral("FICHA"), 15), QStringLiteral("1610010000"));
    messages.clear();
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
    execute(inst, QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1999.01', 'Temporária')"));
    execute(inst, QStringLiteral(
        "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, VINGRUPO) VALUES (99, '1999.01', 1, 'N', 100)"));
    MessageRecorder messages;
    Editor editor(inst, RelationshipPage::Receita);
    RelationshipTable &t = editor.window.visibleTable();
    t.setCode(rowOf(t, QStringLiteral("FICHA"), 99), QStringLiteral("1922990000"));
    t.setCode(rowOf(t, QStringLiteral("FICHA"), 15), QStringLiteral("1721335000"));
    execute(inst, QStringLiteral("DELETE FROM RECDIS WHERE FICHA = 99"));

    editor.window.btnOK->click();
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("Nenhuma alteração foi gravada: 1 registro(s)")))
        << messages.last().text.toStdString();
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("FICHA 99")));
    EXPECT_EQ(2, t.table().pendingChanges().size());
    EXPECT_FALSE(readBack(inst, QStringLiteral("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 15")).isValid());
}

TEST(RelacionarWindow, ClearEntriesStoreNull)
{
    Installation inst;
    MessageRecorder messages;
    Editor editor(inst, RelationshipPage::Despesa);
    TFRelacionar &w = editor.window;
    RelationshipTable &t = w.visibleTable();

    selectRow(w.DBGridD_BIM, 0);
    w.LimparaCampo1->trigger();
    EXPECT_EQ(QString(), t.code(0));
    EXPECT_EQ(1, t.table().pendingChanges().size());
    EXPECT_EQ(0, messages.count());

    selectRow(w.DBGridD_BIM, 3);
    w.LimparTodosSIOPS1->trigger();
    EXPECT_EQ(0, w.DBGridD_BIM->currentIndex().row());
    w.btnOK->click();
    EXPECT_EQ(QVariant(qlonglong(0)),
              readBack(inst, QStringLiteral("SELECT COUNT(*) FROM TABCATEC WHERE CONTA_SIOPS_2016 IS NOT NULL "
                                            "AND CATEC <> '4.4.90.51.00' AND CATEC <> '3.3.90.40.00'")));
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
    CliContext context{config,
                       {QStringLiteral("--bimestre"), QStringLiteral("2"), QStringLiteral("--entidade"), QString(),
                        QStringLiteral("--municipio"), QStringLiteral("431234"), QStringLiteral("--versao"),
                        QStringLiteral("1.3.0"), QStringLiteral("--saida"), inst.output},
                       outStream, errStream};
    ASSERT_EQ(0, bimestral(context)) << err.toStdString();
    const QByteArray revenue = fileBytes(inst.output + QStringLiteral("EXP_17_M431234_1714130_Receita.IMPT"));
    // Ficha 15's forecast and its revenue up to April, under the code it got.
    EXPECT_TRUE(revenue.contains("0A;1.7.21.33.50.00;V0:[>15.000,00<]")) << revenue.constData();
    EXPECT_TRUE(revenue.contains("V14:[>4.765,00<]")) << revenue.constData();
}

TEST(RelacionarWindow, AutomaticRelationshipFillsOnlyEmptyCodes)
{
    Installation inst;
    execute(inst, QStringLiteral("UPDATE RECDIS SET CONTA_SIOPS_2016 = NULL WHERE FICHA IN (12, 13, 15)"));
    MessageRecorder messages;
    Editor editor(inst, RelationshipPage::Receita);
    TFRelacionar &w = editor.window;
    w.BitRelacionar->click();
    EXPECT_EQ(QStringLiteral("Relacionamento Automático Executado com Sucesso!"), messages.last().text);
    EXPECT_EQ(MessageIcon::None, messages.last().icon);
    // 13250100 begins the catalogue's 1325010000; 16100100 matches nothing
    // down to "1", whose first assignable line (in code order) is IPTU's.
    EXPECT_EQ(QStringLiteral("1325010000"), codeOfFicha(w, 12));
    EXPECT_EQ(QStringLiteral("1325010000"), codeOfFicha(w, 13));
    EXPECT_EQ(QStringLiteral("1112020000"), codeOfFicha(w, 15));
    // A code no catalogue line has stays: only empty codes are filled.
    EXPECT_EQ(QStringLiteral("1722990000"), codeOfFicha(w, 14));
    EXPECT_EQ(3, w.visibleTable().table().pendingChanges().size());
    EXPECT_EQ(0, w.DBGridR_BIM->currentIndex().row());

    // Without the catalogue: the message, and nothing changes.
    QFile::remove(inst.catalogueFolder() + QStringLiteral("SIOPS_RECEITA_2017.XML"));
    w.visibleTable().table().cancelChanges();
    messages.clear();
    w.BitRelacionar->click();
    EXPECT_EQ(1, messages.count());
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("Quetral está desatualizado!")));
    EXPECT_FALSE(w.visibleTable().hasPendingChanges());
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
    w.BntExportar->click();
    EXPECT_EQ(QStringLiteral("Exportado Com Sucesso!"), messages.last().text);
    const QString file = answer + QStringLiteral(".xml");
    EXPECT_EQ(15, relationship_file::read(file).rowCount());   // the coded rows of 17

    // On the following exercise, where every code was cleared first.
    w.RzPageControlR->setCurrentIndex(1);
    w.LimparTodosSIOPS1->trigger();
    answer = file;
    w.BntImportar->click();
    EXPECT_EQ(QStringLiteral("open:Importar Arquivos de Relacionamento|Arquivos de Exportação (*.xml)"), asked);
    EXPECT_EQ(QStringLiteral("Arquivo Importado Com Sucesso!"), messages.last().text);
    EXPECT_EQ(QStringLiteral("1721331000"), codeOfFicha(w, 9, Exercise::Seguinte));
    EXPECT_EQ(QString(), codeOfFicha(w, 31, Exercise::Seguinte));

    // An export of a table without codes imports as "nothing found".
    w.LimparTodosSIOPS1->trigger();
    answer = dir.filePath(QStringLiteral("vazio.XML.bak"));
    w.BntExportar->click();
    ASSERT_TRUE(QFile::exists(answer));
    messages.clear();
    w.BntImportar->click();
    EXPECT_EQ(QStringLiteral("Nenhuma Conta Encontrada para Relacionamento no Arquivo!"), messages.last().text);
    EXPECT_EQ(QStringLiteral("Atenção"), messages.last().caption);

    // A file that is not a relationship reaches the handler; nothing changes.
    answer = inst.catalogueFolder() + QStringLiteral("SIOPS_RECEITA_2017.XML");
    messages.clear();
    installAppExceptionHandler();
    w.BntImportar->click();
    SiopsApplication::setUnhandledErrorHandler({});
    EXPECT_EQ(1, messages.count());
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("CONTA_SIOPS_2016"))) << messages.last().text.toStdString();
    EXPECT_EQ(QString(), codeOfFicha(w, 9, Exercise::Seguinte));
}

TEST(RelacionarWindow, PrintsTheVisibleTable)
{
    Installation inst;
    MessageRecorder messages;
    Editor editor(inst, RelationshipPage::Despesa);
    TFRelacionar &w = editor.window;
    w.visibleTable().setCode(0, QStringLiteral("9999999999"));   // pending changes are printed too

    QStringList header;
    QList<QStringList> lines;
    int pages = 0;
    QByteArray pdf;
    QTemporaryDir dir;
    onNextModal([&](QWidget *modal) {
        auto *preview = qobject_cast<ReportPreview *>(modal);
        ASSERT_NE(nullptr, preview);
        PagedReport &report = preview->report();
        pages = report.pageCount();
        const ReportText text(report.body());
        if (!text.tables.isEmpty())
            lines = text.tables.first();
        const QString pdfPath = dir.filePath(QStringLiteral("relacionamento.pdf"));
        preview->exportPdf(pdfPath);
        pdf = fileBytes(pdfPath);
        if (const QString shots = qEnvironmentVariable("SIOPS_SCREENSHOT_DIR"); !shots.isEmpty())
            report.pageImage(0, 100).save(QDir(shots).filePath(QStringLiteral("relacionamento_relatorio.png")));
        preview->close();
    });
    w.BntImprimir->click();
    EXPECT_EQ(1, pages);
    ASSERT_EQ(8, lines.size());
    EXPECT_EQ((QStringList{"9999999999", "3.1.90.11.00", "VENCIMENTOS E VANTAGENS FIXAS - PESSOAL CIVIL"}), lines[0]);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(0, messages.count());
}

TEST(RelacionarWindow, ThePrintedListHasEveryRowOnNumberedPages)
{
    Installation inst;
    Editor editor(inst, RelationshipPage::Receita);
    RelationshipTable &t = editor.window.visibleTable();
    const RelationshipReportHeader header =
        RelationshipReportHeader::read(inst.dm->qrCliente(), inst.dm->Conexao().query(QStringLiteral("select * from LOGO")));
    EXPECT_EQ(QStringLiteral("Prefeitura Municipal de São Ambrósio"), header.clientName);
    EXPECT_EQ(QStringLiteral("2017"), header.exercise);
    EXPECT_FALSE(header.logo.isNull());

    const std::unique_ptr<PagedReport> report = buildRelationshipReport(header, t);
    const ReportText text(report->body());
    ASSERT_EQ(1, text.tables.size());
    ASSERT_EQ(17, text.tables[0].size());
    EXPECT_EQ((QStringList{"1112020000", "1", "1112.02.00", "Imposto Predial e Territorial Urbano - IPTU"}),
              text.tables[0][0]);
    EXPECT_EQ(QStringLiteral("Relacionamento das Tabelas [Receita]"), report->title());
    EXPECT_EQ(1, report->pageCount());
}
