/*
 * Tests RelationshipTable::save while a second connection writes the same rows. The fixture
 * creates a 2017 accounting database in a temporary folder and opens two FbConnection objects on
 * it: editorDb for the table under test and otherDb for the other workstation. When
 * fbserver::sharedAddress gives a server, both connections go through it. Otherwise they attach to
 * the file directly. The first test shows that one missing row rolls back the whole save, and the
 * second that a thousand saves against a competing writer lose no edit.
 */
#include "server_test_support.h"

#include "fixture_builder.h"

#include "db/fb_connection.h"
#include "db/state_fragments.h"
#include "errors/app_error.h"
#include "relationship/relationship_table.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The editor's save against another workstation writing the same rows: on the
// suite's server when there is one, else through two embedded attachments.
class ConcurrentSave : public ::testing::Test {
protected:
    // The database must exist before either connection opens. Both connections use the same
    // params.
    void SetUp() override
    {
        m_path = QDir(m_dir.path()).filePath(QStringLiteral("ZOPA2017.FDB"));
        createAccountingDatabase(m_path, 2017);
        editorDb.open(params());
        otherDb.open(params());
    }

    ConnectionParams params() const
    {
        ConnectionParams p;
        const QString server = fbserver::sharedAddress();
        // With a server, the database is given as "server:path". Without one, the bare path is
        // used.
        p.database = server.isEmpty() ? m_path : server + QLatin1Char(':') + m_path;
        // The user comes from ZOPA_DB_USER when it is set, else from the default given here.
        p.user = qEnvironmentVariable("ZOPA_DB_USER", QStringLiteral("KDTZOPA8"));
        p.password = fbserver::password();
        return p;
    }

    static RowSetDefinition expenses()
    {
        return rowSetDefinition(RelationshipPage::Despesa, Exercise::Atual, QString());
    }

    // A linear search by local code that returns -1 when no row has that code.
    static int rowOf(const RelationshipTable &t, const QString &catec)
    {
        for (int r = 0; r < t.rowCount(); ++r)
            if (t.localCode(r) == catec)
                return r;
        return -1;
    }

    // The codes are read through the given connection, so the result shows only what has been
    // committed.
    QHash<QString, QString> storedCodes(FbConnection &db)
    {
        QHash<QString, QString> codes;
        const MemTable t = db.query(QStringLiteral("SELECT CATEC, CONTA_SIOPS_2016 FROM TABCATEC"));
        for (int r = 0; r < t.rowCount(); ++r)
            codes.insert(t.text(r, "CATEC"), t.text(r, "CONTA_SIOPS_2016"));
        return codes;
    }

    // Declared before the connections, so it is destroyed after them and the folder goes away only
    // once both are closed.
    QTemporaryDir m_dir;
    QString m_path;
    FbConnection editorDb;
    FbConnection otherDb;
};

TEST_F(ConcurrentSave, ARowDeletedElsewhereRollsTheWholeSaveBackAndKeepsEveryChangePending)
{
    RelationshipTable editor(rowSetDefinition(RelationshipPage::Receita, Exercise::Atual,
                                              stateFragments(QStringLiteral("RS")).FiltroDeducaoUF));
    editor.open(editorDb);
    const QString codes = QStringLiteral("SELECT FICHA, CONTA_SIOPS_2016 FROM RECDIS ORDER BY FICHA");
    const MemTable before = otherDb.query(codes);
    // Ficha 17 has no movement: only its zero budget row refers to it.
    const QList<qlonglong> edited = {2, 17, 5};
    QList<int> rows;
    // Rows are gathered in the order of edited. The assert below requires exactly one row for each
    // ficha.
    for (qlonglong ficha : edited) {
        for (int r = 0; r < editor.rowCount(); ++r)
            if (editor.table().value(r, QStringLiteral("FICHA")).toLongLong() == ficha)
                rows << r;
    }
    ASSERT_EQ(rows.size(), 3);
    for (int row : rows)
        editor.setCode(row, QStringLiteral("1234567890"));
    // The other workstation commits before the save. RECORC is cleared first because its budget
    // row is the only one referring to ficha 17.
    FbTransaction deletion = otherDb.begin();
    deletion.execute(QStringLiteral("DELETE FROM RECORC WHERE FICHA = 17"));
    deletion.execute(QStringLiteral("DELETE FROM RECDIS WHERE FICHA = 17"));
    deletion.commit();

    const RelationshipTable::SaveResult result = editor.save(editorDb);
    // Fichas 2 and 5 were found, yet nothing of the save is kept, because one rejection rolls the
    // whole save back.
    EXPECT_EQ(result.rejected, 1);
    EXPECT_EQ(result.firstRejection, QStringLiteral("FICHA 17: registro não encontrado"));
    const MemTable after = otherDb.query(codes);
    ASSERT_EQ(after.rowCount(), before.rowCount() - 1);
    // b walks before in step with r and jumps past ficha 17. For example, when b reaches 17 it
    // moves on to 18, so every surviving row is compared with its own old code.
    for (int r = 0, b = 0; r < after.rowCount(); ++r, ++b) {
        if (before.value(b, "FICHA").toLongLong() == 17)
            ++b;
        EXPECT_EQ(after.value(r, "FICHA"), before.value(b, "FICHA"));
        EXPECT_EQ(after.value(r, "CONTA_SIOPS_2016"), before.value(b, "CONTA_SIOPS_2016"));
    }
    // All three edits, the rejected one included, stay pending with their new codes, ready for a
    // later save.
    EXPECT_EQ(editor.table().pendingChanges().size(), 3);
    for (int row : rows)
        EXPECT_EQ(editor.code(row), QStringLiteral("1234567890"));
}

// A thousand saves while another workstation keeps rewriting the names of the
// same rows, one row at a time: a save the other one makes wait and then refuses stays pending
// and goes in with a later one; at the end every row holds the code it was
// last given and the other workstation's last name.
TEST_F(ConcurrentSave, AThousandSavesAgainstACompetingWriterLoseNoEdit)
{
    RelationshipTable editor(expenses());
    editor.open(editorDb);
    const int rows = editor.rowCount();
    ASSERT_GT(rows, 5);

    QStringList catecs;
    for (int r = 0; r < rows; ++r)
        catecs << editor.localCode(r);
    // The flag and the counter are atomic because both threads use them. names and competitorError
    // are written only by the competitor and are read only after join.
    std::atomic<bool> stop{false};
    std::atomic<int> competitorWrites{0};
    QHash<QString, QString> names;   // the other workstation's last name per row
    QString competitorError;
    std::thread competitor([&] {
        try {
            FbConnection db;
            db.open(params());
            // One row per transaction, the way a cadastre screen saves.
            for (int i = 0; !stop; ++i) {
                // The competitor walks the rows in a cycle, one row per transaction.
                const QString catec = catecs[i % catecs.size()];
                const QString name = QStringLiteral("NOME %1").arg(i);
                // A refused write is tried again, as the other workstation would.
                try {
                    FbTransaction tra = db.begin();
                    tra.execute(QStringLiteral("UPDATE TABCATEC SET NOME = :N WHERE CATEC = :C"), {{"N", name}, {"C", catec}});
                    tra.commit();
                    names[catec] = name;
                    ++competitorWrites;
                } catch (const DatabaseError &e) {
                    // Only this status code is swallowed and retried. Any other error leaves the
                    // loop and reaches the outer catch.
                    if (e.statusCode() != 335544336L)
                        throw;
                }
            }
        } catch (const AppError &e) {
            // The error is kept instead of escaping, because an exception leaving a std::thread
            // function ends the program.
            competitorError = e.text();
        }
    });

    // The expected codes start from what is committed and then follow every setCode below.
    QHash<QString, QString> expected = storedCodes(otherDb);
    int rejectedSaves = 0;
    for (int cycle = 0; cycle < 1000; ++cycle) {
        const int row = cycle % rows;
        // The code is ten digits, zero-padded: cycle 42 gives "0000000042".
        const QString code = QStringLiteral("%1").arg(cycle, 10, 10, QLatin1Char('0'));
        editor.setCode(row, code);
        expected[editor.localCode(row)] = code;
        // A save counts as rejected when any of its rows was refused. Refused edits stay pending
        // and go in with a later save.
        rejectedSaves += editor.save(editorDb).rejected > 0 ? 1 : 0;
    }
    stop = true;
    competitor.join();
    ASSERT_TRUE(competitorError.isEmpty()) << competitorError.toStdString();
    // Once the competitor has stopped, up to three more saves flush whatever is still pending.
    for (int attempt = 0; attempt < 3 && editor.hasPendingChanges(); ++attempt)
        editor.save(editorDb);
    EXPECT_FALSE(editor.hasPendingChanges());

    EXPECT_EQ(storedCodes(otherDb), expected);
    const MemTable stored = otherDb.query(QStringLiteral("SELECT CATEC, NOME FROM TABCATEC"));
    // Only rows that the competitor actually wrote are checked against its last name.
    for (int r = 0; r < stored.rowCount(); ++r) {
        if (names.contains(stored.text(r, "CATEC"))) {
            EXPECT_EQ(stored.text(r, "NOME"), names.value(stored.text(r, "CATEC"))) << stored.text(r, "CATEC").toStdString();
        }
    }
    // Printed for information only. Neither count is asserted.
    std::printf("saves recusados pela concorrência: %d de 1000; gravações concorrentes: %d\n", rejectedSaves,
                competitorWrites.load());
}

}  // namespace
