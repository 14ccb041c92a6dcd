/*
 * Fills an import table from one statement result through a single walk of the catalogue, steered
 * by a MergeRule. The rule names the result key column, the table and result columns to copy, how
 * CODIGO is stored, whether values are rounded, and whether rows are only appended or also updated
 * in place. mergeInto builds a local Merge from the rule and chooses appendMatches or setOrAppend;
 * the merges namespace holds the fixed rules the runs pass in. Because setOrAppend updates only
 * rows already present, a following-exercise rule fills the current exercise's rows only when it
 * is applied after the current-exercise rule on the same table.
 */
#include "import_merge.h"

#include "db/mem_table.h"
#include "db/shared_ops.h"

#include <QSet>
#include <QStringList>

namespace {

// How one statement result flows into one import table.
class Merge {
public:
    // All column indexes are resolved here, once per call of mergeInto. The references must
    // outlive the Merge. CATEC is optional through fieldIndex, because only the expense tables
    // carry it, and baseRow skips a negative index.
    Merge(const MemTable &catalogue, const MemTable &result, const MergeColumns &columns, MemTable &table,
          MergeRule::Code form, MergeRule::Values values)
        : m_catalogue(catalogue), m_cat(catalogue), m_result(result),
          m_resultKey(result.requireField(QLatin1String(columns.key))), m_table(table),
          m_tipo(table.requireField(QStringLiteral("TIPO"))), m_codigo(table.requireField(QStringLiteral("CODIGO"))),
          m_catec(table.fieldIndex(QStringLiteral("CATEC"))), m_chave(table.requireField(QStringLiteral("CHAVE"))),
          m_tag(table.requireField(QStringLiteral("TAG"))), m_form(form), m_values(values)
    {
        for (const auto &[target, source] : columns.copies)
            m_copies.push_back({table.requireField(QLatin1String(target)), result.requireField(QLatin1String(source))});
    }

    // Bimester: one row appended per catalogue row whose code the result holds.
    // With skipKnownCatec a row is left out when the table already has one whose
    // CATEC equals the catalogue code.
    int appendMatches(const MergeProgress &progress, bool skipKnownCatec)
    {
        // The result's key text mapped to a result row; the catalogue code is looked up here
        // exactly as the catalogue holds it.
        const QHash<QString, int> found = firstRowByText(m_result, m_resultKey);
        // Filled before the walk from the table's current records, so rows left by an earlier rule
        // block matching catalogue codes too.
        QSet<QString> catecs;
        if (skipKnownCatec)
            for (int r = 0; r < m_table.recordCount(); ++r)
                catecs.insert(m_table.recordValue(r, m_catec).toString());
        int lines = 0;
        const int rows = m_catalogue.rowCount();
        for (int c = 0; c < rows; ++c) {
            const QString code = m_catalogue.value(c, m_cat.codigo).toString();
            const auto hit = found.constFind(code);
            // The whole catalogue code is compared against stored CATEC values. A table CATEC of
            // 331900000 blocks catalogue code 331900000 but not 3319000001.
            if (hit != found.cend() && !(skipKnownCatec && catecs.contains(code))) {
                MemTable::Row row = baseRow(c, code);
                for (const Copy &copy : m_copies)
                    row[copy.target] = take(*hit, copy.source);
                m_table.appendRow(row);
                // The new row's CATEC, its code's first nine characters, then blocks a later
                // catalogue code equal to those nine characters. A repeated longer code is
                // appended again.
                if (skipKnownCatec)
                    catecs.insert(row[m_catec].toString());
                ++lines;
            }
            if (progress)
                progress(c + 1);
        }
        return lines;
    }

    // Following exercise: the value goes to the table's first row with the
    // code, or to a new row of its own.
    int setOrAppend(const MergeProgress &progress)
    {
        const QHash<QString, int> found = firstRowByText(m_result, m_resultKey);
        // CODIGO text mapped to a table record, looked up through tableCode so formatted and raw
        // codes are compared in the form stored.
        QHash<QString, int> existing = firstRecordByText(m_table, m_codigo);
        int lines = 0;
        const int rows = m_catalogue.rowCount();
        for (int c = 0; c < rows; ++c) {
            const QString code = m_catalogue.value(c, m_cat.codigo).toString();
            const auto hit = found.constFind(code);
            if (hit != found.cend()) {
                const QString key = tableCode(code);
                const auto target = existing.constFind(key);
                if (target != existing.cend()) {
                    for (const Copy &copy : m_copies)
                        m_table.setRecordValue(*target, copy.target, take(*hit, copy.source));
                } else {
                    MemTable::Row row = baseRow(c, code);
                    for (const Copy &copy : m_copies)
                        row[copy.target] = take(*hit, copy.source);
                    // The new record is registered, so a second catalogue row with the same code
                    // updates it instead of appending; both hits add to lines.
                    existing.insert(key, m_table.appendRow(row));
                }
                ++lines;
            }
            if (progress)
                progress(c + 1);
        }
        return lines;
    }

private:
    struct Copy {
        int target;
        int source;
    };

    // The stored CODIGO and the setOrAppend lookup both pass through here, keeping them in one
    // form, while the result lookup uses the raw code.
    QString tableCode(const QString &code) const { return m_form == MergeRule::Code::Formatted ? FormataCodigo(code) : code; }

    QVariant take(int resultRow, int field) const
    {
        const QVariant v = m_result.value(resultRow, field);
        return m_values == MergeRule::Values::Rounded ? rounded2(v) : v;
    }

    MemTable::Row baseRow(int catalogueRow, const QString &code) const
    {
        MemTable::Row row(m_table.fieldCount());
        row[m_tipo] = m_catalogue.value(catalogueRow, m_cat.tipo);
        row[m_codigo] = tableCode(code);
        // For example, code 331900000012 gives CATEC 331900000; shorter codes are kept whole.
        if (m_catec >= 0)
            row[m_catec] = code.left(9);
        row[m_chave] = m_catalogue.value(catalogueRow, m_cat.chave);
        row[m_tag] = m_catalogue.value(catalogueRow, m_cat.tag);
        return row;
    }

    const MemTable &m_catalogue;
    CatalogueColumns m_cat;
    const MemTable &m_result;
    int m_resultKey;
    MemTable &m_table;
    int m_tipo, m_codigo, m_catec, m_chave, m_tag;
    QVector<Copy> m_copies;
    MergeRule::Code m_form;
    MergeRule::Values m_values;
};

} // namespace

// Append and AppendNewCatec both use appendMatches, differing only in the skip flag; SetOrAppend
// is the only rule that can change rows already in the table.
int mergeInto(const MergeRule &rule, const MemTable &catalogue, const MemTable &result, MemTable &table,
              const MergeProgress &progress)
{
    Merge merge(catalogue, result, rule.columns, table, rule.code, rule.values);
    if (rule.rows == MergeRule::Rows::SetOrAppend)
        return merge.setOrAppend(progress);
    return merge.appendMatches(progress, rule.rows == MergeRule::Rows::AppendNewCatec);
}

namespace merges {

using Code = MergeRule::Code;
using Values = MergeRule::Values;
using Rows = MergeRule::Rows;

const MergeRule RevenueBimester{{"CODRE",
                                 {{"VALOR1", "ORCADA_INICIAL"}, {"VALOR2", "ORCADA_ATUAL"}, {"VALOR3", "REALIZADO"},
                                  {"VALOR4", "DEDUCOES"}, {"VALOR5", "RENUNCIA"}, {"VALOR6", "FUNDEB"},
                                  {"VALOR11", "OUTRASORCINICIAL"}, {"VALOR12", "RENUNCIAINICIAL"},
                                  {"VALOR13", "FUNDEBINICIAL"}}},
                                Code::Formatted, Values::AsReturned, Rows::Append};
const MergeRule RevenueFollowing{{"CODRE", {{"VALOR7", "ORCADA_INICIAL_ATUAL"}}},
                                 Code::Formatted, Values::AsReturned, Rows::SetOrAppend};
// ExpenseBimester and AnnualExpenseCurrent are the only AppendNewCatec rules.
const MergeRule ExpenseBimester{{"CATEC",
                                 {{"VALOR1", "PREV_INICIAL"}, {"VALOR2", "PREV_ATUAL"}, {"VALOR3", "EMPENHADO"},
                                  {"VALOR4", "LIQUIDADO"}, {"VALOR5", "PAGO"}}},
                                Code::Formatted, Values::Rounded, Rows::AppendNewCatec};
const MergeRule ExpenseFollowing{{"CATEC", {{"VALOR7", "DOTACAO"}}}, Code::Formatted, Values::Rounded, Rows::SetOrAppend};
const MergeRule SubFuncBimester{{"SUBFUNCAO",
                                 {{"VALOR1", "PREV_ATUAL"}, {"VALOR2", "EMPENHADO"}, {"VALOR3", "LIQUIDADO"},
                                  {"VALOR4", "PAGO"}}},
                                Code::AsIs, Values::Rounded, Rows::Append};
const MergeRule SubFuncFollowing{{"SUBFUNCAO", {{"VALOR5", "DOTACAO"}}}, Code::AsIs, Values::Rounded, Rows::SetOrAppend};
const MergeRule AnnualRevenueCurrent{{"CODRE", {{"VALOR1", "ORCADA_INICIAL_ANTERIOR"}, {"VALOR2", "REALIZADO_ANTERIOR"}}},
                                     Code::AsIs, Values::AsReturned, Rows::Append};
const MergeRule AnnualRevenueFollowing{{"CODRE", {{"VALOR3", "ORCADA_INICIAL_ATUAL"}}},
                                       Code::AsIs, Values::AsReturned, Rows::SetOrAppend};
const MergeRule AnnualExpenseCurrent{{"CATEC",
                                      {{"VALOR1", "PREV_ATUAL"}, {"VALOR2", "EMPENHADO"}, {"VALOR3", "LIQUIDADO"},
                                       {"VALOR4", "PAGO"}}},
                                     Code::AsIs, Values::Rounded, Rows::AppendNewCatec};
const MergeRule AnnualExpenseFollowing{{"CATEC", {{"VALOR5", "DOTACAO"}}}, Code::AsIs, Values::Rounded, Rows::SetOrAppend};

} // namespace merges
