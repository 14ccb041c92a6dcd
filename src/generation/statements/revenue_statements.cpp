#include "revenue_statements.h"

#include "db/state_fragments.h"

#include "sql_text.h"

namespace {

// The realised deductions of the three kinds per SIOPS code, in one grouped
// pass over the period's entries instead of one correlated scan per code. The
// joins are those of the per-code form, so an entry counts as often as they
// repeat it (DESPES); B is an inner join because the code condition drops the
// rows its outer join would add, which lets the engine skip the entries that
// deduct nothing before it reads their account. A filler row per RECDIS code
// gives every revenue row exactly one partner for a hash join (an outer join
// to a grouped table is grouped again per row): a code without deductions
// sums to NULL, and so does the NULL code, which takes no entry.
QStringList realisedDeductions(const QString &ano, const QString &fimBimestre)
{
    return {
        QStringLiteral("(SELECT X.CONTA,"),
        QStringLiteral("SUM(CASE WHEN ((NOT X.CODRE LIKE '95%') AND (NOT X.CODRE LIKE '97%') AND (NOT X.CODRE LIKE '91%'))"
                       " THEN X.VAREC END) * -1 AS DEDUCOES,"),
        QStringLiteral("SUM(CASE WHEN (X.CODRE LIKE '91%') THEN X.VAREC END) * -1 AS RENUNCIA,"),
        QStringLiteral("SUM(CASE WHEN ((X.CODRE LIKE '95%') OR (X.CODRE LIKE '97%')) THEN X.VAREC END) * -1 AS FUNDEB"),
        QStringLiteral("FROM (SELECT B.CONTA_SIOPS_2016 AS CONTA, A.CODRE, RECEIT.VAREC"),
        QStringLiteral("FROM RECEIT"),
        QStringLiteral("inner join RECDIS B on B.FICHA = RECEIT.FICHADEDUZ"),
        QStringLiteral("inner join RECDIS A on A.FICHA = RECEIT.FICHA"),
        QStringLiteral("left join DESPES on DESPES.PKEMP = RECEIT.PKEMP"),
        QStringLiteral("where (A.EXTRA = 'N')"),
        QStringLiteral("AND RECEIT.DTLAN >= '01.01.%1'").arg(ano),
        QStringLiteral("AND RECEIT.DTLAN <= '%1'").arg(fimBimestre),
        QStringLiteral("AND B.CONTA_SIOPS_2016 IS NOT NULL"),
        QStringLiteral("UNION ALL"),
        // SMALLINT gives way to VAREC's own type in the union.
        QStringLiteral("SELECT C.CONTA_SIOPS_2016, NULL, CAST(NULL AS SMALLINT) FROM RECDIS C) X"),
        QStringLiteral("GROUP BY X.CONTA) D"),
    };
}

QString empresaColumn(bool entityForm)
{
    return entityForm ? QStringLiteral("R.EMPRESA,") : QStringLiteral("CAST('0' AS INTEGER) AS EMPRESA,");
}

// FROM ... ORDER BY, shared by the bimester and the following exercise.
QStringList fromClause(const StateFragments &uf, bool entityForm)
{
    QStringList s{
        QStringLiteral("FROM RECEITA_NIVEL(:DATAINI,:DATAFIM) A"),
        QStringLiteral("INNER JOIN RECDIS R ON R.FICHA = A.FICHA"),
        QStringLiteral("WHERE (R.EXTRA = 'N') AND ") + uf.FiltroDeducaoUF,
    };
    if (entityForm)
        s << QStringLiteral("AND R.EMPRESA = :EMPRESA")
          << QStringLiteral("GROUP BY R.EMPRESA, R.CONTA_SIOPS_2016");
    else
        s << QStringLiteral("GROUP BY R.CONTA_SIOPS_2016");
    s << QStringLiteral("HAVING (SUM(A.ORCADA_INICIAL) <> 0 or (SUM(A.MES) <> 0))")
      << QStringLiteral("ORDER BY 2");
    return s;
}

} // namespace

QString revenueCountStatement(const QString &ano, bool followingExercise)
{
    // Only compared with 0: an existence test stops at the first related row.
    QStringList s{
        QStringLiteral("SELECT COUNT(*) AS TOT FROM RDB$DATABASE WHERE EXISTS (SELECT 1"),
        QStringLiteral("FROM RECEITA_NIVEL('01.01.%1','31.12.%1') A").arg(ano),
        QStringLiteral("INNER JOIN RECDIS R ON R.FICHA = A.FICHA"),
        QStringLiteral("WHERE (R.EXTRA = 'N')"),
    };
    if (!followingExercise)
        s << QStringLiteral("AND (A.MES <> 0)");
    s << QStringLiteral("AND (NOT R.CONTA_SIOPS_2016 IS NULL))");
    return joinSql(s);
}

QString revenueBimesterStatement(const StateFragments &uf, const QString &ano, const QString &fimBimestre,
                                 bool entityForm)
{
    QStringList s{
        QStringLiteral("SELECT G.EMPRESA, G.CODRE, G.ORCADA_INICIAL, G.OUTRASORCINICIAL, G.RENUNCIAINICIAL,"),
        QStringLiteral("G.FUNDEBINICIAL, G.ORCADA_ATUAL, G.REALIZADO, D.DEDUCOES, D.RENUNCIA, D.FUNDEB"),
        QStringLiteral("FROM (SELECT"),
        empresaColumn(entityForm),
        QStringLiteral("R.CONTA_SIOPS_2016 AS CODRE,"),
        QStringLiteral("SUM(A.ORCADA_INICIAL) AS \"ORCADA_INICIAL\","),
        uf.OutrasDeducoesIniciaisUF,
        uf.RenunciaInicialUF,
        uf.FundebInicialUF,
        QStringLiteral("SUM(A.ORCADA_ATUAL) AS \"ORCADA_ATUAL\","),
        QStringLiteral("SUM(A.ATUAL) AS \"REALIZADO\""),
    };
    QStringList from = fromClause(uf, entityForm);
    from.removeLast();   // the order applies to the joined rows
    s << from << QStringLiteral(") G INNER JOIN") << realisedDeductions(ano, fimBimestre)
      << QStringLiteral("ON D.CONTA IS NOT DISTINCT FROM G.CODRE") << QStringLiteral("ORDER BY 2");
    return joinSql(s);
}

QString revenueFollowingStatement(const StateFragments &uf, bool entityForm)
{
    QStringList s{
        QStringLiteral("SELECT"),
        empresaColumn(entityForm),
        QStringLiteral("R.CONTA_SIOPS_2016 AS CODRE,"),
        QStringLiteral("SUM(A.ORCADA_INICIAL) AS \"ORCADA_INICIAL_ATUAL\""),
    };
    s << fromClause(uf, entityForm);
    return joinSql(s);
}
