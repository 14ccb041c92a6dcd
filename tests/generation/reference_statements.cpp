#include "reference_statements.h"

#include "db/state_fragments.h"
#include "generation/sql_text.h"

namespace {

// Realised deductions of one kind, booked against the deducted revenue ficha.
QString realisedDeduction(const QString &codreCondition, const QString &ano, const QString &fimBimestre,
                          const QString &column)
{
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

QString referenceRevenueBimesterStatement(const StateFragments &uf, const QString &ano, const QString &fimBimestre,
                                          bool entityForm)
{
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
    s << QStringLiteral("HAVING (SUM(A.ORCADA_INICIAL) <> 0 or (SUM(A.MES) <> 0))") << QStringLiteral("ORDER BY 2");
    return joinSql(s);
}
