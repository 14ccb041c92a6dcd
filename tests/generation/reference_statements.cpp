/*
 * Builds reference SQL texts that tests run next to the statements the program uses, comparing
 * them by result. The revenue bimester statement sums each related revenue code, per entity or
 * consolidated, and adds three realised-deduction columns, each a correlated subquery from
 * realisedDeduction. The count statements count related rows. The annual statement unions revenue
 * sums with budget deductions. Dates come either as text written into the SQL or as :DATAINI and
 * :DATAFIM parameters the caller binds.
 */
#include "reference_statements.h"

#include "db/state_fragments.h"
#include "generation/statements/sql_text.h"

namespace {

// Realised deductions of one kind, booked against the deducted revenue ficha.
QString realisedDeduction(const QString &codreCondition, const QString &ano, const QString &fimBimestre,
                          const QString &column)
{
    // Wrapped in parentheses as a scalar subquery aliased to column. It reads the outer
    // statement's R, so it only works inside referenceRevenueBimesterStatement. Entries are
    // matched to the outer code through the deducted ficha B, not through the entry's own ficha A.
    // With no matching entry SUM yields NULL, while entries that cancel give 0. The period is
    // written as literals, e.g. '01.01.2017' to '30.04.2017'.
    return joinSql({
        QStringLiteral("(select sum(receit.varec) * -1"),
        QStringLiteral("from RECEIT"),
        QStringLiteral("inner join RECDIS A on A.FICHA = RECEIT.FICHA"),
        QStringLiteral("left join DESPES on DESPES.PKEMP = RECEIT.PKEMP"),
        QStringLiteral("left join RECDIS B on B.FICHA = RECEIT.FICHADEDUZ"),
        QStringLiteral("where (A.EXTRA = 'N')"),
        QStringLiteral("AND ") + codreCondition,
        QStringLiteral("AND RECEIT.DTLAN >= '01.01.%1'").arg(ano),
        QStringLiteral("AND RECEIT.DTLAN <= '%1'").arg(fimBimestre),
        QStringLiteral("AND B.CONTA_SIOPS_2016 = R.CONTA_SIOPS_2016) AS \"%1\"").arg(column),
    });
}

} // namespace

// entityForm picks between two layouts. In one, rows are kept per entity and filtered by :EMPRESA.
// In the other, rows are grouped by code alone with a constant EMPRESA of 0. Both return the same
// columns. The UF fragments add the state's forecast deduction columns and its filter.
QString referenceRevenueBimesterStatement(const StateFragments &uf, const QString &ano, const QString &fimBimestre,
                                          bool entityForm)
{
    // The three prefix conditions split entries by A.CODRE: 91 goes to RENUNCIA, 95 and 97 go to
    // FUNDEB, and any other code goes to DEDUCOES. An entry with a NULL CODRE makes each condition
    // unknown, so it falls in none.
    QStringList s{
        QStringLiteral("SELECT"),
        entityForm ? QStringLiteral("R.EMPRESA,") : QStringLiteral("CAST('0' AS INTEGER) AS EMPRESA,"),
        QStringLiteral("R.CONTA_SIOPS_2016 AS CODRE,"),
        QStringLiteral("SUM(A.ORCADA_INICIAL) AS \"ORCADA_INICIAL\","),
        uf.OutrasDeducoesIniciaisUF,
        uf.RenunciaInicialUF,
        uf.FundebInicialUF,
        QStringLiteral("SUM(A.ORCADA_ATUAL) AS \"ORCADA_ATUAL\","),
        QStringLiteral("SUM(A.ATUAL) AS \"REALIZADO\","),
        realisedDeduction(QStringLiteral("((NOT A.CODRE LIKE '95%') AND (NOT A.CODRE LIKE '97%') AND (NOT A.CODRE LIKE '91%'))"),
                          ano, fimBimestre, QStringLiteral("DEDUCOES")) + QLatin1Char(','),
        realisedDeduction(QStringLiteral("(A.CODRE LIKE '91%')"), ano, fimBimestre, QStringLiteral("RENUNCIA"))
            + QLatin1Char(','),
        realisedDeduction(QStringLiteral("((A.CODRE LIKE '95%') OR (A.CODRE LIKE '97%'))"), ano, fimBimestre,
                          QStringLiteral("FUNDEB")),
        QStringLiteral("FROM RECEITA_NIVEL(:DATAINI,:DATAFIM) A"),
        QStringLiteral("INNER JOIN RECDIS R ON R.FICHA = A.FICHA"),
        QStringLiteral("WHERE (R.EXTRA = 'N') AND ") + uf.FiltroDeducaoUF,
    };
    if (entityForm)
        s << QStringLiteral("AND R.EMPRESA = :EMPRESA") << QStringLiteral("GROUP BY R.EMPRESA, R.CONTA_SIOPS_2016");
    else
        s << QStringLiteral("GROUP BY R.CONTA_SIOPS_2016");
    // A code is kept when its initial forecast or its SUM(A.MES) is non-zero. ORDER BY 2 sorts by
    // CODRE, which the equivalence tests rely on to compare row by row.
    s << QStringLiteral("HAVING (SUM(A.ORCADA_INICIAL) <> 0 or (SUM(A.MES) <> 0))") << QStringLiteral("ORDER BY 2");
    return joinSql(s);
}

// Both halves of the UNION return entity, code, forecast and realised. The deduction half negates
// RECORC_DEDUCOES values. It sums, through EXISTS, the entries whose deducted ficha has a row for
// the code, so each entry counts once. UNION also drops rows identical in every column.
QString referenceAnnualRevenueCurrentStatement(bool entityForm)
{
    const QString empresa = entityForm ? QStringLiteral("R.EMPRESA,") : QStringLiteral("CAST('0' AS INTEGER) AS EMPRESA,");
    // In entity form a deduction row takes the entity of the first ficha found for its code; the
    // result's column names come from the first SELECT, so the outer filter reads E.EMPRESA in
    // both halves.
    const QString deductionEmpresa = entityForm
        ? QStringLiteral("(SELECT FIRST 1 X.EMPRESA FROM RECORC_DEDUCOES Z INNER JOIN RECDIS X ON X.FICHA = Z.FICHA"
                         " WHERE Z.CONTA_SIOPS = A.CONTA_SIOPS) AS EMPRESANOME,")
        : QStringLiteral("CAST('0' AS INTEGER) AS EMPRESA,");
    const QString statement = joinSql({
        QStringLiteral("SELECT"), empresa,
        QStringLiteral("R.CONTA_SIOPS AS CODRE, SUM(A.ORCADA_INICIAL) AS ORCADA_INICIAL_ANTERIOR,"),
        QStringLiteral("SUM(A.MES) AS REALIZADO_ANTERIOR FROM RECEITA_NIVEL(:DATAINI,:DATAFIM) A"),
        QStringLiteral("INNER JOIN RECDIS R ON R.FICHA = A.FICHA"),
        QStringLiteral("WHERE (R.EXTRA = 'N') AND (SUBSTRING(R.CODRE FROM 1 FOR 4) <> '9510')"),
        entityForm ? QStringLiteral("GROUP BY R.EMPRESA, R.CONTA_SIOPS") : QStringLiteral("GROUP BY R.CONTA_SIOPS"),
        QStringLiteral("HAVING (SUM(A.ORCADA_INICIAL) <> 0 or (SUM(A.MES) <> 0))"),
        QStringLiteral("UNION SELECT"), deductionEmpresa,
        QStringLiteral("A.CONTA_SIOPS, (SUM(A.VALOR)*-1) AS ORCADA_INICIAL_ANTERIOR,"),
        QStringLiteral("(SELECT COALESCE(SUM(Z.VAREC),0) FROM RECEIT Z WHERE EXISTS (SELECT 1 FROM"),
        QStringLiteral("RECORC_DEDUCOES W WHERE W.FICHA = Z.FICHADEDUZ AND W.CONTA_SIOPS ="),
        QStringLiteral("A.CONTA_SIOPS) AND Z.DTLAN >= :DATAINI AND Z.DTLAN <= :DATAFIM) * -1 AS REALIZADO"),
        QStringLiteral("FROM RECORC_DEDUCOES A GROUP BY A.CONTA_SIOPS"),
    });
    // The entity is bound the way the program binds it.
    return entityForm ? QStringLiteral("SELECT * FROM (") + statement + QStringLiteral(") E WHERE E.EMPRESA = :EMPRESA")
                      : statement;
}

QString referenceRevenueCountStatement(const QString &ano, bool followingExercise)
{
    return QStringLiteral("SELECT COUNT(R.CONTA_SIOPS_2016) AS TOT FROM RECEITA_NIVEL('01.01.%1','31.12.%1') A "
                          "INNER JOIN RECDIS R ON R.FICHA = A.FICHA WHERE (R.EXTRA = 'N') %2AND "
                          "(NOT R.CONTA_SIOPS_2016 IS NULL)")
        .arg(ano, followingExercise ? QString() : QStringLiteral("AND (A.MES <> 0) "));
}

QString referenceExpenseCountStatement(const QString &column)
{
    // %1 is the code column, used twice. A TABCATEC element counts when it has that code and a
    // non-extra appropriation in a function starting with 10 uses it, either directly or through
    // an expense entry's ficha.
    return QStringLiteral("SELECT COUNT(T.%1) AS TOT FROM TABCATEC AS T WHERE ((EXISTS (SELECT Z.CATEC FROM DESDIS Z "
                          "WHERE (Z.CATEC = T.CATEC) AND (NOT Z.EXTRA = 'S') AND (Z.FUNCAO LIKE '10%'))) or (EXISTS "
                          "(SELECT Z.CATEC FROM DESPES Z INNER JOIN DESDIS D ON D.FICHA = Z.FICHA WHERE (Z.CATEC = "
                          "T.CATEC) AND (NOT D.EXTRA = 'S') AND (D.FUNCAO LIKE '10%')))) AND (NOT T.%1 IS NULL)")
        .arg(column);
}

QString referenceAnnualRevenueCountStatement()
{
    // Counts related accounts over the bound :DATAINI to :DATAFIM period, with no movement filter.
    return QStringLiteral("SELECT COUNT(R.CONTA_SIOPS) AS TOT FROM RECEITA_NIVEL(:DATAINI,:DATAFIM) A INNER JOIN "
                          "RECDIS R ON R.FICHA = A.FICHA WHERE (R.EXTRA = 'N') AND (NOT R.CONTA_SIOPS IS NULL)");
}
