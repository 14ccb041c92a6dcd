/*
 * Checks the SQL text built by the revenue and expense statement functions, letter for letter or
 * against each other. `markers()` fills `StateFragments` with visible placeholders so the expected
 * text shows where each fragment is spliced in. The entity (`true`) and consolidated (`false`)
 * forms are derived from one another by a few textual replacements, so any other difference
 * between them fails a test. `joinSql` is checked on its own for how it lays the pieces on one
 * line.
 */
#include "generation/statements/expense_statements.h"
#include "generation/statements/revenue_statements.h"
#include "generation/statements/sql_text.h"
#include "reference_statements.h"

#include "db/state_fragments.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Each placeholder keeps the trailing separator its real fragment carries, so the statement reads
// the same around it: "(FILTRO) " lands between "AND " and "AND R.EMPRESA".
StateFragments markers()
{
    StateFragments f;
    f.FiltroDeducaoUF = QStringLiteral("(FILTRO) ");
    f.OutrasDeducoesIniciaisUF = QStringLiteral("(OUTRAS) AS OUTRASORCINICIAL,\n ");
    f.RenunciaInicialUF = QStringLiteral("(RENUNCIA) AS RENUNCIAINICIAL, ");
    f.FundebInicialUF = QStringLiteral("(FUNDEB) AS FUNDEBINICIAL, ");
    return f;
}

// Builds one deduction column: the negated sum of RECEIT.varec over rows whose code matches
// `condition`, tied to the outer row by CONTA_SIOPS_2016 and aliased as `column`. The dates are
// fixed to 01.01.2017–30.04.2017, which is the year "2017" and end "30.04.2017" passed below, so
// the helper fits only that call.
QString deduction(const QString &condition, const QString &column)
{
    return QStringLiteral("(select sum(receit.varec) * -1 from RECEIT inner join RECDIS A on A.FICHA = RECEIT.FICHA "
                          "left join DESPES on DESPES.PKEMP = RECEIT.PKEMP left join RECDIS B on B.FICHA = "
                          "RECEIT.FICHADEDUZ where (A.EXTRA = 'N') AND %1 AND RECEIT.DTLAN >= '01.01.2017' AND "
                          "RECEIT.DTLAN <= '30.04.2017' AND B.CONTA_SIOPS_2016 = R.CONTA_SIOPS_2016) AS \"%2\"")
        .arg(condition, column);
}

// The statement as first written, letter for letter: the reference of the
// equivalence tests and of the generation bench.
TEST(RevenueStatements, ReferenceBimesterEntityFormBindsTheEntity)
{
    // The three deduction columns come in a fixed order: DEDUCOES for codes outside 91, 95 and 97,
    // RENUNCIA for 91, and FUNDEB for 95 or 97, each separated by ", ".
    const QString expected =
        QStringLiteral("SELECT R.EMPRESA, R.CONTA_SIOPS_2016 AS CODRE, SUM(A.ORCADA_INICIAL) AS \"ORCADA_INICIAL\", "
                       "(OUTRAS) AS OUTRASORCINICIAL, (RENUNCIA) AS RENUNCIAINICIAL, (FUNDEB) AS FUNDEBINICIAL, "
                       "SUM(A.ORCADA_ATUAL) AS \"ORCADA_ATUAL\", SUM(A.ATUAL) AS \"REALIZADO\", ")
        + deduction(QStringLiteral("((NOT A.CODRE LIKE '95%') AND (NOT A.CODRE LIKE '97%') AND (NOT A.CODRE LIKE '91%'))"),
                    QStringLiteral("DEDUCOES"))
        + QStringLiteral(", ") + deduction(QStringLiteral("(A.CODRE LIKE '91%')"), QStringLiteral("RENUNCIA"))
        + QStringLiteral(", ")
        + deduction(QStringLiteral("((A.CODRE LIKE '95%') OR (A.CODRE LIKE '97%'))"), QStringLiteral("FUNDEB"))
        + QStringLiteral(" FROM RECEITA_NIVEL(:DATAINI,:DATAFIM) A INNER JOIN RECDIS R ON R.FICHA = A.FICHA "
                         "WHERE (R.EXTRA = 'N') AND (FILTRO) AND R.EMPRESA = :EMPRESA "
                         "GROUP BY R.EMPRESA, R.CONTA_SIOPS_2016 "
                         "HAVING (SUM(A.ORCADA_INICIAL) <> 0 or (SUM(A.MES) <> 0)) ORDER BY 2");
    // `true` asks for the entity form, the one that filters on the :EMPRESA parameter.
    EXPECT_EQ(referenceRevenueBimesterStatement(markers(), QStringLiteral("2017"), QStringLiteral("30.04.2017"), true),
              expected);
}

TEST(RevenueStatements, ConsolidatedFormDiffersInThreePlaces)
{
    const StateFragments f = markers();
    // Both the current builder and the reference one must obey the same rule, so the two forms
    // stay aligned in each.
    for (const auto make : {&revenueBimesterStatement, &referenceRevenueBimesterStatement}) {
        QString entity = make(f, QStringLiteral("2017"), QStringLiteral("31.12.2017"), true);
        // The entity form becomes the consolidated one through exactly three replacements: a
        // constant first column, no :EMPRESA filter, and no EMPRESA in the grouping.
        entity.replace(QStringLiteral("SELECT R.EMPRESA,"), QStringLiteral("SELECT CAST('0' AS INTEGER) AS EMPRESA,"));
        entity.replace(QStringLiteral(" AND R.EMPRESA = :EMPRESA"), QString());
        entity.replace(QStringLiteral("GROUP BY R.EMPRESA, R.CONTA_SIOPS_2016"),
                       QStringLiteral("GROUP BY R.CONTA_SIOPS_2016"));
        EXPECT_EQ(make(f, QStringLiteral("2017"), QStringLiteral("31.12.2017"), false), entity);
    }

    // The following-year statement is asked for only in its consolidated form here, and it carries
    // a single ORCADA_INICIAL_ATUAL sum.
    EXPECT_EQ(revenueFollowingStatement(f, false),
              QStringLiteral("SELECT CAST('0' AS INTEGER) AS EMPRESA, R.CONTA_SIOPS_2016 AS CODRE, "
                             "SUM(A.ORCADA_INICIAL) AS \"ORCADA_INICIAL_ATUAL\" FROM RECEITA_NIVEL(:DATAINI,:DATAFIM) A "
                             "INNER JOIN RECDIS R ON R.FICHA = A.FICHA WHERE (R.EXTRA = 'N') AND (FILTRO) "
                             "GROUP BY R.CONTA_SIOPS_2016 HAVING (SUM(A.ORCADA_INICIAL) <> 0 or (SUM(A.MES) <> 0)) "
                             "ORDER BY 2"));
}

TEST(RevenueStatements, FollowingCountLeavesOutTheMovementOnly)
{
    // The year expands to the full span 01.01.2017–31.12.2017. Counting the one-row RDB$DATABASE
    // under EXISTS gives 1 when any matching row exists and 0 otherwise.
    const QString current = revenueCountStatement(QStringLiteral("2017"), false);
    EXPECT_EQ(current, QStringLiteral("SELECT COUNT(*) AS TOT FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM "
                                      "RECEITA_NIVEL('01.01.2017','31.12.2017') A INNER JOIN RECDIS R ON "
                                      "R.FICHA = A.FICHA WHERE (R.EXTRA = 'N') AND (A.MES <> 0) AND "
                                      "(NOT R.CONTA_SIOPS_2016 IS NULL))"));
    QString following = current;
    // With `true` the statement must equal the current one with just the A.MES filter removed.
    following.remove(QStringLiteral(" AND (A.MES <> 0)"));
    EXPECT_EQ(revenueCountStatement(QStringLiteral("2017"), true), following);
}

TEST(ExpenseStatements, EntityFormChangesOnlyTheFirstColumn)
{
    // Each expense builder is paired with the first column its consolidated form uses. Only
    // `despesaBimesterStatement` quotes the "EMPRESA" alias.
    const struct { QString (*make)(bool); const char *consolidatedColumn; } cases[] = {
        {&despesaBimesterStatement, "CAST('0' AS INTEGER) AS \"EMPRESA\","},
        {&despesaFollowingStatement, "CAST('0' AS INTEGER) AS EMPRESA,"},
        {&subFuncBimesterStatement, "CAST('0' AS INTEGER) AS EMPRESA,"},
        {&subFuncFollowingStatement, "CAST('0' AS INTEGER) AS EMPRESA,"},
    };
    for (const auto &c : cases) {
        QString entity = c.make(true);
        EXPECT_TRUE(entity.startsWith(QLatin1String("SELECT D.EMPRESA, "))) << qPrintable(entity);
        entity.replace(QStringLiteral("D.EMPRESA,"), QLatin1String(c.consolidatedColumn));
        EXPECT_EQ(c.make(false), entity);
        // Since the entity text differs only in the first column, this also shows that neither
        // form binds an :EMPRESA parameter.
        EXPECT_FALSE(entity.contains(QLatin1Char(':') + QStringLiteral("EMPRESA")));
    }
    // The full consolidated bimester text: health function codes ("10%"), grouped by the first two
    // columns.
    EXPECT_EQ(despesaBimesterStatement(false),
              QStringLiteral("SELECT CAST('0' AS INTEGER) AS \"EMPRESA\", C.CONTA_SIOPS_2016 AS \"CATEC\", "
                             "SUM(A.DOTAC) AS \"PREV_INICIAL\", (SUM(A.DOTAC)+SUM(A.ALTDO)) AS \"PREV_ATUAL\", "
                             "SUM(A.EMPATUAL) AS \"EMPENHADO\", SUM(A.LIQATUAL) AS \"LIQUIDADO\", "
                             "SUM(A.PAGOATUAL) AS \"PAGO\" from DESPESA_NIVEL(:DATAINI,:DATAFIM) AS A "
                             "INNER JOIN DESDIS AS D ON D.FICHA=A.FICHA INNER JOIN TABCATEC AS C ON C.CATEC = A.CATEC "
                             "WHERE (D.EXTRA = 'N') AND (D.FUNCAO LIKE '10%') GROUP BY 1,2"));
}

TEST(SqlText, JoinsOnOneLineKeepingLiterals)
{
    // Leading and trailing blanks are dropped, a newline with its indentation becomes one space,
    // and the pieces are joined with a space. Blanks and the newline inside the quoted literal
    // stay as they are.
    EXPECT_EQ(joinSql({QStringLiteral("  SELECT\n  A"), QStringLiteral("FROM T WHERE X = 'a  b\n'  \t")}),
              QStringLiteral("SELECT A FROM T WHERE X = 'a  b\n'"));
}

} // namespace
