/*
 * Lists the budget accounts behind the SIOPS codes asked for, each as a MemTable of CONTA,
 * CONTA_LOCAL and any amounts. Each public function builds a statement whose first column is the
 * code and whose next columns are the parts of a label. The dates and :EMPRESA are bound through
 * EntityChoice::with and the codes through codeCondition, and the statement runs on FbConnection.
 * named() then reshapes the result.
 */
#include "reconciliation_accounts.h"

#include "sql_text.h"
#include "db/fb_connection.h"
#include "db/state_fragments.h"

namespace {

// "(X IS NULL OR X = '' OR X IN (:C0, :C1))", with the codes bound.
QString codeCondition(const QString &column, const QStringList &codes, SqlParams &params)
{
    // For codes {"", "1.2", "3"}, the result is "(X IS NULL OR X = '' OR X IN (:C0, :C1))" with C0
    // bound to "1.2" and C1 to "3".
    QStringList tests;
    QStringList named;
    for (const QString &code : codes) {
        if (code.isEmpty()) {
            tests << column + QStringLiteral(" IS NULL") << column + QStringLiteral(" = ''");
            continue;
        }
        const QString name = QStringLiteral("C%1").arg(named.size());
        named << QLatin1Char(':') + name;
        params.append({name, code});
    }
    if (!named.isEmpty())
        tests << column + QStringLiteral(" IN (") + named.join(QStringLiteral(", ")) + QLatin1Char(')');
    return QLatin1Char('(') + tests.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// CONTA, CONTA_LOCAL and the amounts, from a result whose first columns are
// the code and the parts of the account's name.
MemTable named(const MemTable &result, int nameParts, const std::function<QString(const MemTable &, int)> &label)
{
    // CONTA is sized 25 and CONTA_LOCAL 200.
    QVector<FieldDef> fields{{QStringLiteral("CONTA"), FieldType::String, 25},
                             {QStringLiteral("CONTA_LOCAL"), FieldType::String, 200}};
    // Column 0 and the nameParts label columns are skipped; each remaining column becomes a Float
    // field under its own name.
    for (int f = 1 + nameParts; f < result.fieldCount(); ++f)
        fields << FieldDef{result.fields()[f].name, FieldType::Float, 0};
    MemTable out(fields);
    for (int r = 0; r < result.rowCount(); ++r) {
        MemTable::Row row{result.value(r, 0).toString(), label(result, r)};
        for (int f = 1 + nameParts; f < result.fieldCount(); ++f)
            row << result.value(r, f);
        out.appendRow(row);
    }
    return out;
}

} // namespace

MemTable revenueAccounts(FbConnection &db, const StateFragments &uf, const SqlParams &dates,
                         const EntityChoice &entity, const QStringList &codes, RelationshipColumn column)
{
    // The annual run reads CONTA_SIOPS and excludes CODRE starting with 9510; otherwise it reads
    // CONTA_SIOPS_2016 under the state's deduction filter.
    const bool annual = column == RelationshipColumn::Annual;
    const QString code = annual ? QStringLiteral("R.CONTA_SIOPS") : QStringLiteral("R.CONTA_SIOPS_2016");
    SqlParams params = entity.with(dates);
    QStringList s{
        QStringLiteral("SELECT %1, R.FICHA, R.CODRE, T.NOMRE, A.ORCADA_INICIAL, A.ATUAL").arg(code),
        QStringLiteral("FROM RECEITA_NIVEL(:DATAINI,:DATAFIM) A"),
        QStringLiteral("INNER JOIN RECDIS R ON R.FICHA = A.FICHA"),
        QStringLiteral("INNER JOIN RECTAB T ON T.CODRE = R.CODRE"),
        QStringLiteral("WHERE (R.EXTRA = 'N') AND ")
            + (annual ? QStringLiteral("(SUBSTRING(R.CODRE FROM 1 FOR 4) <> '9510')") : uf.FiltroDeducaoUF),
    };
    // Here the entity is filtered in the SQL, not afterwards as with the fixed statements.
    if (entity.entityForm)
        s << QStringLiteral("AND R.EMPRESA = :EMPRESA");
    s << QStringLiteral("AND (A.ORCADA_INICIAL <> 0 OR A.MES <> 0)")
      << QStringLiteral("AND ") + codeCondition(code, codes, params)
      << QStringLiteral("ORDER BY R.CODRE, R.FICHA");
    // The label parts are FICHA, CODRE and NOMRE, giving "Ficha <FICHA> - <CODRE> - <NOMRE>"; the
    // amounts are ORCADA_INICIAL and ATUAL.
    return named(db.query(joinSql(s), params), 3, [](const MemTable &t, int r) {
        return QStringLiteral("Ficha %1 - %2 - %3").arg(t.value(r, 1).toString(), t.value(r, 2).toString(),
                                                       t.value(r, 3).toString());
    });
}

MemTable expenseAccounts(FbConnection &db, const EntityChoice &entity, const QStringList &codes,
                         RelationshipColumn column)
{
    const QString code =
        column == RelationshipColumn::Annual ? QStringLiteral("C.CONTA_SIOPS") : QStringLiteral("C.CONTA_SIOPS_2016");
    // Only :EMPRESA is bound here, since the statement takes no dates.
    SqlParams params = entity.with({});
    QStringList s{
        QStringLiteral("SELECT %1, C.CATEC, C.NOME FROM TABCATEC C").arg(code),
        QStringLiteral("WHERE EXISTS (SELECT 1 FROM DESDIS D WHERE D.CATEC = C.CATEC"),
        QStringLiteral("AND (D.EXTRA = 'N') AND (D.FUNCAO LIKE '10%')"),
    };
    if (entity.entityForm)
        s << QStringLiteral("AND D.EMPRESA = :EMPRESA");
    // The EXISTS is closed before the code condition, so that condition tests the TABCATEC row.
    s << QStringLiteral(")")
      << QStringLiteral("AND ") + codeCondition(code, codes, params)
      << QStringLiteral("ORDER BY C.CATEC");
    // CATEC and NOME are the two label parts and nothing follows them, so the table has only CONTA
    // and CONTA_LOCAL.
    return named(db.query(joinSql(s), params), 2, [](const MemTable &t, int r) {
        return t.value(r, 1).toString() + QStringLiteral(" - ") + t.value(r, 2).toString();
    });
}

// The code here is the subfunction itself; each row is one ficha, labelled "Ficha <FICHA> -
// elemento <CATEC>", with no amounts.
MemTable subFunctionAccounts(FbConnection &db, const EntityChoice &entity, const QStringList &codes)
{
    SqlParams params = entity.with({});
    QStringList s{
        QStringLiteral("SELECT D.SUBFUNCAO, D.FICHA, D.CATEC FROM DESDIS D"),
        QStringLiteral("WHERE (D.EXTRA = 'N') AND (D.FUNCAO LIKE '10%')"),
    };
    if (entity.entityForm)
        s << QStringLiteral("AND D.EMPRESA = :EMPRESA");
    s << QStringLiteral("AND ") + codeCondition(QStringLiteral("D.SUBFUNCAO"), codes, params)
      << QStringLiteral("ORDER BY D.FICHA");
    return named(db.query(joinSql(s), params), 2, [](const MemTable &t, int r) {
        return QStringLiteral("Ficha %1 - elemento %2").arg(t.value(r, 1).toString(), t.value(r, 2).toString());
    });
}
