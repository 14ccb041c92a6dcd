/*
 * Runs FbConnection and FbTransaction against real database files. Read-only tests attach to the
 * shared installation database that installationDatabase and sharedInstallation provide. Tests
 * that write use FbScratch, which creates a fresh file with one table T per test. The tests check
 * attach and detach, binding and reading back each column type, exact scaled decimals, selectable
 * procedures, transaction visibility and lock waits, server error text and status codes, named
 * parameter parsing, and read-only default queries.
 */
#include "fb_test_support.h"

#include "errors/app_error.h"

#include <QDate>
#include <QDateTime>
#include <QDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <iterator>

using namespace fbtest;

namespace {

// A fresh database with one scratch table, for tests that write.
class FbScratch : public ::testing::Test {
protected:
    // SetUp creates the file and table through a separate connection and closes it, so db starts
    // as a plain attachment with no open work. A failing ASSERT here skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = QDir(m_dir.path()).filePath(QStringLiteral("SCRATCH.FDB"));
        FbConnection creator;
        creator.create(paramsFor(m_path));
        // T has one column per type the binding test covers: integer, date, bigint, double, two
        // scaled numerics, varchar, char, timestamp and text blob.
        creator.execute(QStringLiteral(
            "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, D DATE, N BIGINT, X DOUBLE PRECISION,"
            " M NUMERIC(15,2), Q NUMERIC(18,4), S VARCHAR(40), C CHAR(5), TS TIMESTAMP, B BLOB SUB_TYPE TEXT)"));
        creator.close();
        db.open(paramsFor(m_path));
    }

    QTemporaryDir m_dir;
    QString m_path;
    // db is declared after m_dir, so it is destroyed first, and the connection closes before the
    // temporary folder and its database file are removed.
    FbConnection db;
};

TEST(FbConnection, AttachesReadsWindows1252TextAndDetaches)
{
    const QString path = installationDatabase(sharedInstallation(), 2017);
    FbConnection db;
    EXPECT_FALSE(db.isOpen());
    db.open(paramsFor(path));
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(db.database(), path);

    // CLNT1 holds Windows-1252 text, and it must arrive as the accented QString. MEXER comes back
    // as a qlonglong, and the field width as declared, 60.
    const MemTable client = db.query(QStringLiteral("SELECT CLNT1, MEXER, EST FROM CADCLI"));
    ASSERT_EQ(client.rowCount(), 1);
    EXPECT_EQ(client.text(0, QStringLiteral("CLNT1")), QStringLiteral("Prefeitura Municipal de São Ambrósio"));
    EXPECT_EQ(client.value(0, QStringLiteral("MEXER")), QVariant(qlonglong(2017)));
    EXPECT_EQ(client.fields()[0].width, 60);

    db.close();
    EXPECT_FALSE(db.isOpen());
}

TEST_F(FbScratch, BindsEachParameterTypeAndReadsItBack)
{
    const QDate date(2017, 2, 28);
    const QDateTime stamp(QDate(2017, 12, 31), QTime(23, 59, 58, 500));
    const QString accented = QStringLiteral("Ação de Saúde — São João ÇÃÉ");
    // 9007199254740993 is 2^53 + 1, which no double holds, so it proves BIGINT travels as an
    // integer. Q is bound as text to keep its four decimals, and C as 'ab' to show CHAR padding on
    // read.
    db.execute(QStringLiteral("INSERT INTO T (ID, D, N, X, M, Q, S, C, TS, B)"
                              " VALUES (:ID, :D, :N, :X, :M, :Q, :S, :C, :TS, :B)"),
               {{"ID", 1},
                {"D", date},
                {"N", qlonglong(9007199254740993LL)},
                {"X", 0.1},
                {"M", 12345.67},
                {"Q", QStringLiteral("-0.0005")},
                {"S", accented},
                {"C", QStringLiteral("ab")},
                {"TS", stamp},
                {"B", QStringLiteral("texto longo ") + accented}});
    // A default QVariant binds as NULL.
    db.execute(QStringLiteral("INSERT INTO T (ID, D, S) VALUES (:ID, :D, :S)"),
               {{"ID", 2}, {"D", QVariant()}, {"S", QVariant()}});

    const MemTable t = db.query(QStringLiteral("SELECT * FROM T WHERE S = :S OR ID = :ID ORDER BY ID"),
                                {{"S", accented}, {"ID", 2}});
    ASSERT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.fields()[t.fieldIndex("ID")].type, FieldType::Integer);
    // M, a NUMERIC(15,2), is reported as Float, not as Integer.
    EXPECT_EQ(t.fields()[t.fieldIndex("M")].type, FieldType::Float);
    EXPECT_EQ(t.fields()[t.fieldIndex("D")].type, FieldType::Date);
    EXPECT_EQ(t.fields()[t.fieldIndex("TS")].type, FieldType::DateTime);
    EXPECT_EQ(t.fields()[t.fieldIndex("S")].width, 40);

    EXPECT_EQ(t.value(0, "D"), QVariant(date));
    EXPECT_EQ(t.value(0, "N"), QVariant(qlonglong(9007199254740993LL)));
    EXPECT_EQ(t.value(0, "X").toDouble(), 0.1);
    EXPECT_EQ(t.value(0, "M").toDouble(), 12345.67);
    EXPECT_EQ(t.value(0, "Q").toDouble(), -0.0005);
    EXPECT_EQ(t.text(0, "S"), accented);
    // CHAR(5) comes back padded with blanks to its full width.
    EXPECT_EQ(t.text(0, "C"), QStringLiteral("ab   "));
    EXPECT_EQ(t.value(0, "TS").toDateTime(), stamp);
    EXPECT_EQ(t.text(0, "B"), QStringLiteral("texto longo ") + accented);

    EXPECT_FALSE(t.value(1, "D").isValid());
    EXPECT_FALSE(t.value(1, "S").isValid());
    // M was never set in row 2, so it reads as invalid like the explicit nulls.
    EXPECT_FALSE(t.value(1, "M").isValid());
}

// Stored values are bound as decimal text and tripled by the server. The product must equal the
// double of the exact decimal text; 0.07 × 3 in binary doubles would give 0.21000000000000002
// instead.
TEST_F(FbScratch, ScaledNumbersAreExactDecimals)
{
    struct Case {
        const char *stored;
        const char *tripled;
    } cases[] = {
        {"0.01", "0.03"}, {"-0.05", "-0.15"}, {"0.07", "0.21"}, {"1234567890123.45", "3703703670370.35"},
        {"-999.99", "-2999.97"}, {"0.00", "0"},
    };
    int id = 0;
    for (const Case &c : cases)
        db.execute(QStringLiteral("INSERT INTO T (ID, M) VALUES (:ID, :M)"), {{"ID", ++id}, {"M", QString::fromLatin1(c.stored)}});
    const MemTable t = db.query(QStringLiteral("SELECT M, M * 3 AS TRIPLO FROM T ORDER BY ID"));
    ASSERT_EQ(t.rowCount(), int(std::size(cases)));
    for (int r = 0; r < t.rowCount(); ++r) {
        EXPECT_EQ(t.value(r, "M").toDouble(), QString::fromLatin1(cases[r].stored).toDouble()) << cases[r].stored;
        EXPECT_EQ(t.value(r, "TRIPLO").toDouble(), QString::fromLatin1(cases[r].tripled).toDouble()) << cases[r].stored;
    }
}

TEST(FbConnection, RunsSelectableProcedures)
{
    FbConnection db;
    db.open(paramsFor(installationDatabase(sharedInstallation(), 2017)));
    // The dates are bound as QDate parameters here, while the second query passes them as literal
    // day.month.year strings.
    const MemTable revenue = db.query(
        QStringLiteral("SELECT A.* FROM RECEITA_NIVEL(:DATAINI, :DATAFIM) A WHERE A.FICHA IN (2, 5) ORDER BY A.FICHA"),
        {{"DATAINI", QDate(2017, 1, 1)}, {"DATAFIM", QDate(2017, 4, 30)}});
    ASSERT_EQ(revenue.rowCount(), 2);
    EXPECT_EQ(revenue.fields()[0].name, QStringLiteral("FICHA"));
    EXPECT_EQ(revenue.value(0, "ORCADA_INICIAL").toDouble(), 320000.00);
    EXPECT_EQ(revenue.value(0, "ORCADA_ATUAL").toDouble(), 335000.00);
    EXPECT_EQ(revenue.value(0, "ATUAL").toDouble(), 104080.50);
    EXPECT_EQ(revenue.value(1, "MES").toDouble(), 3558653.15);

    const MemTable expense = db.query(
        QStringLiteral("SELECT CATEC, DOTAC, ALTDO, EMPATUAL, LIQATUAL, PAGOATUAL"
                       " FROM DESPESA_NIVEL('01.01.2017', '31.12.2017') WHERE FICHA = 103"));
    ASSERT_EQ(expense.rowCount(), 1);
    EXPECT_EQ(expense.text(0, "CATEC"), QStringLiteral("3.3.90.30.00"));
    EXPECT_EQ(expense.value(0, "DOTAC").toDouble(), 350000.00);
    EXPECT_EQ(expense.value(0, "ALTDO").toDouble(), 50000.00);
    EXPECT_EQ(expense.value(0, "EMPATUAL").toDouble(), 225500.90);
    EXPECT_EQ(expense.value(0, "LIQATUAL").toDouble(), 182000.90);
    EXPECT_EQ(expense.value(0, "PAGOATUAL").toDouble(), 143500.00);
}

// Two attachments to the same file show how each transaction state looks from outside.
TEST_F(FbScratch, OtherConnectionsSeeOnlyCommittedData)
{
    FbConnection other;
    other.open(paramsFor(m_path));
    const QString count = QStringLiteral("SELECT COUNT(*) AS N FROM T");

    FbTransaction tra = db.begin();
    EXPECT_EQ(tra.execute(QStringLiteral("INSERT INTO T (ID) VALUES (:ID)"), {{"ID", 1}}), 1);
    EXPECT_EQ(tra.query(count).value(0, "N"), QVariant(qlonglong(1)));
    EXPECT_EQ(other.query(count).value(0, "N"), QVariant(qlonglong(0)));   // record version: no wait
    tra.commit();
    EXPECT_EQ(other.query(count).value(0, "N"), QVariant(qlonglong(1)));

    {
        FbTransaction dropped = db.begin();
        dropped.execute(QStringLiteral("INSERT INTO T (ID) VALUES (2)"));
    }   // rolled back by the destructor
    FbTransaction undone = db.begin();
    undone.execute(QStringLiteral("INSERT INTO T (ID) VALUES (3)"));
    undone.rollback();
    EXPECT_EQ(other.query(count).value(0, "N"), QVariant(qlonglong(1)));
    // A rolled-back transaction can no longer be committed; trying raises DatabaseError.
    EXPECT_THROW(undone.commit(), DatabaseError);
}

TEST_F(FbScratch, WaitsOnALockedRowUntilTheOtherTransactionEnds)
{
    db.execute(QStringLiteral("INSERT INTO T (ID, S) VALUES (1, 'antes')"));
    FbTransaction holder = db.begin();
    holder.execute(QStringLiteral("UPDATE T SET S = 'primeira' WHERE ID = 1"));

    // The second update runs on its own connection and thread, because it must block on the row
    // the holder has locked.
    auto second = std::async(std::launch::async, [this] {
        FbConnection other;
        other.open(paramsFor(m_path));
        try {
            other.execute(QStringLiteral("UPDATE T SET S = 'segunda' WHERE ID = 1"));
            return QStringLiteral("gravou");
        } catch (const DatabaseError &e) {
            return QStringLiteral("conflito %1").arg(e.statusCode());
        }
    });
    // Still pending after 700 ms shows the update is waiting on the lock rather than failing at
    // once.
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(700)), std::future_status::timeout);
    holder.commit();
    ASSERT_EQ(second.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // Read committed in this engine version reports the concurrent update
    // once the first transaction has committed.
    EXPECT_EQ(second.get(), QStringLiteral("conflito 335544336"));
    // The holder's value survives, because the second update failed.
    EXPECT_EQ(db.query(QStringLiteral("SELECT S FROM T")).text(0, "S"), QStringLiteral("primeira"));
}

TEST(FbConnection, ServerErrorsCarryTheirLinesAndFirstStatusCode)
{
    FbConnection db;
    db.open(paramsFor(installationDatabase(sharedInstallation(), 2017)));
    struct Case {
        const char *sql;
        const char *text;
    } cases[] = {
        {"SELECT * FROM NOPE", "Dynamic SQL Error\nSQL error code = -204\nTable unknown\nNOPE\nAt line 1, column 15"},
        {"SELECT NOPE FROM CADCLI", "Dynamic SQL Error\nSQL error code = -206\nColumn unknown\nNOPE\nAt line 1, column 8"},
    };
    for (const Case &c : cases) {
        try {
            db.query(QString::fromLatin1(c.sql));
            ADD_FAILURE() << c.sql;
        } catch (const DatabaseError &e) {
            // Server messages are expected as their lines joined by newlines, ending with the
            // position in the statement.
            EXPECT_EQ(e.text(), QString::fromLatin1(c.text));
            // Both errors carry the same first status code, even though their SQL error codes
            // differ.
            EXPECT_EQ(e.statusCode(), 335544569L);
            EXPECT_EQ(e.kind(), ErrorKind::Other);
        }
    }
    // The text names EST but only UF is supplied. This is expected to raise GeneralError, not
    // DatabaseError, and the connection stays open.
    EXPECT_THROW(db.query(QStringLiteral("SELECT * FROM CADCLI WHERE EST = :EST"), {{"UF", "RS"}}), GeneralError);
    EXPECT_TRUE(db.isOpen());
}

TEST(FbConnection, OpeningAMissingFileFails)
{
    QTemporaryDir dir;
    FbConnection db;
    try {
        db.open(paramsFor(QDir(dir.path()).filePath(QStringLiteral("NADA.FDB"))));
        ADD_FAILURE();
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("NADA.FDB"))) << e.text().toStdString();
        EXPECT_NE(e.statusCode(), 0L);
    }
    EXPECT_FALSE(db.isOpen());
}

// A text with :NAME means the same whether values come or not, and PSQL keeps
// its own :variables in both cases.
TEST_F(FbScratch, NamedParametersAreReadTheSameWithOrWithoutValues)
{
    // A :NAME with no values given still counts as a parameter, so the query fails rather than
    // sending the text as written.
    EXPECT_THROW(db.query(QStringLiteral("SELECT COUNT(*) FROM T WHERE ID = :ID")), GeneralError);
    // :A in the input default is the bound parameter, while :A and :X in the body are PSQL
    // variables. With A = 20, X = 40 and R = 41.
    const QString block = QStringLiteral(
        "EXECUTE BLOCK (A INTEGER = :A) RETURNS (R INTEGER) AS DECLARE X INTEGER; "
        "BEGIN X = :A * 2; R = :X + 1; SUSPEND; END");
    EXPECT_EQ(db.query(block, {{"A", 20}}).value(0, "R"), QVariant(qlonglong(41)));
    // q'{:X}' is a quoted literal, so its :X is text. R = ":X" || "b:c" gives ":Xb:c", and with no
    // values passed nothing here is taken as a parameter.
    const QString noParams = QStringLiteral(
        "EXECUTE BLOCK RETURNS (R VARCHAR(10)) AS DECLARE X VARCHAR(10) = 'b:c'; BEGIN R = q'{:X}' || :X; SUSPEND; END");
    EXPECT_EQ(db.query(noParams).text(0, "R"), QStringLiteral(":Xb:c"));
}

TEST_F(FbScratch, ReadsRunInReadOnlyTransactions)
{
    const QString readOnly = QStringLiteral(
        "SELECT MON$READ_ONLY AS RO FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION");
    // db.query runs in a read-only transaction, so an INSERT with RETURNING fails there but
    // succeeds in an explicit transaction.
    EXPECT_EQ(db.query(readOnly).value(0, "RO"), QVariant(qlonglong(1)));
    EXPECT_THROW(db.query(QStringLiteral("INSERT INTO T (ID) VALUES (7) RETURNING ID")), DatabaseError);
    FbTransaction tra = db.begin();
    EXPECT_EQ(tra.query(readOnly).value(0, "RO"), QVariant(qlonglong(0)));
    EXPECT_EQ(tra.query(QStringLiteral("INSERT INTO T (ID) VALUES (7) RETURNING ID")).value(0, "ID"), QVariant(qlonglong(7)));
    tra.commit();
}

// The key of a violation comes back in the connection's character set.
TEST_F(FbScratch, ServerMessagesReadTheConnectionsCharacterSet)
{
    // DDL goes through execute on the same connection, and the table exists for the inserts that
    // follow.
    db.execute(QStringLiteral("CREATE TABLE K (NOME VARCHAR(20) NOT NULL PRIMARY KEY)"));
    db.execute(QStringLiteral("INSERT INTO K VALUES (:N)"), {{"N", QStringLiteral("São Ambrósio")}});
    try {
        db.execute(QStringLiteral("INSERT INTO K VALUES (:N)"), {{"N", QStringLiteral("São Ambrósio")}});
        ADD_FAILURE();
    } catch (const DatabaseError &e) {
        // The second insert of the same key violates the primary key. The message must quote the
        // accented key as the connection's character set decodes it.
        EXPECT_EQ(e.statusCode(), 335544665L);
        EXPECT_TRUE(e.text().contains(QStringLiteral("\"NOME\" = 'São Ambrósio'"))) << e.text().toStdString();
    }
}

TEST(FbConnection, AFailedReopenReportsTheDatabaseThatFailed)
{
    QTemporaryDir dir;
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("NADA.FDB"));
    FbConnection db;
    db.open(paramsFor(installationDatabase(sharedInstallation(), 2017)));
    // A failed open after a successful one leaves the connection closed. database() then reports
    // the path that failed, not the earlier one.
    EXPECT_THROW(db.open(paramsFor(missing)), DatabaseError);
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(db.database(), missing);
}

}  // namespace
