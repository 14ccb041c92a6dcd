/*
 * Tests mergeInto, which walks a catalogue table line by line and copies the sums of matching
 * result rows into an import table built from importFields. It covers the revenue, expense and
 * subfunction merges. catalogue() numbers each catalogue line n with TIPO n, CHAVE #Kn and TAG
 * #Ln, so any output row can be traced back to the catalogue line it came from. A bimester merge
 * first fills a fresh table. The following-exercise merge is then run on that same table: it
 * updates the rows it finds and appends the rest. The returned count covers the rows it filled or
 * updated.
 */
#include "generation/output/import_merge.h"
#include "generation/output/import_tables.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Every column is a string, and each value comes from the 1-based position. For example, the third
// code gets TIPO "3", DESCRICAO "Linha 3", CHAVE "#K3" and TAG "#L3".
MemTable catalogue(const QStringList &codes)
{
    MemTable t({{"TIPO", FieldType::String, 30}, {"CODIGO", FieldType::String, 30}, {"DESCRICAO", FieldType::String, 255},
                {"CHAVE", FieldType::String, 30}, {"TAG", FieldType::String, 30}});
    int n = 0;
    for (const QString &code : codes) {
        ++n;
        t.appendRow({QString::number(n), code, QStringLiteral("Linha %1").arg(n), QStringLiteral("#K%1").arg(n),
                     QStringLiteral("#L%1").arg(n)});
    }
    return t;
}

// Rows keep the order they are given in, so a test can supply results in a different order from
// the catalogue.
MemTable result(const QVector<FieldDef> &fields, const QVector<MemTable::Row> &rows)
{
    MemTable t(fields);
    for (const auto &r : rows)
        t.appendRow(r);
    return t;
}

// Shape of the revenue result: an entity number, then CODRE, which is matched against the
// catalogue's CODIGO, then nine sums.
const QVector<FieldDef> kRevenueResult = {
    {"EMPRESA", FieldType::Integer}, {"CODRE", FieldType::String, 25}, {"ORCADA_INICIAL", FieldType::Float},
    {"OUTRASORCINICIAL", FieldType::Float}, {"RENUNCIAINICIAL", FieldType::Float}, {"FUNDEBINICIAL", FieldType::Float},
    {"ORCADA_ATUAL", FieldType::Float}, {"REALIZADO", FieldType::Float}, {"DEDUCOES", FieldType::Float},
    {"FUNDEB", FieldType::Float}, {"RENUNCIA", FieldType::Float}};

// Joining CODIGO with spaces lets one comparison check both the order and the formatting of every
// output row.
QString codes(const MemTable &t)
{
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << t.text(r, "CODIGO");
    return out.join(QLatin1Char(' '));
}

TEST(RevenueMerge, WalksTheCatalogueAndCopiesTheSumsAsReturned)
{
    // Catalogue walk order; a result code in no catalogue line is not exported,
    // a catalogue line without a result gives no line, a line repeated in the
    // catalogue gives two rows.
    const MemTable cat = catalogue({"1112020000", "1112040000", "1112040000", "1721010000"});
    // The third code matches no catalogue line. QVariant() leaves a sum unset.
    const MemTable res = result(kRevenueResult, {
        {0, "1112020000", 1000.004, 0.0, 0.0, 0.0, 1100.0, 500.123, QVariant(), QVariant(), QVariant()},
        {0, "1112040000", 2000.0, -10.0, -20.0, -30.0, 2000.0, 900.0, -5.5, -6.5, -7.5},
        {0, "9999999999", 1.0, 0.0, 0.0, 0.0, 1.0, 1.0, QVariant(), QVariant(), QVariant()},
    });
    MemTable rec(importFields(Section::Receita));
    int walked = 0;
    // The progress callback's last value is 4, one per catalogue line, including the line with no
    // result. Only 3 rows are produced.
    EXPECT_EQ(mergeInto(merges::RevenueBimester, cat, res, rec, [&](int n) { walked = n; }), 3);
    EXPECT_EQ(walked, 4);
    EXPECT_EQ(codes(rec), QStringLiteral("1.1.12.02.00.00 1.1.12.04.00.00 1.1.12.04.00.00"));

    EXPECT_EQ(rec.text(0, "TIPO"), QStringLiteral("1"));
    EXPECT_EQ(rec.value(0, "VALOR1").toDouble(), 1000.004);   // no rounding
    EXPECT_EQ(rec.value(0, "VALOR3").toDouble(), 500.123);
    EXPECT_FALSE(rec.value(0, "VALOR4").isValid());           // a sum over no rows stays unset
    EXPECT_FALSE(rec.value(0, "VALOR7").isValid());
    EXPECT_EQ(rec.text(0, "CHAVE"), QStringLiteral("#K1"));
    EXPECT_EQ(rec.text(0, "TAG"), QStringLiteral("#L1"));

    // Maps row 1's result columns to fields. ORCADA_INICIAL and ORCADA_ATUAL go to VALOR1 and
    // VALOR2, REALIZADO to VALOR3 and DEDUCOES to VALOR4. RENUNCIA goes to VALOR5 and FUNDEB to
    // VALOR6, against column order. The three other initial sums go to VALOR11 to VALOR13.
    const struct { const char *field; double v; } row1[] = {
        {"VALOR1", 2000.0}, {"VALOR2", 2000.0}, {"VALOR3", 900.0}, {"VALOR4", -5.5}, {"VALOR5", -7.5},
        {"VALOR6", -6.5}, {"VALOR11", -10.0}, {"VALOR12", -20.0}, {"VALOR13", -30.0}};
    for (const auto &c : row1)
        EXPECT_EQ(rec.value(1, c.field).toDouble(), c.v) << c.field;
    EXPECT_EQ(rec.text(2, "TAG"), QStringLiteral("#L3"));
}

TEST(RevenueMerge, FollowingExerciseUpdatesOrAppends)
{
    const MemTable cat = catalogue({"1112020000", "1112040000", "1721010000"});
    MemTable rec(importFields(Section::Receita));
    // The bimester pass runs first, so the following-exercise pass meets one existing row.
    mergeInto(merges::RevenueBimester, cat, result(kRevenueResult, {{0, "1112020000", 10.0, 0.0, 0.0, 0.0, 10.0, 1.0}}), rec, {});

    const MemTable seg = result({{"EMPRESA", FieldType::Integer}, {"CODRE", FieldType::String, 15},
                                 {"ORCADA_INICIAL_ATUAL", FieldType::Float}},
                                {{0, "1112020000", 12.5}, {0, "1721010000", 99.0}, {0, "1112999999", 5.0}});
    // 2 counts the row updated for 1112020000 and the row appended for 1721010000. 1112999999 is
    // on no catalogue line and is dropped.
    EXPECT_EQ(mergeInto(merges::RevenueFollowing, cat, seg, rec, {}), 2);
    ASSERT_EQ(rec.rowCount(), 2);
    EXPECT_EQ(rec.value(0, "VALOR7").toDouble(), 12.5);
    // The update sets only VALOR7, so the bimester VALOR1 survives.
    EXPECT_EQ(rec.value(0, "VALOR1").toDouble(), 10.0);
    EXPECT_EQ(rec.text(1, "CODIGO"), QStringLiteral("1.7.21.01.00.00"));
    EXPECT_EQ(rec.value(1, "VALOR7").toDouble(), 99.0);
    EXPECT_FALSE(rec.value(1, "VALOR1").isValid());
    EXPECT_EQ(rec.text(1, "TIPO"), QStringLiteral("3"));
    EXPECT_EQ(rec.text(1, "TAG"), QStringLiteral("#L3"));
}

TEST(RevenueMerge, FindsOnlyTheRowsTheEntityFilterKeeps)
{
    const MemTable cat = catalogue({"1112020000"});
    MemTable res = result(kRevenueResult, {{1, "1112020000", 10.0}, {2, "1112020000", 20.0}});
    // Only the EMPRESA 2 row passes the filter, so the merge must read 20.0 and not the 10.0 row
    // before it.
    res.setFilter([](const MemTable::Row &r) { return r[0].toInt() == 2; });
    MemTable rec(importFields(Section::Receita));
    EXPECT_EQ(mergeInto(merges::RevenueBimester, cat, res, rec, {}), 1);
    EXPECT_EQ(rec.value(0, "VALOR1").toDouble(), 20.0);
}

const QVector<FieldDef> kExpenseResult = {
    {"EMPRESA", FieldType::Integer}, {"CATEC", FieldType::String, 14}, {"PREV_INICIAL", FieldType::Float},
    {"PREV_ATUAL", FieldType::Float}, {"EMPENHADO", FieldType::Float}, {"LIQUIDADO", FieldType::Float},
    {"PAGO", FieldType::Float}};

TEST(ExpenseMerge, RoundsToCentsAndKeepsNineCharactersInCatec)
{
    // Expense catalogues keep their file order.
    const MemTable cat = catalogue({"3319011000", "3339030000"});
    // Worked rounding to two places: 10.004 gives 10.0, 10.006 gives 10.01 and -2.675 gives -2.67.
    // The missing LIQUIDADO leaves VALOR4 unset.
    const MemTable res = result(kExpenseResult, {{0, "3339030000", 10.004, 10.006, -2.675, QVariant(), 1.0},
                                                 {0, "3319011000", 1.0, 2.0, 3.0, 4.0, 5.0}});
    MemTable des(importFields(Section::Despesa));
    EXPECT_EQ(mergeInto(merges::ExpenseBimester, cat, res, des, {}), 2);
    EXPECT_EQ(codes(des), QStringLiteral("3.3.19.01.10.00 3.3.39.03.00.00"));
    // CATEC keeps the first nine characters of 3339030000.
    EXPECT_EQ(des.text(1, "CATEC"), QStringLiteral("333903000"));
    EXPECT_EQ(des.value(1, "VALOR1").toDouble(), 10.0);
    EXPECT_EQ(des.value(1, "VALOR2").toDouble(), 10.01);
    EXPECT_EQ(des.value(1, "VALOR3").toDouble(), -2.67);
    EXPECT_FALSE(des.value(1, "VALOR4").isValid());
}

TEST(ExpenseMerge, RepeatedCatalogueCodeIsSkippedOnlyWhenItFitsInCatec)
{
    // The table's nine-character CATEC is compared with the whole catalogue code.
    const struct { const char *code; int rows; } cases[] = {{"3319011000", 2}, {"331901100", 1}};
    // 3319011000 is stored as CATEC 331901100, which differs from the repeated code, so the second
    // line is added too (2 rows). 331901100 equals its own CATEC, so the repeat is skipped (1
    // row).
    for (const auto &c : cases) {
        const MemTable cat = catalogue({c.code, c.code});
        const MemTable res = result(kExpenseResult, {{0, c.code, 1.0, 1.0, 1.0, 1.0, 1.0}});
        MemTable des(importFields(Section::Despesa));
        EXPECT_EQ(mergeInto(merges::ExpenseBimester, cat, res, des, {}), c.rows) << c.code;
        EXPECT_EQ(des.rowCount(), c.rows) << c.code;
    }
}

TEST(ExpenseMerge, FollowingExerciseAllocationGoesToValor7)
{
    const MemTable cat = catalogue({"3319011000", "3449052000"});
    MemTable des(importFields(Section::Despesa));
    mergeInto(merges::ExpenseBimester, cat, result(kExpenseResult, {{0, "3319011000", 1.0, 1.0, 1.0, 1.0, 1.0}}), des, {});
    const MemTable seg = result({{"EMPRESA", FieldType::Integer}, {"CATEC", FieldType::String, 14},
                                 {"DOTACAO", FieldType::Float}},
                                {{0, "3319011000", 500.006}, {0, "3449052000", 70.0}});
    // 500.006 updates the existing row's VALOR7 as 500.01. 3449052000 has no row yet, so it is
    // appended with its dotted code, a nine-character CATEC and no bimester sums.
    EXPECT_EQ(mergeInto(merges::ExpenseFollowing, cat, seg, des, {}), 2);
    ASSERT_EQ(des.rowCount(), 2);
    EXPECT_EQ(des.value(0, "VALOR7").toDouble(), 500.01);
    EXPECT_EQ(des.text(1, "CODIGO"), QStringLiteral("3.4.49.05.20.00"));
    EXPECT_EQ(des.text(1, "CATEC"), QStringLiteral("344905200"));
    EXPECT_EQ(des.value(1, "VALOR7").toDouble(), 70.0);
    EXPECT_FALSE(des.value(1, "VALOR1").isValid());
}

TEST(SubFuncMerge, KeepsTheCodeUnformattedAndPutsTheNextYearInValor5)
{
    // Three-digit subfunction codes stay in CODIGO exactly as given, unlike the dotted revenue and
    // expense codes.
    const MemTable cat = catalogue({"301", "302", "305"});
    MemTable sub(importFields(Section::DespesaSub));
    const MemTable res = result({{"EMPRESA", FieldType::Integer}, {"SUBFUNCAO", FieldType::String, 3},
                                 {"PREV_ATUAL", FieldType::Float}, {"EMPENHADO", FieldType::Float},
                                 {"LIQUIDADO", FieldType::Float}, {"PAGO", FieldType::Float}},
                                {{0, "302", 1.004, 2.0, 3.0, 4.0}, {0, "122", 9.0, 9.0, 9.0, 9.0}});
    // Code 122 is not in the catalogue, so only 302 is written. Its PREV_ATUAL of 1.004 goes to
    // VALOR1 as 1.0.
    EXPECT_EQ(mergeInto(merges::SubFuncBimester, cat, res, sub, {}), 1);
    const MemTable seg = result({{"EMPRESA", FieldType::Integer}, {"SUBFUNCAO", FieldType::String, 3},
                                 {"DOTACAO", FieldType::Float}},
                                {{0, "302", 8.0}, {0, "305", 3.333}});
    // DOTACAO goes to VALOR5. 8.0 updates row 302, and 305 is appended with 3.333 rounded to 3.33.
    EXPECT_EQ(mergeInto(merges::SubFuncFollowing, cat, seg, sub, {}), 2);
    ASSERT_EQ(sub.rowCount(), 2);
    EXPECT_EQ(codes(sub), QStringLiteral("302 305"));
    EXPECT_EQ(sub.value(0, "VALOR1").toDouble(), 1.0);
    EXPECT_EQ(sub.value(0, "VALOR5").toDouble(), 8.0);
    EXPECT_EQ(sub.value(1, "VALOR5").toDouble(), 3.33);
    EXPECT_FALSE(sub.value(1, "VALOR1").isValid());
}

} // namespace
