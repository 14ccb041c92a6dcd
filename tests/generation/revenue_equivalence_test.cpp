// The revenue bimester statement the program runs against the statement as
// first written (reference_statements.h), on real fixture databases: same
// columns, same rows in the same order, same values.

#include "reference_statements.h"

#include "fixture_builder.h"

#include "db/fb_connection.h"
#include "db/state_fragments.h"
#include "generation/statements/annual_statements.h"
#include "generation/statements/expense_statements.h"
#include "generation/statements/revenue_statements.h"

#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Owns the temporary directory, so both database files live as long as this object.
struct Databases {
    QTemporaryDir dir;
    QString plain;   // the documented scale-1 data
    QString cases;   // larger, with the deduction cases of every kind
};

Databases &databases()
{
    // The function-local static builds this on the first call and keeps it for the process's life,
    // so every test shares two databases created once. plain uses default options; cases uses
    // scale 2 with deduction cases.
    static const std::unique_ptr<Databases> d = [] {
        auto d = std::make_unique<Databases>();
        d->plain = d->dir.filePath(QStringLiteral("plain.fdb"));
        createAccountingDatabase(d->plain, 2017);
        FixtureOptions options;
        options.scale = 2;
        options.deductionCases = true;
        d->cases = d->dir.filePath(QStringLiteral("cases.fdb"));
        createAccountingDatabase(d->cases, 2017, options);
        return d;
    }();
    return *d;
}

// Each call makes a new connection with only database and user set.
std::unique_ptr<FbConnection> open(const QString &database)
{
    ConnectionParams p;
    p.database = database;
    p.user = QStringLiteral("KDTZOPA8");
    auto c = std::make_unique<FbConnection>();
    c->open(p);
    return c;
}

struct Run {
    QString uf;
    QString fimBimestre;
    // A non-zero value selects the entity form of both statements and binds EMPRESA.
    int entity;   // 0: consolidated
};

MemTable runBoth(FbConnection &db, const Run &r, bool reference)
{
    // Both statements get identical text inputs and parameters. DATAFIM is parsed from the same
    // dd.MM.yyyy text written into the SQL, so '30.04.2017' becomes 2017-04-30 in both places.
    const StateFragments uf = stateFragments(r.uf);
    const QString ano = QStringLiteral("2017");
    const QString sql = reference ? referenceRevenueBimesterStatement(uf, ano, r.fimBimestre, r.entity != 0)
                                  : revenueBimesterStatement(uf, ano, r.fimBimestre, r.entity != 0);
    SqlParams params{{"DATAINI", QDate(2017, 1, 1)}, {"DATAFIM", QDate::fromString(r.fimBimestre, "dd.MM.yyyy")}};
    if (r.entity)
        params.append({QStringLiteral("EMPRESA"), r.entity});
    return db.query(sql, params);
}

void expectSameResult(const MemTable &expected, const MemTable &actual)
{
    // Field count is asserted before fields are indexed, and row count before rows are. A failed
    // ASSERT returns from this helper only, so the caller's loop goes on to the next run.
    ASSERT_EQ(actual.fieldCount(), expected.fieldCount());
    for (int f = 0; f < expected.fieldCount(); ++f) {
        EXPECT_EQ(actual.fields()[f].name, expected.fields()[f].name);
        EXPECT_EQ(int(actual.fields()[f].type), int(expected.fields()[f].type)) << qPrintable(expected.fields()[f].name);
    }
    ASSERT_EQ(actual.rowCount(), expected.rowCount());
    // Column 1 is CODRE in both statements, so a failing cell is named by its code.
    for (int r = 0; r < expected.rowCount(); ++r)
        for (int f = 0; f < expected.fieldCount(); ++f)
            EXPECT_EQ(actual.value(r, f), expected.value(r, f))
                << "row " << r << " (" << qPrintable(expected.value(r, 1).toString()) << ") "
                << qPrintable(expected.fields()[f].name);
}

// Every state table (RS, PA, the "any other" rows through SP), both forms,
// the 2nd and the 6th bimester.
std::vector<Run> allRuns()
{
    // Three states times two bimester ends times three entities gives 18 runs per database.
    std::vector<Run> runs;
    for (const char *uf : {"RS", "PA", "SP"})
        for (const char *fim : {"30.04.2017", "31.12.2017"})
            for (int entity : {0, 1, 2})
                runs.push_back({QLatin1String(uf), QLatin1String(fim), entity});
    return runs;
}

void expectEquivalentOn(const QString &database)
{
    const auto db = open(database);
    for (const Run &r : allRuns()) {
        SCOPED_TRACE(qPrintable(QStringLiteral("%1 até %2, entidade %3").arg(r.uf, r.fimBimestre).arg(r.entity)));
        // The reference result is taken as the expected one.
        expectSameResult(runBoth(*db, r, true), runBoth(*db, r, false));
    }
}

TEST(RevenueEquivalence, SameRowsAndValuesOnTheDocumentedData)
{
    expectEquivalentOn(databases().plain);
}

TEST(RevenueEquivalence, SameRowsAndValuesWithDeductionsOfEveryKind)
{
    expectEquivalentOn(databases().cases);
}

// The cases database reaches what the grouped form could get wrong, so the
// equivalence above is not won on empty columns.
TEST(RevenueEquivalence, CasesDatabaseReachesEveryDeductionColumn)
{
    // Only the reference statement is read here; values in each of its columns show that the
    // equivalence above compared real numbers.
    const auto db = open(databases().cases);
    const MemTable sp = runBoth(*db, {QStringLiteral("SP"), QStringLiteral("31.12.2017"), 0}, true);
    // Scans for the row with the given code. A missing row adds a failure and returns a null
    // QVariant, so the caller's check on it fails too.
    auto valueOf = [&](const QString &code, const char *column) {
        for (int r = 0; r < sp.rowCount(); ++r)
            if (sp.value(r, QStringLiteral("CODRE")) == QVariant(code))
                return sp.value(r, QLatin1String(column));
        ADD_FAILURE() << "no row " << qPrintable(code);
        return QVariant();
    };
    // ORDER BY 2 sorts by CODRE, and the NULL code is expected first. Its deductions are NULL
    // because B.CONTA_SIOPS_2016 = R.CONTA_SIOPS_2016 is never true for a NULL code.
    ASSERT_TRUE(sp.value(0, QStringLiteral("CODRE")).isNull());   // the NULL code comes first
    for (const char *column : {"DEDUCOES", "RENUNCIA", "FUNDEB"}) {
        EXPECT_TRUE(sp.value(0, QLatin1String(column)).isNull()) << column;
        EXPECT_FALSE(valueOf(QStringLiteral("1112020000"), column).isNull()) << column;
    }
    // Entries that cancel sum to 0.0, while a code with no entry at all gets NULL from the empty
    // SUM; the two must stay apart.
    EXPECT_EQ(valueOf(QStringLiteral("1721331000"), "DEDUCOES"), QVariant(0.0));   // cancelled out, not NULL
    EXPECT_TRUE(valueOf(QStringLiteral("1721332000"), "DEDUCOES").isNull());      // no deduction at all
    EXPECT_FALSE(valueOf(QStringLiteral("9999999999"), "DEDUCOES").isNull());     // a deduction account's code
}

} // namespace


// The existence tests answer the run's question (any related account?) as
// the counts did, with accounts related and with none.
TEST(CountChecks, ExistenceAnswersAsTheCountDid)
{
    QTemporaryDir dir;
    // A separate database with every code cleared gives the answer for no related account.
    const QString cleared = dir.filePath(QStringLiteral("cleared.fdb"));
    createAccountingDatabase(cleared, 2017);
    // Each open() makes its own connection for one update.
    open(cleared)->execute(QStringLiteral("UPDATE RECDIS SET CONTA_SIOPS_2016 = NULL, CONTA_SIOPS = NULL"));
    open(cleared)->execute(QStringLiteral("UPDATE TABCATEC SET CONTA_SIOPS_2016 = NULL, CONTA_SIOPS = NULL"));
    const SqlParams year{{QStringLiteral("DATAINI"), QDate(2017, 1, 1)}, {QStringLiteral("DATAFIM"), QDate(2017, 12, 31)}};
    // Each check pairs a count statement with the statement the program runs and the parameters
    // both need; only the annual revenue pair binds a period.
    const struct {
        const char *name;
        QString counted;
        QString exists;
        SqlParams params;
    } checks[] = {
        {"receita", referenceRevenueCountStatement(QStringLiteral("2017"), false),
         revenueCountStatement(QStringLiteral("2017"), false), {}},
        {"receita seguinte", referenceRevenueCountStatement(QStringLiteral("2017"), true),
         revenueCountStatement(QStringLiteral("2017"), true), {}},
        {"despesa", referenceExpenseCountStatement(QStringLiteral("CONTA_SIOPS_2016")), expenseCountStatement(), {}},
        {"despesa anual", referenceExpenseCountStatement(QStringLiteral("CONTA_SIOPS")), annualExpenseCountStatement(),
         {}},
        {"receita anual", referenceAnnualRevenueCountStatement(), annualRevenueCountStatement(), year},
    };
    for (const QString &database : {databases().plain, cleared}) {
        const auto db = open(database);
        for (const auto &c : checks) {
            const qlonglong counted = db->query(c.counted, c.params).value(0, QStringLiteral("TOT")).toLongLong();
            const qlonglong exists = db->query(c.exists, c.params).value(0, QStringLiteral("TOT")).toLongLong();
            // The existence statement's TOT must be 1 when the count is positive and 0 otherwise.
            EXPECT_EQ(exists, counted > 0 ? 1 : 0) << c.name << " in " << qPrintable(database);
            // On the plain data the bimonthly checks must count something, so both answers are
            // exercised; the annual checks are only compared.
            if (database == databases().plain && QByteArray(c.name) != "despesa anual" && QByteArray(c.name) != "receita anual") {
                EXPECT_GT(counted, 0) << c.name;
            }
        }
    }
}
