/*
 * Builds the state-dependent SQL fragments of the revenue extraction. Each fragment picks a prefix
 * list from a table of rows keyed by state, then turns it into a forecast subquery for the select
 * list or into a filter condition on R.CODRE. Rows are tried in order and the first match wins. A
 * row with an empty state list matches any state, so it is placed last in the three forecast
 * tables. The filter table has no such row, and a state it does not list gets a single test on
 * 9510.
 */
#include "state_fragments.h"

#include <QStringList>

#include <initializer_list>

namespace {

// One row of a state table: the states it serves and the account-code prefixes they use.
struct Row {
    QStringList states;   // empty: any other state
    QStringList prefixes;
};

// Returns the prefixes of the first row that lists uf or lists no state; an empty list when no row
// matches, which can happen only with the filter table.
QStringList prefixesFor(const QString &uf, std::initializer_list<Row> rows)
{
    for (const Row &row : rows)
        if (row.states.isEmpty() || row.states.contains(uf))
            return row.prefixes;
    return {};
}

// The revenue-account filter: one test per prefix on the start of R.CODRE.
QString filterText(const QStringList &prefixes, bool single)
{
    // The substring width is the prefix's own length, so two-digit and four-digit prefixes are
    // compared on their full length.
    QStringList tests;
    for (const QString &p : prefixes)
        tests << QStringLiteral("(SUBSTRING(R.CODRE FROM 1 FOR %1) <> '%2')").arg(p.size()).arg(p);
    // With single the tests are joined with no operator, so this form holds one test as it is
    // called below: {"9510"} gives (SUBSTRING(R.CODRE FROM 1 FOR 4) <> '9510') and a blank.
    if (single)
        return tests.join(QString()) + QLatin1Char(' ');
    // Several tests are ANDed, so a row is kept only when its code starts with none of the
    // prefixes: {"91","92"} gives ((SUBSTRING(R.CODRE FROM 1 FOR 2) <> '91') AND
    // (SUBSTRING(R.CODRE FROM 1 FOR 2) <> '92')) and a blank.
    return QLatin1Char('(') + tests.join(QStringLiteral(" AND ")) + QStringLiteral(") ");
}

// A forecast column: the budget deductions whose reference account starts
// with one of the prefixes, of the accounts tied to the row's SIOPS code. The
// budget and the account are tested with EXISTS so that neither can count a
// deduction twice.
QString forecastText(const QStringList &prefixes, const QString &column)
{
    // Each prefix becomes a LIKE pattern with a trailing wildcard, and the patterns are ORed; the
    // subquery reads R.CONTA_SIOPS_2016 of the outer query, so R must be that query's alias.
    QStringList likes;
    for (const QString &p : prefixes)
        likes << QStringLiteral("B.codre_ref like '%1%'").arg(p);
    return QStringLiteral("(select COALESCE(SUM(B.valor)*-1, 0) from recorc_deducoes b"
                          " where exists (select 1 from recorc A where A.FICHA = b.ficha)"
                          " and (%1)"
                          " and exists (select 1 from RECDIS c where c.codre = b.CODRE"
                          " and c.conta_siops_2016 = R.CONTA_SIOPS_2016)) AS %2, ")
        .arg(likes.join(QStringLiteral(" OR ")), column);
}

}  // namespace

StateFragments stateFragments(const QString &uf)
{
    // The six states that share four-digit prefixes in the renúncia and FUNDEB tables.
    const QStringList group4 = {QStringLiteral("RS"), QStringLiteral("RN"), QStringLiteral("RO"),
                                QStringLiteral("PE"), QStringLiteral("SE"), QStringLiteral("CE")};
    StateFragments f;

    // Other initial deductions: each state group has its own list, and any state not named takes
    // the last row's single prefix.
    f.OutrasDeducoesIniciaisUF = forecastText(
        prefixesFor(uf, {{{"RS"}, {"9210", "9310", "9610", "9810", "9910"}},
                         {{"RN", "RO", "PE", "SE"}, {"9210", "9810", "9310", "9610"}},
                         {{"CE"}, {"9210", "9810", "9310", "9910"}},
                         {{"MG", "MS"}, {"92", "93", "98", "99"}},
                         {{"BA", "PR"}, {"92", "93", "96", "98", "99"}},
                         {{"GO"}, {"91", "93", "96"}},
                         {{"MT"}, {"91", "93", "99"}},
                         {{"PA"}, {"91", "92", "93"}},
                         {{}, {"9191919919191919"}}}),
        QStringLiteral("OUTRASORCINICIAL"));

    // Renúncia: group4 tests 9110, four other states the wider 91, and the rest the default row.
    f.RenunciaInicialUF = forecastText(prefixesFor(uf, {{group4, {"9110"}},
                                                        {{"MG", "PR", "MS", "BA"}, {"91"}},
                                                        {{}, {"91919191919191919191"}}}),
                                       QStringLiteral("RENUNCIAINICIAL"));

    // FUNDEB: group4 tests 9510 and 9710, BA only 97, and every other state both 95 and 97.
    f.FundebInicialUF = forecastText(
        prefixesFor(uf, {{group4, {"9510", "9710"}}, {{"BA"}, {"97"}}, {{}, {"95", "97"}}}),
        QStringLiteral("FUNDEBINICIAL"));

    // No catch-all row here, so prefixesFor returns an empty list for an unlisted state.
    const std::initializer_list<Row> filterRows = {
        {{"RS"}, {"9110", "9210", "9310", "9510", "9610", "9810", "9910"}},
        {{"RN", "RO", "PE", "SE"}, {"9110", "9210", "9310", "9510", "9610", "9810"}},
        {{"CE"}, {"9110", "9210", "9310", "9510", "9810", "9910"}},
        {{"MG", "MS"}, {"91", "92", "93", "95", "96", "98", "99"}},
        {{"PR"}, {"91", "92", "93", "95", "98", "99"}},
        {{"BA"}, {"91", "92", "93", "96", "97", "98", "99"}},
        {{"GO"}, {"91", "93", "95", "96"}},
        {{"MT"}, {"91", "93", "95", "99"}},
        {{"PA"}, {"91", "92", "93", "95"}},
    };
    const QStringList filterPrefixes = prefixesFor(uf, filterRows);
    // For "SP" no row matches and the filter is the single 9510 test; for "GO" it is the four
    // tests on 91, 93, 95 and 96 ANDed together.
    f.FiltroDeducaoUF = filterPrefixes.isEmpty() ? filterText({QStringLiteral("9510")}, true)
                                                 : filterText(filterPrefixes, false);
    return f;
}
