/*
 * Tests the entity search dialog on a fixture database shared by the whole suite. It checks that
 * the query lists entities by name, that the grid shows code and name and selects whole rows, and
 * that rows are coloured by parity and by the current row. It also checks that Enter accepts,
 * Escape cancels, and OK on an empty table gives empty values.
 */
#include "app/qt_print.h"

#include "fixture_builder.h"

#include "config/installation_config.h"
#include "db/data_module.h"
#include "db/fb_connection.h"
#include "parameters/entity_list.h"
#include "parameters/ui/entity_grid_delegate.h"
#include "parameters/ui/pesquisa_empresa.h"

#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString nameAt(const TFrmPesquisaEmpresa &search, int row)
{
    return search.cdsLocEmpresa().text(row, QStringLiteral("NOME"));
}

// The colour of a row's cell, away from its text and its grid lines.
QColor cellColour(QTableView *grid, int row, int column)
{
    // Grabs the viewport as drawn and samples three pixels in from the cell's top right corner,
    // away from the text and the grid lines.
    const QImage image = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    return image.pixelColor(cell.right() - 3, cell.top() + 3);
}

class PesquisaEmpresa : public ::testing::Test {
protected:
    // Built once per suite, so one installation and one data module serve every test.
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        s_dm = std::make_unique<Tdm>(InstallationConfig(buildInstallation(s_dir->filePath("inst"), {}, false)));
    }
    static void TearDownTestSuite()
    {
        // The data module goes before the folder that holds its installation.
        s_dm.reset();
        s_dir.reset();
    }
    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline std::unique_ptr<Tdm> s_dm;
};

TEST_F(PesquisaEmpresa, ListsTheEntitiesByName)
{
    EXPECT_EQ(entityListStatement(), QStringLiteral("select EMPRESA, NOME, CODAUDESP \nfrom TABEMPRESA \norder by NOME"));

    TFrmPesquisaEmpresa search(*s_dm);
    EXPECT_EQ(search.objectName(), QStringLiteral("FrmPesquisaEmpresa"));
    EXPECT_EQ(search.windowTitle(), QStringLiteral("Pesquisa de Empresas"));
    search.show();

    // The fixture has two entities; ordered by NOME, Fundo Municipal comes first although its
    // EMPRESA is 2.
    ASSERT_EQ(search.cdsLocEmpresa().rowCount(), 2);
    EXPECT_EQ(nameAt(search, 0), QStringLiteral("Fundo Municipal de Saúde"));
    EXPECT_EQ(nameAt(search, 1), QStringLiteral("Prefeitura Municipal de São Ambrósio"));

    // EMPRESA and the wider NOME are shown; CODAUDESP is loaded, not shown.
    QTableView *grid = search.gridpesquisa;
    QStringList shown;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            shown << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(shown, (QStringList{"EMPRESA", "NOME"}));
    EXPECT_GT(grid->columnWidth(1), grid->columnWidth(0));
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);

    // The first row is the current one: OK takes it.
    EXPECT_EQ(search.currentText(QStringLiteral("EMPRESA")), QStringLiteral("2"));
    grid->selectRow(1);
    EXPECT_EQ(search.currentText(QStringLiteral("EMPRESA")), QStringLiteral("1"));
    EXPECT_EQ(search.currentText(QStringLiteral("NOME")), QStringLiteral("Prefeitura Municipal de São Ambrósio"));
}

TEST_F(PesquisaEmpresa, RowColours)
{
    TFrmPesquisaEmpresa search(*s_dm);
    search.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&search));
    QTableView *grid = search.gridpesquisa;
    const QColor odd = QColor::fromRgb(EntityGridDelegate::OddRow);
    const QColor even = QColor::fromRgb(EntityGridDelegate::EvenRow);
    const QColor current = QColor::fromRgb(EntityGridDelegate::Current);
    EXPECT_EQ(odd, QColor(0xef, 0xef, 0xe6));
    EXPECT_EQ(even, QColor(0xf7, 0xf7, 0xef));
    EXPECT_EQ(current, QColor(0xf7, 0xde, 0x9c));

    // Row 0 counts as odd. Before any selection row 0 is current and row 1 has the even colour;
    // after row 1 is selected it takes the current colour, and both cells of row 0 turn odd.
    EXPECT_EQ(cellColour(grid, 0, 1), current);
    EXPECT_EQ(cellColour(grid, 1, 1), even);
    grid->selectRow(1);
    EXPECT_EQ(cellColour(grid, 0, 0), odd);
    EXPECT_EQ(cellColour(grid, 0, 1), odd);
    EXPECT_EQ(cellColour(grid, 1, 0), current);
}

TEST_F(PesquisaEmpresa, EnterAcceptsAndEscapeCancels)
{
    struct Case {
        const char *name;
        Qt::Key key;
        int result;
    };
    // Each key goes to the grid, not the dialog, and must both close the dialog and set its
    // result.
    for (const Case &c : {Case{"Enter", Qt::Key_Return, QDialog::Accepted}, Case{"Esc", Qt::Key_Escape, QDialog::Rejected}}) {
        SCOPED_TRACE(c.name);
        TFrmPesquisaEmpresa search(*s_dm);
        search.show();
        QTest::keyClick(search.gridpesquisa, c.key);
        EXPECT_EQ(search.result(), c.result);
        EXPECT_FALSE(search.isVisible());
    }
    TFrmPesquisaEmpresa search(*s_dm);
    EXPECT_TRUE(search.btnOk->isDefault());
    EXPECT_EQ(search.btnOk->text(), QStringLiteral("&Ok"));
    EXPECT_EQ(search.btnCancela->text(), QStringLiteral("&Cancela"));
}

TEST(PesquisaEmpresaVazia, OkOnAnEmptyListGivesEmptyValues)
{
    // A database with the client record and no entity at all.
    QTemporaryDir dir;
    // The fixture database is removed so that a bare one can be created at the path the
    // installation names.
    const QString root = buildInstallation(dir.filePath("inst"), {}, false);
    const QString database = installationDatabase(root, 2017);
    ASSERT_TRUE(QFile::remove(database));
    {
        FbConnection db;
        db.create(DbLogin::fromConfig(InstallationConfig(root)).connectionTo(database));
        // Only the client table and an empty TABEMPRESA exist; the client row is the only data.
        db.execute(QStringLiteral("CREATE TABLE CADCLI (CLNT1 VARCHAR(60), MEXER INTEGER, ENDERE VARCHAR(60),"
                                  " CGC VARCHAR(20), EST CHAR(2))"));
        db.execute(QStringLiteral("CREATE TABLE TABEMPRESA (EMPRESA INTEGER NOT NULL PRIMARY KEY,"
                                  " NOME VARCHAR(60) NOT NULL, CODAUDESP VARCHAR(10))"));
        db.execute(QStringLiteral("INSERT INTO CADCLI VALUES ('Prefeitura', 2017, 'Rua A', '1', 'RS')"));
        // Closed before Tdm opens the same file.
        db.close();
    }
    Tdm dm{InstallationConfig(root)};
    TFrmPesquisaEmpresa search(dm);
    search.show();
    // With no rows, OK still accepts, and every field reads as an empty string.
    EXPECT_EQ(search.cdsLocEmpresa().rowCount(), 0);
    search.btnOk->click();
    EXPECT_EQ(search.result(), QDialog::Accepted);
    EXPECT_EQ(search.currentText(QStringLiteral("EMPRESA")), QString());
    EXPECT_EQ(search.currentText(QStringLiteral("NOME")), QString());
}

} // namespace
