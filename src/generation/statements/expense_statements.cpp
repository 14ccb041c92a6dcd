/*
 * Builds the bimonthly expense statements as fixed texts through joinSql. Each one selects EMPRESA
 * (D.EMPRESA, or a constant 0 in the consolidated form), a grouping key and sums from
 * DESPESA_NIVEL over :DATAINI and :DATAFIM. Each keeps only functions starting with '10' and
 * groups by the first two columns. The count statement is an existence test over TABCATEC, and the
 * annual run reuses it through expenseCountStatementOf with its own column.
 */
#include "expense_statements.h"

#include "sql_text.h"

namespace {

QString empresa(bool entityForm, bool quoted)
{
    if (entityForm)
        return QStringLiteral("D.EMPRESA,");
    // The quoted alias matches the double-quoted aliases of despesaBimesterStatement; in the
    // entity form D.EMPRESA goes unaliased either way.
    return quoted ? QStringLiteral("CAST('0' AS INTEGER) AS \"EMPRESA\",") : QStringLiteral("CAST('0' AS INTEGER) AS EMPRESA,");
}

} // namespace

QString expenseCountStatement()
{
    return expenseCountStatementOf(QStringLiteral("CONTA_SIOPS_2016"));
}

QString expenseCountStatementOf(const QString &column)
{
    // COUNT(*) over Firebird's one-row RDB$DATABASE yields 1 when the test holds and 0 otherwise.
    return joinSql({
        // Only compared with 0: an existence test stops at the first related row.
        QStringLiteral("SELECT COUNT(*) AS TOT FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM TABCATEC AS T"),
        QStringLiteral("WHERE ("),
        QStringLiteral("(EXISTS (SELECT Z.CATEC FROM DESDIS Z"),
        QStringLiteral("WHERE (Z.CATEC = T.CATEC)"),
        QStringLiteral("AND (NOT Z.EXTRA = 'S')"),
        QStringLiteral("AND (Z.FUNCAO LIKE '10%')))"),
        QStringLiteral("or"),
        QStringLiteral("(EXISTS (SELECT Z.CATEC FROM DESPES Z"),
        QStringLiteral("INNER JOIN DESDIS D ON D.FICHA = Z.FICHA"),
        QStringLiteral("WHERE (Z.CATEC = T.CATEC)"),
        QStringLiteral("AND (NOT D.EXTRA = 'S')"),
        QStringLiteral("AND (D.FUNCAO LIKE '10%')))"),
        QStringLiteral(") AND (NOT T.%1 IS NULL))").arg(column),
    });
}

// GROUP BY 1,2 groups by EMPRESA and CATEC; in the consolidated form the first column is constant,
// so rows group by CATEC alone.
QString despesaBimesterStatement(bool entityForm)
{
    return joinSql({
        QStringLiteral("SELECT"),
        empresa(entityForm, true),
        QStringLiteral("C.CONTA_SIOPS_2016 AS \"CATEC\","),
        QStringLiteral("SUM(A.DOTAC) AS \"PREV_INICIAL\","),
        QStringLiteral("(SUM(A.DOTAC)+SUM(A.ALTDO)) AS \"PREV_ATUAL\","),
        QStringLiteral("SUM(A.EMPATUAL) AS \"EMPENHADO\","),
        QStringLiteral("SUM(A.LIQATUAL) AS \"LIQUIDADO\","),
        QStringLiteral("SUM(A.PAGOATUAL) AS \"PAGO\""),
        QStringLiteral("from DESPESA_NIVEL(:DATAINI,:DATAFIM) AS A"),
        QStringLiteral("INNER JOIN DESDIS AS D ON D.FICHA=A.FICHA"),
        QStringLiteral("INNER JOIN TABCATEC AS C ON C.CATEC = A.CATEC"),
        QStringLiteral("WHERE (D.EXTRA = 'N') AND (D.FUNCAO LIKE '10%')"),
        QStringLiteral("GROUP BY 1,2"),
    });
}

// NOT D.EXTRA = 'S' admits any non-null EXTRA other than 'S', which is wider than EXTRA = 'N'.
QString despesaFollowingStatement(bool entityForm)
{
    return joinSql({
        QStringLiteral("SELECT"),
        empresa(entityForm, false),
        QStringLiteral("C.CONTA_SIOPS_2016 AS CATEC,"),
        QStringLiteral("SUM(A.DOTAC) AS DOTACAO"),
        QStringLiteral("from DESPESA_NIVEL(:DATAINI,:DATAFIM) AS A"),
        QStringLiteral("INNER JOIN DESDIS AS D ON D.FICHA=A.FICHA"),
        QStringLiteral("INNER JOIN TABCATEC AS C ON C.CATEC = A.CATEC"),
        QStringLiteral("WHERE (NOT D.EXTRA = 'S') AND (D.FUNCAO LIKE '10%')"),
        QStringLiteral("GROUP BY 1,2"),
    });
}

// No TABCATEC join here, so the rows do not depend on an element having a TABCATEC entry.
QString subFuncBimesterStatement(bool entityForm)
{
    return joinSql({
        QStringLiteral("SELECT"),
        empresa(entityForm, false),
        QStringLiteral("D.SUBFUNCAO,"),
        QStringLiteral("SUM((A.DOTAC)+(A.ALTDO)) AS PREV_ATUAL,"),
        QStringLiteral("SUM(A.EMPATUAL) AS EMPENHADO,"),
        QStringLiteral("SUM(A.LIQATUAL) AS LIQUIDADO,"),
        QStringLiteral("SUM(A.PAGOATUAL) AS PAGO"),
        QStringLiteral("from DESPESA_NIVEL(:DATAINI,:DATAFIM) AS A"),
        QStringLiteral("INNER JOIN DESDIS AS D ON D.FICHA=A.FICHA"),
        QStringLiteral("WHERE (D.EXTRA = 'N') AND (D.FUNCAO LIKE '10%')"),
        QStringLiteral("GROUP BY 1,2"),
    });
}

QString subFuncFollowingStatement(bool entityForm)
{
    return joinSql({
        QStringLiteral("SELECT"),
        empresa(entityForm, false),
        QStringLiteral("D.SUBFUNCAO,"),
        QStringLiteral("SUM(A.DOTAC) AS DOTACAO"),
        QStringLiteral("from DESPESA_NIVEL(:DATAINI,:DATAFIM) AS A"),
        QStringLiteral("INNER JOIN DESDIS AS D ON D.FICHA=A.FICHA"),
        QStringLiteral("WHERE (NOT D.EXTRA = 'S') AND (D.FUNCAO LIKE '10%')"),
        QStringLiteral("GROUP BY 1,2"),
    });
}
