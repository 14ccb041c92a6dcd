/*
 * Tests the relationship file. They cover the rule that gives a path its ".xml" extension,
 * exporting a RelationshipTable to a two-column CONTA_SIOPS_2016/CODIGO MemTable, and importing
 * such a table into revenue and expense pages. They also cover write/read round trips through data
 * packet files. Helpers build an in-memory file from parallel lists and read codes back per row or
 * per ficha. The last test writes from real fixture databases, then reads, imports into the
 * following exercise and into another state's database, and saves.
 */
#include "relationship/relationship_file.h"

#include "relationship/relationship_table.h"

#include "generation/installation.h"
#include "table_rows.h"

#include "generation/qt_printers.h"

#include "db/data_packet.h"
#include "errors/app_error.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// codes and locals are parallel lists, and locals must be at least as long as codes. An empty code
// is stored as a null QVariant, not an empty string, so a row without a code can be imported.
MemTable fileOf(const QStringList &codes, const QStringList &locals)
{
    MemTable f({{QStringLiteral("CONTA_SIOPS_2016"), FieldType::String, 30}, {QStringLiteral("CODIGO"), FieldType::String, 30}});
    for (int i = 0; i < codes.size(); ++i)
        f.appendRow({codes[i].isEmpty() ? QVariant() : QVariant(codes[i]), locals[i]});
    return f;
}

// Collects t.code(r) in row order, which the tests below treat as CODRE order.
QStringList codes(const RelationshipTable &t)
{
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << t.code(r);
    return out;
}

// Returns the code of the first row whose FICHA matches. The "(sem ficha)" fallback keeps an
// absent ficha apart from a present row whose code is empty, so expecting QString() proves the row
// exists without a code.
QString codeOfFicha(const RelationshipTable &t, int ficha)
{
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.table().value(r, QStringLiteral("FICHA")).toInt() == ficha)
            return t.code(r);
    return QStringLiteral("(sem ficha)");
}

} // namespace

// The extension is appended unless ".xml" already occurs anywhere in the path, in any case.
// "relxml" has no dot, so it still gets ".xml", and "rel.txt" becomes "rel.txt.xml".
TEST(RelationshipFile, ExtensionRule)
{
    const char *const cases[][2] = {
        {"/tmp/rel", "/tmp/rel.xml"},
        {"/tmp/rel.xml", "/tmp/rel.xml"},
        {"/tmp/rel.XmL", "/tmp/rel.XmL"},
        {"/tmp/rel.xml.bak", "/tmp/rel.xml.bak"},   // ".XML" anywhere
        {"/tmp/rel.txt", "/tmp/rel.txt.xml"},
        {"/tmp/relxml", "/tmp/relxml.xml"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QString::fromLatin1(c[1]), relationship_file::withExtension(QString::fromLatin1(c[0])));
}

TEST(RelationshipFile, ExportsCodedRowsInTableOrderWithPendingChanges)
{
    // Four rows, two already coded and two without codes.
    RelationshipTable t = tableOf(RelationshipPage::Receita, {"1325.01", "1112.02", "1325.01", "1610.01"},
                                  {"1325010000", "", "1325010000", ""});
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.localCode(r) == QLatin1String("1112.02"))
            t.setCode(r, QStringLiteral("1112020000"));   // pending
    // Rows without a code (1610.01) are left out, and duplicates of an account (two 1325.01
    // fichas) each give a row.
    const MemTable out = relationship_file::exportTable(t);
    ASSERT_EQ(2, out.fieldCount());
    EXPECT_EQ(QStringLiteral("CONTA_SIOPS_2016"), out.fields()[0].name);
    EXPECT_EQ(30, out.fields()[1].width);
    QStringList rows;
    for (int r = 0; r < out.rowCount(); ++r)
        rows << out.text(r, QStringLiteral("CONTA_SIOPS_2016")) + QLatin1Char('/') + out.text(r, QStringLiteral("CODIGO"));
    // By CODRE: 1112.02, 1325.01 (two fichas), 1610.01 without a code.
    EXPECT_EQ((QStringList{"1112020000/1112.02", "1325010000/1325.01", "1325010000/1325.01"}), rows);
}

TEST(RelationshipFile, RevenueOverwritesTheFirstRowExpenseFillsEmptyCodes)
{
    const MemTable file = fileOf({"1721331000", "", "9999999999", "3390300000", "3390390000", "1112020000"},
                                 {"1721.33", "1112.02", "8888", "3.3.90.3", "3.3.90.39.00", "1112.02"});

    // Revenue: exactly the first row of the account, code or not; no prefix.
    // A row that already had the file's code is not counted.
    RelationshipTable revenue = tableOf(RelationshipPage::Receita, {"1721.33", "1721.33", "1721.33.10", "1112.02"},
                                        {"1112020000", "", "", "1112020000"});
    // Only the first 1721.33 row counts. 1112.02 already held 1112020000, and 1721.33.10 is not
    // matched by prefix on revenue.
    EXPECT_EQ(1, relationship_file::import(revenue, file));
    EXPECT_EQ((QStringList{"1112020000", "1721331000", "", ""}), codes(revenue));
    // codes() is in CODRE order: 1112.02 first, then the first 1721.33.
    EXPECT_FALSE(revenue.isProposal(0));
    EXPECT_TRUE(revenue.isProposal(1));

    // Expenses: every element under the code that has none; codes kept. The
    // file's "3.3.90.3" comes first and fills 3.3.90.39.00 before its own row.
    RelationshipTable expense = tableOf(RelationshipPage::Despesa,
                                        {"3.3.90.30.00", "3.3.90.32.00", "3.3.90.39.00", "3.3.90.36.00", "3.1.90.11.00"},
                                        {"", "3390320000", "", "", ""});
    EXPECT_EQ(3, relationship_file::import(expense, file));
    EXPECT_EQ((QStringList{"3390300000", "3390320000", "3390300000", "3390300000", ""}), codes(expense));
}

TEST(RelationshipFile, ReadRefusesWrongFilesAndAnEmptyExportReadsBackEmpty)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("vazio.xml"));
    // A table with only uncoded rows writes a file with no rows, and reading it must give zero
    // rows rather than throw.
    relationship_file::write(tableOf(RelationshipPage::Despesa, {"3.1.90.11.00"}, {""}), empty);
    EXPECT_EQ(0, relationship_file::read(empty).rowCount());

    const QString other = dir.filePath(QStringLiteral("outro.xml"));
    // A data packet with CODRE in place of CODIGO has the wrong columns and must be refused.
    saveDataPacket(MemTable({{QStringLiteral("CONTA_SIOPS_2016"), FieldType::String, 30},
                             {QStringLiteral("CODRE"), FieldType::String, 30}}),
                   other);
    EXPECT_THROW(relationship_file::read(other), DatasetError);

    const QString text = dir.filePath(QStringLiteral("texto.xml"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Plain text with the right column names is still not a data packet.
    f.write("CONTA_SIOPS_2016;CODIGO\n1112020000;1112.02\n");
    f.close();
    EXPECT_THROW(relationship_file::read(text), DatasetError);
}

TEST(RelationshipFile, CarriesARelationshipToTheFollowingExerciseAndAnotherDatabase)
{
    Installation inst;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("relacionamento.xml"));

    // Current exercise, with a pending change, to the following exercise.
    RelationshipTable current(rowSetDefinition(RelationshipPage::Receita, Exercise::Atual, inst.dm->FiltroDeducaoUF()));
    current.open(inst.dm->Conexao());
    for (int r = 0; r < current.rowCount(); ++r)
        if (current.table().value(r, QStringLiteral("FICHA")).toInt() == 15)
            current.setCode(r, QStringLiteral("1610010000"));
    relationship_file::write(current, path);

    RelationshipTable following(rowSetDefinition(RelationshipPage::Receita, Exercise::Seguinte, QString()));
    following.open(inst.dm->ConexaoSeg());
    // Cleared first, so the expectations below rest on the imported file.
    following.clearAll();
    relationship_file::import(following, relationship_file::read(path));
    EXPECT_EQ(QStringLiteral("1610010000"), codeOfFicha(following, 15));
    EXPECT_EQ(QStringLiteral("1325010000"), codeOfFicha(following, 12));
    // Fichas 12 and 13 share the account: the first row of it only.
    EXPECT_EQ(QString(), codeOfFicha(following, 13));
    // Ficha 31 exists only in 2018: nothing for it in the file.
    EXPECT_EQ(QString(), codeOfFicha(following, 31));

    // Into another municipality's database of another state.
    FixtureOptions sp;
    sp.uf = QStringLiteral("SP");
    Installation other(sp, false);
    RelationshipTable there(rowSetDefinition(RelationshipPage::Receita, Exercise::Atual, other.dm->FiltroDeducaoUF()));
    there.open(other.dm->Conexao());
    there.clearAll();
    relationship_file::import(there, relationship_file::read(path));
    // Ficha 9 gets the account's code through the file even though this is a different state's
    // database.
    EXPECT_EQ(QStringLiteral("1721331000"), codeOfFicha(there, 9));
    EXPECT_EQ(QStringLiteral("1610010000"), codeOfFicha(there, 15));
    // Every imported code must be accepted when saved to the other database.
    EXPECT_EQ(0, there.save(other.dm->Conexao()).rejected);
}
