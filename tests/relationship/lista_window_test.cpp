/*
 * Exercises TFLista, the dialog for picking a code. setArquivo points it at a catalogue, and text
 * in edCodigo or edPesquisa filters the lines in cdsDados. OK, Enter and double click accept only
 * lines that can carry a code, and refused lines produce messages. The tests also cover grid
 * colours and the hints shown when a search finds nothing. The catalogues are written once per
 * suite into a shared temporary folder, each test builds its own dialog, and MessageRecorder
 * captures the messages the dialog shows.
 */
#include "relationship/ui/lista_window.h"

#include "generation/modal.h"
#include "generation/qt_printers.h"

#include "fixture_builder.h"

#include "app/message_service.h"
#include "relationship/ui/catalogue_grid_model.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The fixture's catalogues, written once for the suite.
class ListaWindow : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The folder lives in a static member until
    // TearDownTestSuite deletes it.
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        writeCatalogues(s_dir->path());
    }
    static void TearDownTestSuite() { s_dir.reset(); }
    // Path of a named catalogue inside the shared folder. It is valid only between suite setup and
    // teardown.
    static QString catalogue(const char *name) { return QDir(s_dir->path()).filePath(QLatin1String(name)); }
    static inline std::unique_ptr<QTemporaryDir> s_dir;
};

// Codes of the dialog's current lines, in grid order.
QStringList codes(const TFLista &lista)
{
    QStringList out;
    for (int r = 0; r < lista.cdsDados().rowCount(); ++r)
        out << lista.cdsDados().text(r, QStringLiteral("CODIGO"));
    return out;
}

// Index of the code among the current lines, or -1. The int cast narrows qsizetype.
int rowOfCode(const TFLista &lista, const QString &code)
{
    return int(codes(lista).indexOf(code));
}

// Grabs what the viewport has painted and samples a pixel 3 px in from the cell's top-right
// corner, inside the cell border.
QColor cellColour(QTableView *grid, int row, int column)
{
    const QImage image = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    return image.pixelColor(cell.right() - 3, cell.top() + 3);
}

} // namespace

TEST_F(ListaWindow, SearchesAsTheUserTypes)
{
    TFLista lista;
    lista.setArquivo(catalogue("SIOPS_RECEITA_2017.XML"));
    // Setting the text searches immediately, even before show, and finds seven lines.
    lista.edCodigo->setText(QStringLiteral("1721"));   // the caller's prefill searches at once
    EXPECT_EQ(7, lista.cdsDados().rowCount());
    lista.show();
    EXPECT_EQ(QStringLiteral("LISTA"), lista.windowTitle());
    EXPECT_EQ(7, lista.cdsDados().rowCount());
    EXPECT_EQ(QStringLiteral("1721010200"), codes(lista).value(0));

    // Typed keys: digits only, ten at the most.
    lista.edCodigo->clear();
    // Non-digits are dropped: "1x7a2-2" becomes "1722".
    QTest::keyClicks(lista.edCodigo, QStringLiteral("1x7a2-2"));
    EXPECT_EQ(QStringLiteral("1722"), lista.edCodigo->text());
    EXPECT_EQ((QStringList{"1722010100", "1722010200"}), codes(lista));
    // "1722" plus ten more digits would be 14 characters; only 10 are kept.
    QTest::keyClicks(lista.edCodigo, QStringLiteral("0101000000"));
    EXPECT_EQ(10, lista.edCodigo->text().size());

    // Both boxes empty: the whole catalogue in file order.
    lista.edCodigo->clear();
    // Both boxes are empty, so all 19 lines appear in file order.
    EXPECT_EQ(19, lista.cdsDados().rowCount());
    EXPECT_EQ(QStringLiteral("1000000000"), codes(lista).value(0));
    EXPECT_EQ(QStringLiteral("1922990000"), codes(lista).value(18));

    // A description counts only from the next search on.
    lista.edPesquisa->setText(QStringLiteral("saúde"));
    EXPECT_EQ(19, lista.cdsDados().rowCount());
    QTest::keyClicks(lista.edCodigo, QStringLiteral("1"));
    EXPECT_EQ((QStringList{"1721330000", "1721335000"}), codes(lista));
    lista.edCodigo->clear();
    lista.edPesquisa->setText(QStringLiteral("cota-parte"));
    // Return in the description box searches with an empty code and keeps the dialog open.
    QTest::keyClick(lista.edPesquisa, Qt::Key_Return);
    EXPECT_EQ((QStringList{"1721010200", "1721010500", "1722010100", "1722010200"}), codes(lista));
    EXPECT_TRUE(lista.isVisible());

    // Down arrow goes to the grid.
    lista.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&lista));
    lista.edPesquisa->setFocus();
    QTest::keyClick(lista.edPesquisa, Qt::Key_Down);
    EXPECT_TRUE(lista.DBGrid1->hasFocus());
}

TEST_F(ListaWindow, ChoosingAndPainting)
{
    MessageRecorder messages;
    TFLista lista;
    lista.setArquivo(catalogue("SIOPS_RECEITA_2017.XML"));
    lista.resize(640, 600);
    lista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));
    QTableView *grid = lista.DBGrid1;

    // A double click on a title keeps the window open, and so does Enter;
    // a double click on a line with a code closes it with OK.
    const int title = rowOfCode(lista, QStringLiteral("1100000000"));
    grid->setCurrentIndex(grid->model()->index(title, 0));
    const QRect cell = grid->visualRect(grid->model()->index(title, 0));
    // Single click first so the row is current, then double click on the title line.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(QStringLiteral("A Conta Relacionada Não Pode Ser Título!"), messages.last().text);
    EXPECT_TRUE(lista.isVisible());
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(lista.isVisible());
    // The double click and the Return each recorded one refusal.
    EXPECT_EQ(2, messages.count());
    const QRect coded = grid->visualRect(grid->model()->index(rowOfCode(lista, QStringLiteral("1112043100")), 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, coded.center());
    // A line that has a code is accepted by double click, and the dialog closes.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, coded.center());
    EXPECT_FALSE(lista.isVisible());
    EXPECT_EQ(QDialog::Accepted, lista.result());
    EXPECT_EQ(QStringLiteral("1112043100"), lista.currentText(QStringLiteral("CODIGO")));

    // Headings (CHAVE empty or "N") teal, others by parity, the current line orange.
    lista.show();
    const int line = rowOfCode(lista, QStringLiteral("1112020000"));
    const int heading = rowOfCode(lista, QStringLiteral("1300000000"));
    const int other = rowOfCode(lista, QStringLiteral("1112043100"));
    grid->setCurrentIndex(grid->model()->index(line, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(QColor::fromRgb(CatalogueGridModel::CurrentRow), cellColour(grid, line, 1));
    EXPECT_EQ(QColor::fromRgb(CatalogueGridModel::Heading), cellColour(grid, heading, 1));
    // Parity counts rows from 1: index 4 gives (4+1)%2 = 1, so OddRow.
    EXPECT_EQ(QColor::fromRgb((other + 1) % 2 ? CatalogueGridModel::OddRow : CatalogueGridModel::EvenRow),
              cellColour(grid, other, 1));
    // Only when the variable is set. It changes widget text just for the saved picture.
    if (const QString dir = qEnvironmentVariable("SIOPS_SCREENSHOT_DIR"); !dir.isEmpty()) {
        lista.pNome->setText(QStringLiteral("Lista de Códigos da Receita do SIOPS"));
        lista.lblStatus->setText(QStringLiteral("1721.33.10 - SUS - Piso da Atenção Básica Fixo"));
        lista.edCodigo->setText(QStringLiteral("17"));
        grid->setCurrentIndex(grid->model()->index(4, 0));
        lista.grab().save(QDir(dir).filePath(QStringLiteral("lista_codigos.png")));
    }

    // The help button tells where the catalogue comes from.
    lista.spHelp->click();
    EXPECT_EQ(QStringLiteral("ATENÇÃO"), messages.last().caption);
    EXPECT_EQ(QStringLiteral("Atulize o Arquivo XML, faça o Download do Módulo:\r\rArquivos Auxiliares (Quetral)\r\r"
                             "Instale o Aplicativo "),
              messages.last().text);
    EXPECT_EQ(&lista, messages.last().owner.data());
}

TEST_F(ListaWindow, TakesOnlyWhatTheEditorTakesAndSaysWhy)
{
    MessageRecorder messages;
    const QString title = QStringLiteral("A Conta Relacionada Não Pode Ser Título!");
    const QString grouping = QStringLiteral(
        "A Conta Relacionada Não Pode Ser Agrupamento!\r3300000000 - Outras Despesas Correntes não tem código SIOPS "
        "próprio no catálogo: no relacionamento ela ficaria em vermelho. Escolha uma das contas abaixo dela.");
    struct Case {
        const char *code;
        QString refusal;   // empty: taken
    };
    // Each case opens a new dialog prefilled with a full code, so row 0 is that line. The first
    // three refusals are a line without a TAG and grouping lines with nothing keyed below them.
    const Case cases[] = {
        {"3000000000", title},        // no TAG
        {"3300000000", grouping},     // TAG, but CHAVE "N" and no keyed line under it
        {"3100000000", QStringLiteral("A Conta Relacionada Não Pode Ser Agrupamento!\r3100000000 - Pessoal e "
                                      "Encargos Sociais não tem código SIOPS próprio no catálogo: no relacionamento "
                                      "ela ficaria em vermelho. Escolha uma das contas abaixo dela.")},
        {"3390300000", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        TFLista lista;
        lista.setArquivo(catalogue("SIOPS_DESPESA_2017.XML"));
        lista.edCodigo->setText(QString::fromLatin1(c.code));
        lista.show();
        messages.clear();
        lista.btnOK->click();
        // The dialog closes only when the code is taken.
        EXPECT_EQ(c.refusal.isEmpty(), !lista.isVisible());
        EXPECT_EQ(c.refusal, messages.last().text);
        // A double click says the same and closes nothing more.
        if (!c.refusal.isEmpty()) {
            // A double click on row 0 repeats the refusal and leaves the dialog open.
            const QRect cell = lista.DBGrid1->visualRect(lista.DBGrid1->model()->index(0, 0));
            QTest::mouseDClick(lista.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
            EXPECT_TRUE(lista.isVisible());
            EXPECT_EQ(c.refusal, messages.last().text);
        }
    }
}

TEST_F(ListaWindow, AnEmptySearchSaysWhyAndHowToWidenIt)
{
    MessageRecorder messages;
    TFLista lista;
    lista.setArquivo(catalogue("SIOPS_RECEITA_2017.XML"));
    // The caller's prefill finds nothing. The hint is added after the status text the caller set,
    // separated by "\n".
    lista.edCodigo->setText(QStringLiteral("1610"));   // the caller's prefill, then its status line
    lista.lblStatus->setText(QStringLiteral("1610.01.00 - Serviços Administrativos e Comerciais"));
    lista.show();
    EXPECT_EQ(0, lista.cdsDados().rowCount());
    EXPECT_EQ(QStringLiteral("1610.01.00 - Serviços Administrativos e Comerciais\n"
                             "Nenhuma conta começa com 1610: apague dígitos do código para ver mais contas."),
              lista.lblStatus->text());

    // OK on nothing says that nothing was chosen.
    lista.btnOK->click();
    EXPECT_TRUE(lista.isVisible());
    EXPECT_EQ(QStringLiteral("Nenhuma conta foi escolhida: a lista está vazia.\r"
                             "Apague dígitos do código ou encurte a descrição e pesquise de novo."),
              messages.last().text);

    struct Case {
        const char *code, *description;
        QString hint;   // empty: lines found
    };
    // The hint wording depends on which boxes hold text. An empty hint means lines were found, and
    // the status label then shows only the caller's text again.
    const Case cases[] = {
        {"1", "previdência", QStringLiteral("Nenhuma conta começa com 1 e tem \"previdência\" na descrição: apague "
                                            "dígitos do código ou encurte a descrição.")},
        {"", "previdência", QStringLiteral("Nenhuma conta tem \"previdência\" na descrição: encurte o texto ou "
                                           "tente outra palavra.")},
        // Without accents, in any case, the description still finds its lines.
        {"", "saude", QString()},
        {"17", "SAUDE", QString()},
        {"", "transferencia", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.description);
        // The description is set before the code, so the code's setText searches with both, and
        // Return searches again.
        lista.edPesquisa->setText(QString::fromUtf8(c.description));
        lista.edCodigo->setText(QString::fromLatin1(c.code));
        QTest::keyClick(lista.edPesquisa, Qt::Key_Return);
        EXPECT_EQ(c.hint, lista.emptyHint());
        EXPECT_EQ(c.hint.isEmpty(), lista.cdsDados().rowCount() > 0);
        EXPECT_EQ(c.hint.isEmpty() ? QStringLiteral("1610.01.00 - Serviços Administrativos e Comerciais")
                                   : QStringLiteral("1610.01.00 - Serviços Administrativos e Comerciais\n") + c.hint,
                  lista.lblStatus->text());
    }
    // Without the accent, "saude" still finds both health lines.
    lista.edPesquisa->setText(QStringLiteral("saude"));
    QTest::keyClick(lista.edPesquisa, Qt::Key_Return);
    QStringList found = codes(lista);
    EXPECT_EQ((QStringList{"1721330000", "1721335000"}), found);
}
