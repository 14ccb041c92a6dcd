#include "annual_statements.h"

#include "expense_statements.h"
#include "sql_text.h"

#include <QStringList>

namespace {

QString revenueEmpresa(bool entityForm)
{
    return entityForm ? QStringLiteral("R.EMPRESA,") : QStringLiteral("CAST('0' AS INTEGER) AS EMPRESA,");
}

QString expenseEmpresa(bool entityForm)
{
    return entityForm ? QStringLiteral("D.EMPRESA,") : QStringLiteral("CAST('0' AS INTEGER) AS EMPRESA,");
}

// The budget deductions' entity: the first entity of a ficha with the code.
QString deductionEmpresa(bool entityForm, const QString &code)
{
    if (!entityForm)
        return QStringLiteral("CAST('0' AS INTEGER) AS EMPRESA,");
    return QStringLiteral("(SELECT FIRST 1 X.EMPRESA FROM RECORC_DEDUCOES Z INNER JOIN RECDIS X ON X.FICHA = Z.FICHA"
                          " WHERE Z.CONTA_SIOPS = %1) AS EMPRESANOME,")
        .arg(code);
}

// Revenue accounts grouped by code (the first part of R1 and R2).
QStringList revenueAccounts(bool entityForm, const QStringList &sums, const QString &having)
{
    QStringList s{QStringLiteral("SELECT"), revenueEmpresa(entityForm), QStringLiteral("R.CONTA_SIOPS AS CODRE,")};
    s << sums;
    s << QStringLiteral("FROM RECEITA_NIVEL(:DATAINI,:DATAFIM) A")
      << QStringLiteral("INNER JOIN RECDIS R ON R.FICHA = A.FICHA")
      << QStringLiteral("WHERE (R.EXTRA = 'N') AND (SUBSTRING(R.CODRE FROM 1 FOR 4) <> '9510')")
      << (entityForm ? QStringLiteral("GROUP BY R.EMPRESA, R.CONTA_SIOPS") : QStringLiteral("GROUP BY R.CONTA_SIOPS"))
      << having;
    return s;
}

// Only the chosen entity's rows, the entity a bound parameter.
QString onlyEntity(bool entityForm, const QString &statement)
{
    if (!entityForm)
        return statement;
    return QStringLiteral("SELECT * FROM (") + statement + QStringLiteral(") E WHERE E.EMPRESA = :EMPRESA");
}

QString expense(bool entityForm, const QString &key, const QStringList &sums, const QString &condition, bool catec)
{
    QStringList s{QStringLiteral("SELECT"), expenseEmpresa(entityForm), key};
    s << sums << QStringLiteral("from DESPESA_NIVEL(:DATAINI,:DATAFIM) AS A")
      << QStringLiteral("INNER JOIN DESDIS AS D ON D.FICHA=A.FICHA");
    if (catec)
        s << QStringLiteral("INNER JOIN TABCATEC AS C ON C.CATEC = A.CATEC");
    s << QStringLiteral("WHERE ") + condition + QStringLiteral(" AND (D.FUNCAO LIKE '10%')")
      << QStringLiteral("GROUP BY 1,2");
    return onlyEntity(entityForm, joinSql(s));
}

const QStringList kExecuted = {
    QStringLiteral("SUM((A.DOTAC)+(A.ALTDO)) AS PREV_ATUAL,"),
    QStringLiteral("SUM(A.EMPATUAL) AS EMPENHADO,"),
    QStringLiteral("SUM(A.LIQATUAL) AS LIQUIDADO,"),
    QStringLiteral("SUM(A.PAGOATUAL) AS PAGO"),
};

} // namespace

QString annualRevenueCountStatement()
{
    // The year comes from ZOPA.INI: the dates are bound, not written in.
    return joinSql({
        // Only compared with 0: an existence test stops at the first related row.
        QStringLiteral("SELECT COUNT(*) AS TOT FROM RDB$DATABASE WHERE EXISTS (SELECT 1"),
        QStringLiteral("FROM RECEITA_NIVEL(:DATAINI,:DATAFIM) A"),
        QStringLiteral("INNER JOIN RECDIS R ON R.FICHA = A.FICHA"),
        QStringLiteral("WHERE (R.EXTRA = 'N') AND (NOT R.CONTA_SIOPS IS NULL))"),
    });
}

QString annualExpenseCountStatement()
{
    return expenseCountStatementOf(QStringLiteral("CONTA_SIOPS"));
}

QString annualRevenueCurrentStatement(bool entityForm)
{
    QStringList s = revenueAccounts(
        entityForm,
        {QStringLiteral("SUM(A.ORCADA_INICIAL) AS ORCADA_INICIAL_ANTERIOR,"),
         QStringLiteral("SUM(A.MES) AS REALIZADO_ANTERIOR")},
        QStringLiteral("HAVING (SUM(A.ORCADA_INICIAL) <> 0 or (SUM(A.MES) <> 0))"));
    // The budget deductions per code (G) meet their realised deductions (D),
    // summed in one pass: an entry of a deducted ficha counts once for each
    // code that ficha's budget deductions carry. A filler row per code gives
    // every G row exactly one partner, so an inner join does (an outer join
    // to a grouped table is grouped again per row); a code without entries,
    // and the NULL code, sum to NULL and give 0.
    s << QStringLiteral("UNION SELECT") << deductionEmpresa(entityForm, QStringLiteral("G.CONTA_SIOPS"))
      << QStringLiteral("G.CONTA_SIOPS, G.ORCADA_INICIAL_ANTERIOR, (COALESCE(D.VAREC, 0) * -1) AS REALIZADO")
      << QStringLiteral("FROM (SELECT A.CONTA_SIOPS, (SUM(A.VALOR)*-1) AS ORCADA_INICIAL_ANTERIOR")
      << QStringLiteral("FROM RECORC_DEDUCOES A GROUP BY A.CONTA_SIOPS) G")
      << QStringLiteral("INNER JOIN (SELECT X.CONTA, SUM(X.VAREC) AS VAREC FROM (")
      << QStringLiteral("SELECT W.CONTA_SIOPS AS CONTA, Z.VAREC FROM RECEIT Z")
      << QStringLiteral("INNER JOIN (SELECT DISTINCT FICHA, CONTA_SIOPS FROM RECORC_DEDUCOES")
      << QStringLiteral("WHERE CONTA_SIOPS IS NOT NULL) W ON W.FICHA = Z.FICHADEDUZ")
      << QStringLiteral("WHERE Z.DTLAN >= :DATAINI AND Z.DTLAN <= :DATAFIM")
      << QStringLiteral("UNION ALL")
      // SMALLINT gives way to VAREC's own type in the union.
      << QStringLiteral("SELECT C.CONTA_SIOPS, CAST(NULL AS SMALLINT) FROM RECORC_DEDUCOES C) X")
      << QStringLiteral("GROUP BY X.CONTA) D ON D.CONTA IS NOT DISTINCT FROM G.CONTA_SIOPS");
    return onlyEntity(entityForm, joinSql(s));
}

QString annualRevenueFollowingStatement(bool entityForm)
{
    QStringList s = revenueAccounts(entityForm, {QStringLiteral("SUM(A.ORCADA_INICIAL) AS ORCADA_INICIAL_ATUAL")},
                                    QStringLiteral("HAVING (SUM(A.ORCADA_INICIAL) <> 0)"));
    s << QStringLiteral("UNION SELECT") << deductionEmpresa(entityForm, QStringLiteral("A.CONTA_SIOPS"))
      << QStringLiteral("A.CONTA_SIOPS, (SUM(A.VALOR)*-1) AS ORCADA_INICIAL_ATUAL")
      << QStringLiteral("FROM RECORC_DEDUCOES A GROUP BY A.CONTA_SIOPS");
    return onlyEntity(entityForm, joinSql(s));
}

QString annualExpenseCurrentStatement(bool entityForm)
{
    return expense(entityForm, QStringLiteral("C.CONTA_SIOPS AS CATEC,"), kExecuted, QStringLiteral("(D.EXTRA = 'N')"),
                   true);
}

QString annualExpenseFollowingStatement(bool entityForm)
{
    return expense(entityForm, QStringLiteral("C.CONTA_SIOPS AS CATEC,"), {QStringLiteral("SUM(A.DOTAC) AS DOTACAO")},
                   QStringLiteral("(NOT D.EXTRA = 'S')"), true);
}

QString annualSubFuncCurrentStatement(bool entityForm)
{
    return expense(entityForm, QStringLiteral("D.SUBFUNCAO,"), kExecuted, QStringLiteral("(NOT D.EXTRA = 'S')"), false);
}

QString annualSubFuncFollowingStatement(bool entityForm)
{
    return expense(entityForm, QStringLiteral("D.SUBFUNCAO,"), {QStringLiteral("SUM(A.DOTAC) AS DOTACAO")},
                   QStringLiteral("(NOT D.EXTRA = 'S')"), false);
}
