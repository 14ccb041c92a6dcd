/*
 * Fills an import table from one statement result by walking a catalogue. Each catalogue row whose
 * code is a key in the result yields a table row built from the catalogue's TIPO, CHAVE and TAG,
 * plus value columns copied from the matching result row. Every exported merge function builds a
 * local Merge with a fixed code form and value treatment, then calls appendMatches, which only
 * appends, or setOrAppend, which writes into a row already holding the same CODIGO. mergeColumns
 * keeps each function's key column and column pairs in one static table. Because setOrAppend finds
 * only rows already in the table, a following-exercise merge fills the current exercise's rows
 * only when it runs after the current-exercise merge on the same table.
 */
#include "import_merge.h"

#include "db/mem_table.h"
#include "db/shared_ops.h"
#include "errors/app_error.h"

#include <QSet>
#include <QStringList>

namespace {

// Formatted stores FormataCodigo(code) in CODIGO and keys setOrAppend's lookup on that form; AsIs
// stores and looks up the catalogue code unchanged. The result is always searched with the raw
// catalogue code.
enum class CodeForm { Formatted, AsIs };
// Rounded passes every copied value through rounded2; AsReturned copies the QVariant untouched, so
// a null sum stays null in the table.
enum class Values { AsReturned, Rounded };

// How one statement result flows into one import table.
class Merge {
public:
    // Resolves every column index once, so the per-row loops never look a name up. The catalogue,
    // result and table are held by reference and must outlive the object; each merge function
    // keeps it local to one call. CATEC alone is found with fieldIndex, because the revenue and
    // subfunction tables have no such column; baseRow tests the index before writing it.
    Merge(const MemTable &catalogue, const MemTable &result, const MergeColumns &columns, MemTable &table,
          CodeForm form, Values values)
        : m_catalogue(catalogue), m_cat(catalogue), m_result(result),
          m_resultKey(result.requireField(QLatin1String(columns.key))), m_table(table),
          m_tipo(table.requireField(QStringLiteral("TIPO"))), m_codigo(table.requireField(QStringLiteral("CODIGO"))),
          m_catec(table.fieldIndex(QStringLiteral("CATEC"))), m_chave(table.requireField(QStringLiteral("CHAVE"))),
          m_tag(table.requireField(QStringLiteral("TAG"))), m_form(form), m_values(values)
    {
        // Each {import column, result column} name pair becomes a pair of indexes: target in the
        // table, source in the result.
        for (const auto &[target, source] : columns.copies)
            m_copies.push_back({table.requireField(QLatin1String(target)), result.requireField(QLatin1String(source))});
    }

    // Bimester: one row appended per catalogue row whose code the result holds.
    // With skipKnownCatec a row is left out when the table already has one whose
    // CATEC equals the catalogue code.
    int appendMatches(const MergeProgress &progress, bool skipKnownCatec)
    {
        // Result rows indexed by the text of their key column; a hit yields the result row whose
        // values are copied.
        const QHash<QString, int> found = firstRowByText(m_result, m_resultKey);
        // The CATEC values already in the table, gathered before the walk, so rows left by an
        // earlier merge into the same table also block a catalogue code.
        QSet<QString> catecs;
        if (skipKnownCatec)
            for (int r = 0; r < m_table.recordCount(); ++r)
                catecs.insert(m_table.recordValue(r, m_catec).toString());
        int lines = 0;
        const int rows = m_catalogue.rowCount();
        for (int c = 0; c < rows; ++c) {
            const QString code = m_catalogue.value(c, m_cat.codigo).toString();
            const auto hit = found.constFind(code);
            // The whole catalogue code is compared with the CATEC values. With a table row whose
            // CATEC is 331900000, catalogue code 331900000 is skipped, while 3319000001 is
            // appended.
            if (hit != found.cend() && !(skipKnownCatec && catecs.contains(code))) {
                MemTable::Row row = baseRow(c, code);
                for (const Copy &copy : m_copies)
                    row[copy.target] = take(*hit, copy.source);
                m_table.appendRow(row);
                // The stored value is the code's first nine characters, so a later catalogue row
                // whose whole code equals those nine characters is skipped too. A repeated code
                // longer than nine characters is still appended each time it appears.
                if (skipKnownCatec)
                    catecs.insert(row[m_catec].toString());
                ++lines;
            }
            // progress receives the 1-based count of catalogue rows walked, so its last value is
            // rowCount whether or not any row matched.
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
        // Table records indexed by CODIGO text; lookups go through tableCode so they match the
        // form baseRow stored.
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
                    // The appended record joins existing. A catalogue naming code X twice
                    // therefore appends on the first hit and updates that same record on the
                    // second, and lines ends at 2.
                    existing.insert(key, m_table.appendRow(row));
                }
                // lines counts updated and appended rows alike.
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

    // Used both for the stored CODIGO and for the lookup key in setOrAppend, so the two stay in
    // the same form.
    QString tableCode(const QString &code) const { return m_form == CodeForm::Formatted ? FormataCodigo(code) : code; }

    QVariant take(int resultRow, int field) const
    {
        const QVariant v = m_result.value(resultRow, field);
        return m_values == Values::Rounded ? rounded2(v) : v;
    }

    // Columns that no copy names are left as the Row was constructed; the caller fills the value
    // columns afterwards.
    MemTable::Row baseRow(int catalogueRow, const QString &code) const
    {
        MemTable::Row row(m_table.fieldCount());
        row[m_tipo] = m_catalogue.value(catalogueRow, m_cat.tipo);
        row[m_codigo] = tableCode(code);
        // CATEC is the code's first nine characters: 331900000012 gives 331900000. A code of nine
        // characters or fewer is kept whole.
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
    CodeForm m_form;
    Values m_values;
};

} // namespace

// Searches a static table, built on the first call, by function pointer. The returned reference
// points into that table and stays valid for the life of the program; for the annual subfunction
// merges it points at the bimester entries.
const MergeColumns &mergeColumns(MergeFunction merge)
{
    struct Entry {
        MergeFunction merge;
        MergeColumns columns;
    };
    static const Entry entries[] = {
        {&mergeRevenueBimester, {"CODRE", {{"VALOR1", "ORCADA_INICIAL"}, {"VALOR2", "ORCADA_ATUAL"}, {"VALOR3", "REALIZADO"}, {"VALOR4", "DEDUCOES"}, {"VALOR5", "RENUNCIA"}, {"VALOR6", "FUNDEB"}, {"VALOR11", "OUTRASORCINICIAL"}, {"VALOR12", "RENUNCIAINICIAL"}, {"VALOR13", "FUNDEBINICIAL"}}}},
        {&mergeRevenueFollowing, {"CODRE", {{"VALOR7", "ORCADA_INICIAL_ATUAL"}}}},
        {&mergeExpenseBimester, {"CATEC", {{"VALOR1", "PREV_INICIAL"}, {"VALOR2", "PREV_ATUAL"}, {"VALOR3", "EMPENHADO"}, {"VALOR4", "LIQUIDADO"}, {"VALOR5", "PAGO"}}}},
        {&mergeExpenseFollowing, {"CATEC", {{"VALOR7", "DOTACAO"}}}},
        {&mergeSubFuncBimester, {"SUBFUNCAO", {{"VALOR1", "PREV_ATUAL"}, {"VALOR2", "EMPENHADO"}, {"VALOR3", "LIQUIDADO"}, {"VALOR4", "PAGO"}}}},
        {&mergeSubFuncFollowing, {"SUBFUNCAO", {{"VALOR5", "DOTACAO"}}}},
        {&mergeAnnualRevenueCurrent, {"CODRE", {{"VALOR1", "ORCADA_INICIAL_ANTERIOR"}, {"VALOR2", "REALIZADO_ANTERIOR"}}}},
        {&mergeAnnualRevenueFollowing, {"CODRE", {{"VALOR3", "ORCADA_INICIAL_ATUAL"}}}},
        {&mergeAnnualExpenseCurrent, {"CATEC", {{"VALOR1", "PREV_ATUAL"}, {"VALOR2", "EMPENHADO"}, {"VALOR3", "LIQUIDADO"}, {"VALOR4", "PAGO"}}}},
        {&mergeAnnualExpenseFollowing, {"CATEC", {{"VALOR5", "DOTACAO"}}}},
    };
    for (const Entry &e : entries)
        if (e.merge == merge)
            return e.columns;
    // The subfunction merges of the annual run are the bimester ones.
    if (merge == &mergeAnnualSubFuncCurrent)
        return mergeColumns(&mergeSubFuncBimester);
    if (merge == &mergeAnnualSubFuncFollowing)
        return mergeColumns(&mergeSubFuncFollowing);
    // Any other function pointer throws, so a new merge must get an entry in the table before it
    // is called.
    throw GeneralError(QStringLiteral("merge without columns"));
}

// The revenue code is stored formatted in CODIGO, while the result's CODRE is still matched
// against the raw catalogue code. Values keep whatever the statement returned.
int mergeRevenueBimester(const MemTable &catalogue, const MemTable &result, MemTable &table,
         const MergeProgress &progress)
{
    Merge merge(catalogue, result, mergeColumns(&mergeRevenueBimester), table, CodeForm::Formatted, Values::AsReturned);
    return merge.appendMatches(progress, false);
}

int mergeRevenueFollowing(const MemTable &catalogue, const MemTable &result, MemTable &table,
         const MergeProgress &progress)
{
    Merge merge(catalogue, result, mergeColumns(&mergeRevenueFollowing), table, CodeForm::Formatted, Values::AsReturned);
    return merge.setOrAppend(progress);
}

// This merge and mergeAnnualExpenseCurrent are the only ones that pass true for skipKnownCatec.
int mergeExpenseBimester(const MemTable &catalogue, const MemTable &result, MemTable &table,
         const MergeProgress &progress)
{
    Merge merge(catalogue, result, mergeColumns(&mergeExpenseBimester), table, CodeForm::Formatted, Values::Rounded);
    return merge.appendMatches(progress, true);
}

int mergeExpenseFollowing(const MemTable &catalogue, const MemTable &result, MemTable &table,
         const MergeProgress &progress)
{
    Merge merge(catalogue, result, mergeColumns(&mergeExpenseFollowing), table, CodeForm::Formatted, Values::Rounded);
    return merge.setOrAppend(progress);
}

// The subfunction table has no CATEC column, so baseRow writes none and CODIGO holds the code
// unformatted.
int mergeSubFuncBimester(const MemTable &catalogue, const MemTable &result, MemTable &table,
         const MergeProgress &progress)
{
    Merge merge(catalogue, result, mergeColumns(&mergeSubFuncBimester), table, CodeForm::AsIs, Values::Rounded);
    return merge.appendMatches(progress, false);
}

int mergeSubFuncFollowing(const MemTable &catalogue, const MemTable &result, MemTable &table,
         const MergeProgress &progress)
{
    Merge merge(catalogue, result, mergeColumns(&mergeSubFuncFollowing), table, CodeForm::AsIs, Values::Rounded);
    return merge.setOrAppend(progress);
}

// The annual tables store the raw code, so mergeAnnualRevenueFollowing's lookup in CODIGO matches
// the code exactly as the catalogue holds it.
int mergeAnnualRevenueCurrent(const MemTable &catalogue, const MemTable &result, MemTable &table,
         const MergeProgress &progress)
{
    Merge merge(catalogue, result, mergeColumns(&mergeAnnualRevenueCurrent), table, CodeForm::AsIs, Values::AsReturned);
    return merge.appendMatches(progress, false);
}

int mergeAnnualRevenueFollowing(const MemTable &catalogue, const MemTable &result, MemTable &table,
         const MergeProgress &progress)
{
    Merge merge(catalogue, result, mergeColumns(&mergeAnnualRevenueFollowing), table, CodeForm::AsIs, Values::AsReturned);
    return merge.setOrAppend(progress);
}

int mergeAnnualExpenseCurrent(const MemTable &catalogue, const MemTable &result, MemTable &table,
         const MergeProgress &progress)
{
    Merge merge(catalogue, result, mergeColumns(&mergeAnnualExpenseCurrent), table, CodeForm::AsIs, Values::Rounded);
    return merge.appendMatches(progress, true);
}

int mergeAnnualExpenseFollowing(const MemTable &catalogue, const MemTable &result, MemTable &table,
         const MergeProgress &progress)
{
    Merge merge(catalogue, result, mergeColumns(&mergeAnnualExpenseFollowing), table, CodeForm::AsIs, Values::Rounded);
    return merge.setOrAppend(progress);
}

// Same columns, code form, rounding and row handling as the bimester subfunction merge.
int mergeAnnualSubFuncCurrent(const MemTable &catalogue, const MemTable &result, MemTable &table,
                              const MergeProgress &progress)
{
    return mergeSubFuncBimester(catalogue, result, table, progress);
}

int mergeAnnualSubFuncFollowing(const MemTable &catalogue, const MemTable &result, MemTable &table,
                                const MergeProgress &progress)
{
    return mergeSubFuncFollowing(catalogue, result, table, progress);
}
