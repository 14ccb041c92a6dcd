/*
 * Checks the SQL fragments that stateFragments builds for a state code. These are a WHERE filter
 * that excludes deduction account prefixes, and three select-list subqueries that sum initial
 * deductions, renúncia and FUNDEB. The first test pulls the prefixes out of each fragment with
 * regular expressions and compares them with a per-state table; codes outside the table, lowercase
 * codes and padded codes all get the default set. The second test pins the exact text for RS, GO
 * and SP. The third splices the RS fragments into a revenue query on the 2017 fixture database and
 * checks the totals.
 */
#include "fb_test_support.h"

#include "db/state_fragments.h"

#include <QDate>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace fbtest;

namespace {

// Collects capture group 1 of every match in text order, or an empty list when nothing matches.
// Order therefore counts: each expected list must follow the order in the fragment.
QStringList captures(const QString &text, const QString &pattern)
{
    QStringList out;
    auto it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}

// One state's expected prefixes per fragment, each in the order the fragment's text has them,
// which need not be sorted (RN's outras list is 9210, 9810, 9310, 9610).
struct StateRow {
    const char *uf;
    QStringList filter;
    QStringList outras;
    QStringList renuncia;
    QStringList fundeb;
};

// The default set that every code absent from the state list receives.
const QStringList kOtherFilter = {"9510"};
const QStringList kOtherOutras = {"9191919919191919"};
const QStringList kOtherRenuncia = {"91919191919191919191"};
const QStringList kOtherFundeb = {"95", "97"};

// The last three rows show that matching is exact and case-sensitive: "rs" and "RS " with a
// trailing space both fall to the default set, like "" and SP.
const StateRow kRows[] = {
    {"RS", {"9110", "9210", "9310", "9510", "9610", "9810", "9910"}, {"9210", "9310", "9610", "9810", "9910"}, {"9110"}, {"9510", "9710"}},
    {"RN", {"9110", "9210", "9310", "9510", "9610", "9810"}, {"9210", "9810", "9310", "9610"}, {"9110"}, {"9510", "9710"}},
    {"RO", {"9110", "9210", "9310", "9510", "9610", "9810"}, {"9210", "9810", "9310", "9610"}, {"9110"}, {"9510", "9710"}},
    {"PE", {"9110", "9210", "9310", "9510", "9610", "9810"}, {"9210", "9810", "9310", "9610"}, {"9110"}, {"9510", "9710"}},
    {"SE", {"9110", "9210", "9310", "9510", "9610", "9810"}, {"9210", "9810", "9310", "9610"}, {"9110"}, {"9510", "9710"}},
    {"CE", {"9110", "9210", "9310", "9510", "9810", "9910"}, {"9210", "9810", "9310", "9910"}, {"9110"}, {"9510", "9710"}},
    {"MG", {"91", "92", "93", "95", "96", "98", "99"}, {"92", "93", "98", "99"}, {"91"}, kOtherFundeb},
    {"MS", {"91", "92", "93", "95", "96", "98", "99"}, {"92", "93", "98", "99"}, {"91"}, kOtherFundeb},
    {"PR", {"91", "92", "93", "95", "98", "99"}, {"92", "93", "96", "98", "99"}, {"91"}, kOtherFundeb},
    {"BA", {"91", "92", "93", "96", "97", "98", "99"}, {"92", "93", "96", "98", "99"}, {"91"}, {"97"}},
    {"GO", {"91", "93", "95", "96"}, {"91", "93", "96"}, kOtherRenuncia, kOtherFundeb},
    {"MT", {"91", "93", "95", "99"}, {"91", "93", "99"}, kOtherRenuncia, kOtherFundeb},
    {"PA", {"91", "92", "93", "95"}, {"91", "92", "93"}, kOtherRenuncia, kOtherFundeb},
    {"SP", kOtherFilter, kOtherOutras, kOtherRenuncia, kOtherFundeb},
    {"", kOtherFilter, kOtherOutras, kOtherRenuncia, kOtherFundeb},
    {"rs", kOtherFilter, kOtherOutras, kOtherRenuncia, kOtherFundeb},
    {"RS ", kOtherFilter, kOtherOutras, kOtherRenuncia, kOtherFundeb},
};

TEST(StateFragments, PrefixesOfEveryState)
{
    for (const StateRow &row : kRows) {
        const StateFragments f = stateFragments(QString::fromLatin1(row.uf));
        // Each excluded prefix appears as "<> 'digits'" in the filter.
        EXPECT_EQ(captures(f.FiltroDeducaoUF, QStringLiteral("<> '(\\d+)'")), row.filter) << row.uf;
        // Each test cuts as many characters as its prefix has.
        for (const QString &p : row.filter)
            EXPECT_TRUE(f.FiltroDeducaoUF.contains(QStringLiteral("FOR %1) <> '%2'").arg(p.size()).arg(p))) << row.uf;
        // Each subquery names its prefixes as "like 'digits%'", one per prefix.
        EXPECT_EQ(captures(f.OutrasDeducoesIniciaisUF, QStringLiteral("like '(\\d+)%'")), row.outras) << row.uf;
        EXPECT_EQ(captures(f.RenunciaInicialUF, QStringLiteral("like '(\\d+)%'")), row.renuncia) << row.uf;
        EXPECT_EQ(captures(f.FundebInicialUF, QStringLiteral("like '(\\d+)%'")), row.fundeb) << row.uf;
        // Each subquery ends with its alias and ", " so that it can be dropped straight into a
        // select list before the next column, as the revenue query below does.
        EXPECT_TRUE(f.OutrasDeducoesIniciaisUF.endsWith(QStringLiteral(") AS OUTRASORCINICIAL, "))) << row.uf;
        EXPECT_TRUE(f.RenunciaInicialUF.endsWith(QStringLiteral(") AS RENUNCIAINICIAL, "))) << row.uf;
        EXPECT_TRUE(f.FundebInicialUF.endsWith(QStringLiteral(") AS FUNDEBINICIAL, "))) << row.uf;
    }
}

TEST(StateFragments, ExactTexts)
{
    const StateFragments rs = stateFragments(QStringLiteral("RS"));
    // Four-character prefixes are compared with SUBSTRING FOR 4. The terms are joined by AND
    // inside an outer pair of parentheses, and the filter ends with a space so that the next
    // clause can follow directly.
    EXPECT_EQ(rs.FiltroDeducaoUF,
              QStringLiteral("((SUBSTRING(R.CODRE FROM 1 FOR 4) <> '9110') AND (SUBSTRING(R.CODRE FROM 1 FOR 4) <> '9210')"
                             " AND (SUBSTRING(R.CODRE FROM 1 FOR 4) <> '9310') AND (SUBSTRING(R.CODRE FROM 1 FOR 4) <> '9510')"
                             " AND (SUBSTRING(R.CODRE FROM 1 FOR 4) <> '9610') AND (SUBSTRING(R.CODRE FROM 1 FOR 4) <> '9810')"
                             " AND (SUBSTRING(R.CODRE FROM 1 FOR 4) <> '9910')) "));
    // Sums the matching deductions, negates the sum, and gives 0 when there are none. Only
    // deductions whose ficha exists in recorc count, and only those whose codre maps in RECDIS to
    // the outer row's CONTA_SIOPS_2016; the two prefixes are joined with OR.
    EXPECT_EQ(rs.FundebInicialUF,
              QStringLiteral("(select COALESCE(SUM(B.valor)*-1, 0) from recorc_deducoes b"
                             " where exists (select 1 from recorc A where A.FICHA = b.ficha)"
                             " and (B.codre_ref like '9510%' OR B.codre_ref like '9710%')"
                             " and exists (select 1 from RECDIS c where c.codre = b.CODRE"
                             " and c.conta_siops_2016 = R.CONTA_SIOPS_2016)) AS FUNDEBINICIAL, "));

    const StateFragments go = stateFragments(QStringLiteral("GO"));
    // GO's two-character prefixes switch the cut to SUBSTRING FOR 2.
    EXPECT_EQ(go.FiltroDeducaoUF,
              QStringLiteral("((SUBSTRING(R.CODRE FROM 1 FOR 2) <> '91') AND (SUBSTRING(R.CODRE FROM 1 FOR 2) <> '93')"
                             " AND (SUBSTRING(R.CODRE FROM 1 FOR 2) <> '95') AND (SUBSTRING(R.CODRE FROM 1 FOR 2) <> '96')) "));

    const StateFragments sp = stateFragments(QStringLiteral("SP"));
    // A single prefix gets no outer parentheses around its one term.
    EXPECT_EQ(sp.FiltroDeducaoUF, QStringLiteral("(SUBSTRING(R.CODRE FROM 1 FOR 4) <> '9510') "));
    EXPECT_EQ(sp.RenunciaInicialUF,
              QStringLiteral("(select COALESCE(SUM(B.valor)*-1, 0) from recorc_deducoes b"
                             " where exists (select 1 from recorc A where A.FICHA = b.ficha)"
                             " and (B.codre_ref like '91919191919191919191%')"
                             " and exists (select 1 from RECDIS c where c.codre = b.CODRE"
                             " and c.conta_siops_2016 = R.CONTA_SIOPS_2016)) AS RENUNCIAINICIAL, "));
}

// The fragments inside a revenue statement: a deduction of an account code
// that two fichas share counts once.
TEST(StateFragments, RunInsideTheRevenueStatement)
{
    FbConnection db;
    // Uses the shared fixture installation's 2017 database, so the expected sums below come from
    // its data.
    db.open(paramsFor(installationDatabase(sharedInstallation(), 2017)));
    const StateFragments f = stateFragments(QStringLiteral("RS"));
    // The three subqueries sit between ORCADA_INICIAL and REALIZADO because each ends in ", ". The
    // filter follows "AND " and its trailing space separates it from GROUP BY. The date parameters
    // cover the whole of 2017.
    const MemTable t = db.query(
        QStringLiteral("SELECT R.CONTA_SIOPS_2016 AS CODRE, SUM(A.ORCADA_INICIAL) AS ORCADA_INICIAL, ")
            + f.OutrasDeducoesIniciaisUF + f.RenunciaInicialUF + f.FundebInicialUF
            + QStringLiteral("SUM(A.ATUAL) AS REALIZADO FROM RECEITA_NIVEL(:DATAINI,:DATAFIM) A"
                             " INNER JOIN RECDIS R ON R.FICHA = A.FICHA WHERE (R.EXTRA = 'N') AND ")
            + f.FiltroDeducaoUF + QStringLiteral("GROUP BY R.CONTA_SIOPS_2016 ORDER BY 1"),
        {{"DATAINI", QDate(2017, 1, 1)}, {"DATAFIM", QDate(2017, 12, 31)}});

    // A linear search by CODRE text that returns -1 when no row has the code.
    auto rowOf = [&t](const QString &code) {
        for (int r = 0; r < t.rowCount(); ++r)
            if (t.text(r, "CODRE") == code)
                return r;
        return -1;
    };
    // Two fichas share this account code. ORCADA_INICIAL adds both of them, but the deduction
    // subquery is correlated only on the grouped CONTA_SIOPS_2016, so it yields one sum per code
    // and is not counted once per joined ficha.
    const int shared = rowOf(QStringLiteral("1325010000"));
    ASSERT_GE(shared, 0);
    EXPECT_EQ(t.value(shared, "OUTRASORCINICIAL").toDouble(), 100.00);
    EXPECT_EQ(t.value(shared, "ORCADA_INICIAL").toDouble(), 25500.00);
    const int iptu = rowOf(QStringLiteral("1112020000"));
    ASSERT_GE(iptu, 0);
    EXPECT_EQ(t.value(iptu, "RENUNCIAINICIAL").toDouble(), 35000.00);
    EXPECT_EQ(t.value(iptu, "OUTRASORCINICIAL").toDouble(), 2500.00);
    const int itr = rowOf(QStringLiteral("1721010500"));
    ASSERT_GE(itr, 0);
    EXPECT_EQ(t.value(itr, "FUNDEBINICIAL").toDouble(), 9000.00);
    // No deduction account of the RS list reaches the rows.
    EXPECT_EQ(rowOf(QStringLiteral("9510")), -1);
}

}  // namespace
