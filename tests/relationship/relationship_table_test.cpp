/*
 * Tests for RelationshipTable, the editable list of local accounts (revenue fichas, expense
 * elements, deduction accounts) and the SIOPS code each one carries. The tests check reading from
 * an installation's databases, the lookup and status texts, filling codes down an account,
 * clearing, proposals, and the transactional save. Helper functions build tables by hand, with no
 * database, and read a field for every row from the table's MemTable. Read-only cases share one
 * Installation for the whole suite. Each save case builds its own Installation, because a save
 * changes the databases.
 */
#include "relationship/relationship_table.h"

#include "failing_commit.h"

#include "generation/installation.h"
#include "generation/qt_printers.h"

#include "db/data_module.h"
#include "db/fb_connection.h"
#include "errors/app_error.h"

#include <gtest/gtest.h>

namespace {

// A connection of its own to an installation's database, as another
// workstation would have.
struct OtherConnection {
    // Opens a separate connection with the login from the installation's config, to the database
    // of the given year. The tests use the default 2017 as the current exercise and 2018 as the
    // following one.
    explicit OtherConnection(const Installation &inst, int year = 2017)
    {
        connection.open(DbLogin::fromConfig(inst.dm->config()).connectionTo(installationDatabase(inst.root, year)));
    }
    // Returns the first column of the first row. The tests expect a SQL NULL to come back as an
    // invalid QVariant.
    QVariant code(const QString &sql) { return connection.query(sql).value(0, 0); }
    FbConnection connection;
};

// Collects the text of one field for every row, in the table's own order, so a test can compare
// both the contents and the order in one check.
QStringList column(const RelationshipTable &t, const QString &field)
{
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << t.table().text(r, field);
    return out;
}

// Does a linear search by FICHA and returns -1 if no row has it. The row order follows CODRE, not
// the order the rows were added, so tests look rows up instead of using positions.
int rowOfFicha(const RelationshipTable &t, int ficha)
{
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.table().value(r, QStringLiteral("FICHA")).toInt() == ficha)
            return r;
    return -1;
}

// A revenue table filled by hand (no database), as loaded: nothing pending.
RelationshipTable revenueRows(const QVector<MemTable::Row> &rows)
{
    // Uses an empty deduction filter. Each row is given as code, FICHA, CODRE and name, with the
    // code in column 0.
    RelationshipTable t(rowSetDefinition(RelationshipPage::Receita, Exercise::Atual, QString()));
    for (const MemTable::Row &r : rows)
        t.table().appendRow(r);
    // Without this merge, every appended row would count as a pending change.
    t.table().mergeChangeLog();
    return t;
}

class SharedRowSets : public ::testing::Test {
protected:
    // Builds one Installation for the whole suite. That only works because these cases never write
    // to it.
    static void SetUpTestSuite() { s_inst = std::make_unique<Installation>(); }
    static void TearDownTestSuite() { s_inst.reset(); }
    static std::unique_ptr<Installation> s_inst;
};
std::unique_ptr<Installation> SharedRowSets::s_inst;

} // namespace

TEST_F(SharedRowSets, EachRowSetReadsItsAccounts)
{
    Tdm &dm = *s_inst->dm;
    struct Case {
        RelationshipPage page;
        Exercise exercise;
        QString keyField;
        QStringList keys;   // in the table's order
    };
    const Case cases[] = {
        // EXTRA 'S' (16) is left out, and so are the deduction accounts but
        // 9710 (26), which the RS filter keeps. Ordered by CODRE.
        {RelationshipPage::Receita, Exercise::Atual, QStringLiteral("FICHA"),
         {"1", "2", "3", "4", "12", "13", "15", "5", "6", "9", "11", "10", "7", "8", "14", "17", "26"}},
        // The fixed query of the following exercise, with ficha 31: only 9510 is left out.
        {RelationshipPage::Receita, Exercise::Seguinte, QStringLiteral("FICHA"),
         {"1", "2", "3", "4", "12", "13", "15", "5", "6", "9", "11", "10", "31", "7", "8", "14", "17", "23", "24",
          "30", "25", "27", "26", "28", "29"}},
        // Health elements only, in the query's order; 4.4.90.51.00 is used only outside health.
        {RelationshipPage::Despesa, Exercise::Atual, QStringLiteral("CATEC"),
         {"3.1.90.11.00", "3.1.90.13.00", "3.3.50.43.00", "3.3.90.30.00", "3.3.90.32.00", "3.3.90.36.00",
          "3.3.90.39.00", "4.4.90.52.00"}},
        // Only deductions whose reference account begins with 9510, by CODRE_REF.
        {RelationshipPage::Deducao, Exercise::Atual, QStringLiteral("CODRE_REF"),
         {"9510.1721.01.02", "9510.1722.01.01", "9510.1722.01.02"}},
    };
    for (const Case &c : cases) {
        RelationshipTable t(rowSetDefinition(c.page, c.exercise, dm.FiltroDeducaoUF()));
        // Each exercise has its own database, so a row set must be opened on the connection of its
        // exercise.
        t.open(c.exercise == Exercise::Atual ? dm.Conexao() : dm.ConexaoSeg());
        EXPECT_EQ(c.keys, column(t, c.keyField)) << int(c.page) << int(c.exercise);
        // For example, the first case has 17 keys, so the expected text is "17 Registro
        // Encontrados...".
        EXPECT_EQ(QString::number(c.keys.size()) + QStringLiteral(" Registro Encontrados..."), t.countText());
        // Loading alone must leave nothing to save.
        EXPECT_FALSE(t.hasPendingChanges());
    }
}

// Expected prefills: "1112.01" gives "1112", "9110.01" gives just "9", a short "17" stays "17",
// and the expense element "3.1.90.11.00" gives "319011". The status text is the account followed
// by " - " and its name.
TEST(RelationshipTable, LookupPrefill)
{
    RelationshipTable revenue = revenueRows({{{}, 1, "1112.01", "IPTU"},
                                             {{}, 2, "9110.01", "Renúncia"},
                                             {{}, 3, "17", "Curta"}});
    EXPECT_EQ(QStringLiteral("1112"), revenue.lookupPrefill(rowOfFicha(revenue, 1)));
    EXPECT_EQ(QStringLiteral("9"), revenue.lookupPrefill(rowOfFicha(revenue, 2)));
    EXPECT_EQ(QStringLiteral("17"), revenue.lookupPrefill(rowOfFicha(revenue, 3)));
    EXPECT_EQ(QStringLiteral("1112.01 - IPTU"), revenue.lookupStatus(rowOfFicha(revenue, 1)));

    RelationshipTable expense(rowSetDefinition(RelationshipPage::Despesa, Exercise::Atual, QString()));
    // An expense row is the code, CATEC and description. There is no merge here, because only the
    // lookup texts are checked.
    expense.table().appendRow({{}, "3.1.90.11.00", "VENCIMENTOS"});
    EXPECT_EQ(QStringLiteral("319011"), expense.lookupPrefill(0));
    EXPECT_EQ(QStringLiteral("3.1.90.11.00 - VENCIMENTOS"), expense.lookupStatus(0));
}

// Ficha 1 sets the code for account 1721.33. Propagation should reach only rows with no code whose
// account falls under it.
TEST(RelationshipTable, PropagationFillsOnlyEmptyCodesUnderTheAccount)
{
    RelationshipTable t = revenueRows({
        {{}, 1, "1721.33", "SUS"},
        {{}, 2, "1721.33.10", "Piso"},
        {"1721332000", 3, "1721.33.20", "Média"},   // has a code: kept
        {{}, 4, "1721.33", "SUS (outra ficha)"},    // same account, other ficha
        {"", 5, "1721.331", "Vazio"},               // empty text counts as no code
        {{}, 6, "1721.3", "Acima"},                 // above the account: untouched
        {{}, 7, "1722.33", "Outra"},
    });
    const int row = rowOfFicha(t, 1);
    t.setCode(row, QStringLiteral("1721330000"));
    // The count is 3, for fichas 4 (same account), 2 (1721.33.10) and 5 (1721.331, empty text).
    // Ficha 3 keeps its own code, and fichas 6 and 7 are not under the account.
    EXPECT_EQ(3, t.propagateFrom(row));
    // In CODRE order: fichas 6, 1, 4, 2, 3, 5, 7.
    EXPECT_EQ((QStringList{"", "1721330000", "1721330000", "1721330000", "1721332000", "1721330000", ""}),
              column(t, QStringLiteral("CONTA_SIOPS_2016")));
    // There are four pending changes: the setCode on ficha 1 plus the three propagated rows.
    EXPECT_EQ(4, t.table().pendingChanges().size());
}

TEST(RelationshipTable, ClearingStoresNull)
{
    RelationshipTable t = revenueRows({{"1112020000", 1, "1112.02", "IPTU"}, {"", 2, "1112.04", "IRRF"}});
    // An empty text must be stored as NULL (an invalid QVariant), not as "".
    t.setCode(0, QString());
    EXPECT_FALSE(t.table().value(0, 0).isValid());
    t.setCode(0, QStringLiteral("1112020000"));
    // Row 1 starts with "" and row 0 has just been set, and clearAll must leave both NULL.
    t.clearAll();
    for (int r = 0; r < t.rowCount(); ++r)
        EXPECT_FALSE(t.table().value(r, 0).isValid()) << r;
}

TEST(RelationshipTable, AProposalLastsUntilTheUserSetsTheCode)
{
    RelationshipTable t = revenueRows({{{}, 1, "1112.02", "IPTU"}, {{}, 2, "1112.04", "IRRF"}, {{}, 3, "1721", "SUS"}});
    t.proposeCode(0, QStringLiteral("1112020000"));
    t.proposeCode(1, QStringLiteral("1112043100"));
    EXPECT_TRUE(t.isProposal(0));
    EXPECT_TRUE(t.hasProposals());
    // Proposed codes count as codes here, so only the row for ficha 3 lacks one.
    EXPECT_EQ(1, t.rowsWithoutCode());

    // Set by hand, even to the same code: confirmed.
    t.setCode(0, QStringLiteral("1112020000"));
    EXPECT_FALSE(t.isProposal(0));
    EXPECT_TRUE(t.isProposal(1));
    // Changed behind the table's back: no longer the proposed code.
    t.table().setValue(1, 0, QStringLiteral("1112080000"));
    EXPECT_FALSE(t.isProposal(1));
    EXPECT_FALSE(t.hasProposals());

    // clearAll drops proposals along with the codes, so all three rows are without a code
    // afterwards.
    t.proposeCode(2, QStringLiteral("1721331000"));
    t.clearAll();
    EXPECT_FALSE(t.hasProposals());
    EXPECT_EQ(3, t.rowsWithoutCode());
}

// Saves on a database of its own: what a second connection reads afterwards.
class RelationshipSave : public ::testing::Test {
protected:
    // Each test gets a fresh Installation, so one test's saves never show up in another.
    Installation inst;

    RelationshipTable openRevenue()
    {
        // Opens the current exercise's revenue rows on the editor's connection, with the
        // installation's deduction filter as the real program would use it.
        RelationshipTable t(rowSetDefinition(RelationshipPage::Receita, Exercise::Atual, inst.dm->FiltroDeducaoUF()));
        t.open(inst.dm->Conexao());
        return t;
    }
};

TEST_F(RelationshipSave, EditsReachTheDatabaseByKeyOnly)
{
    RelationshipTable t = openRevenue();
    t.setCode(rowOfFicha(t, 15), QStringLiteral("1721335000"));
    t.setCode(rowOfFicha(t, 14), QString());
    // Two edits give two applied rows: one new code and one NULL.
    const RelationshipTable::SaveResult result = t.save(inst.dm->Conexao());
    EXPECT_EQ(2, result.applied);
    EXPECT_EQ(0, result.rejected);
    EXPECT_FALSE(t.hasPendingChanges());

    OtherConnection other(inst);
    EXPECT_EQ(QVariant(QStringLiteral("1721335000")), other.code("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 15"));
    EXPECT_FALSE(other.code("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 14").isValid());
    // The old code of ficha 13, shared with 12, is untouched.
    EXPECT_EQ(QVariant(QStringLiteral("1325010000")), other.code("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 13"));

    // Nothing pending: the save commits an empty transaction.
    EXPECT_EQ(0, t.save(inst.dm->Conexao()).rejected);
}

TEST_F(RelationshipSave, ExpenseAndDeductionKeys)
{
    RelationshipTable expense(rowSetDefinition(RelationshipPage::Despesa, Exercise::Seguinte, QString()));
    expense.open(inst.dm->ConexaoSeg());
    // The expense change goes to the following exercise, saved on its own connection. The later
    // reads check that only the 2018 database changed and 2017 kept 3190110000.
    expense.setCode(0, QStringLiteral("3190110001"));
    EXPECT_EQ(0, expense.save(inst.dm->ConexaoSeg()).rejected);

    RelationshipTable deduction(rowSetDefinition(RelationshipPage::Deducao, Exercise::Atual, QString()));
    deduction.open(inst.dm->Conexao());
    deduction.clearAll();
    // All three 9510 deduction rows are cleared, and the query afterwards counts none left with a
    // code.
    EXPECT_EQ(3, deduction.save(inst.dm->Conexao()).applied);

    OtherConnection next(inst, 2018);
    EXPECT_EQ(QVariant(QStringLiteral("3190110001")),
              next.code("SELECT CONTA_SIOPS_2016 FROM TABCATEC WHERE CATEC = '3.1.90.11.00'"));
    OtherConnection current(inst);
    EXPECT_EQ(QVariant(0), current.code("SELECT COUNT(*) FROM RECORC_DEDUCOES WHERE CONTA_SIOPS IS NOT NULL "
                                        "AND CODRE_REF LIKE '9510%'"));
    EXPECT_EQ(QVariant(QStringLiteral("3190110000")),
              current.code("SELECT CONTA_SIOPS_2016 FROM TABCATEC WHERE CATEC = '3.1.90.11.00'"));
}

TEST_F(RelationshipSave, ARejectedRowRollsEverythingBackAndKeepsItPending)
{
    OtherConnection other(inst);
    // The temporary ficha 99 is inserted before the table opens, so the table loads it as an
    // ordinary row.
    other.connection.execute(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1999.01', 'Temporária')"));
    other.connection.execute(QStringLiteral(
        "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, VINGRUPO) VALUES (99, '1999.01', 1, 'N', 100)"));

    RelationshipTable t = openRevenue();
    t.setCode(rowOfFicha(t, 15), QStringLiteral("1721335000"));
    t.setCode(rowOfFicha(t, 99), QStringLiteral("1922990000"));
    // Deleting the row after the edit means its update will find nothing, and the save rejects
    // that row.
    other.connection.execute(QStringLiteral("DELETE FROM RECDIS WHERE FICHA = 99"));

    const RelationshipTable::SaveResult result = t.save(inst.dm->Conexao());
    EXPECT_EQ(1, result.rejected);
    EXPECT_TRUE(result.firstRejection.startsWith(QStringLiteral("FICHA 99: "))) << result.firstRejection.toStdString();
    // The whole transaction is rolled back. Both edits stay pending, and ficha 15 is still NULL on
    // the other connection.
    EXPECT_EQ(2, t.table().pendingChanges().size());
    EXPECT_FALSE(other.code("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 15").isValid());
}

TEST_F(RelationshipSave, AFailedCommitLosesNothing)
{
    // The database refuses the commit itself, after every row was written,
    // while FALHA_COMMIT has a row. An attachment reads the database's
    // triggers when it opens: the editor's connection opens afresh.
    failCommitsThatCodeFicha15(inst);
    OtherConnection other(inst);

    RelationshipTable t = openRevenue();
    t.proposeCode(rowOfFicha(t, 15), QStringLiteral("1721335000"));
    t.setCode(rowOfFicha(t, 14), QString());
    // A failed commit surfaces as a DatabaseError, not as a rejection. The table must keep both
    // edits and the proposal on ficha 15.
    EXPECT_THROW(t.save(inst.dm->Conexao()), DatabaseError);
    EXPECT_EQ(2, t.table().pendingChanges().size());
    EXPECT_TRUE(t.isProposal(rowOfFicha(t, 15)));
    EXPECT_FALSE(other.code("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 15").isValid());
    EXPECT_EQ(QVariant(QStringLiteral("1722990000")), other.code("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 14"));

    // Once the refusing row is removed, retrying the same table saves both edits. A saved proposal
    // is then no longer a proposal.
    other.connection.execute(QStringLiteral("DELETE FROM FALHA_COMMIT"));
    EXPECT_EQ(2, t.save(inst.dm->Conexao()).applied);
    EXPECT_FALSE(t.hasPendingChanges());
    EXPECT_FALSE(t.hasProposals());
    EXPECT_EQ(QVariant(QStringLiteral("1721335000")), other.code("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 15"));
}

TEST_F(RelationshipSave, AFailureInTheMiddleLosesNothing)
{
    // The database refuses one row while the save is under way.
    OtherConnection other(inst);
    other.connection.execute(QStringLiteral("CREATE EXCEPTION FORA_DO_AR 'base fora do ar'"));
    // The trigger raises the exception only when ficha 5 is updated. Its message must come through
    // in firstRejection.
    other.connection.execute(QStringLiteral(
        "CREATE TRIGGER RECDIS_FALHA FOR RECDIS BEFORE UPDATE AS BEGIN "
        "IF (NEW.FICHA = 5) THEN EXCEPTION FORA_DO_AR; END"));

    RelationshipTable t = openRevenue();
    for (int r = 0; r < t.rowCount(); ++r)
        t.setCode(r, QStringLiteral("1721335000"));
    const RelationshipTable::SaveResult failed = t.save(inst.dm->Conexao());
    EXPECT_EQ(1, failed.rejected);
    EXPECT_TRUE(failed.firstRejection.contains(QStringLiteral("base fora do ar")))
        << failed.firstRejection.toStdString();
    // After the rejection, every row is still pending, not just the rejected one.
    EXPECT_EQ(t.rowCount(), t.table().pendingChanges().size());
    EXPECT_EQ(QVariant(0), other.code("SELECT COUNT(*) FROM RECDIS WHERE CONTA_SIOPS_2016 = '1721335000'"));

    other.connection.execute(QStringLiteral("DROP TRIGGER RECDIS_FALHA"));
    // Dropping the trigger lets the very same pending edits be saved in full.
    const RelationshipTable::SaveResult second = t.save(inst.dm->Conexao());
    EXPECT_EQ(0, second.rejected);
    EXPECT_EQ(t.rowCount(), second.applied);
    EXPECT_EQ(QVariant(qlonglong(t.rowCount())),
              other.code("SELECT COUNT(*) FROM RECDIS WHERE CONTA_SIOPS_2016 = '1721335000'"));
}
