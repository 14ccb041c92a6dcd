/*
 * Checks how `valueLines` turns the rows of a `MemTable`, laid out by `importFields(section)`,
 * into semicolon-separated value-file lines. Each line holds a TIPO padded to two digits, the
 * code, numbered V fields written in Brazilian number format inside "[>" and "<]", then CHAVE and
 * TAG. Each layout function takes a sixth-bimester flag that adds one V field. `encodeValueFile`
 * is checked for its bytes and line ends.
 */
#include "generation/output/import_tables.h"
#include "generation/output/value_file_lines.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

// A table of the section's layout with one row of the given values by field name.
MemTable tableWith(Section section, const QVector<QPair<QString, QVariant>> &values)
{
    // The table has the section's import fields. The row starts with one empty value per field,
    // and `requireField` turns each name into its column.
    MemTable t(importFields(section));
    MemTable::Row row(t.fieldCount());
    for (const auto &[name, v] : values)
        row[t.requireField(name)] = v;
    t.appendRow(row);
    return t;
}

// Three positions are empty with no V label, so V3, V10 and V17 never appear. Fields not set print
// as "0,00", and 1234567.5 prints as "1.234.567,50", with dots for thousands and a comma for
// decimals.
const QString kRevenueLine2 = QStringLiteral(
    "01;1.1.12.02.00.00;V0:[>1.234.567,50<];V1:[>11,00<];V2:[>12,00<];;V4:[>0,00<];V5:[>13,00<];V6:[>0,00<];"
    "V7:[>2,00<];V8:[>-4,00<];V9:[>0,00<];;V11:[>0,00<];V12:[>6,00<];V13:[>0,00<];V14:[>3,00<];V15:[>-4,00<];"
    "V16:[>0,00<];;V18:[>0,00<];V19:[>6,00<];V20:[>0,00<];#R1;#L9;");

MemTable revenueRow(const QVariant &tipo)
{
    // VALOR7 (7.25) is shown only by the sixth-bimester layout.
    return tableWith(Section::Receita, {{"TIPO", tipo}, {"CODIGO", "1.1.12.02.00.00"}, {"VALOR1", 1234567.5},
                                        {"VALOR2", 2.0}, {"VALOR3", 3.0}, {"VALOR4", -4.0}, {"VALOR6", 6.0},
                                        {"VALOR7", 7.25}, {"VALOR11", 11.0}, {"VALOR12", 12.0},
                                        {"VALOR13", 13.0}, {"CHAVE", "#R1"}, {"TAG", "#L9"}});
}

TEST(ValueFileLines, RevenueLineHasTwentyFiveFieldsAndTwentySixInTheSixthBimester)
{
    const MemTable t = revenueRow("1");
    const QStringList bimester = valueLines(t, receitaLayout(false));
    ASSERT_EQ(bimester.size(), 1);
    EXPECT_EQ(bimester[0], kRevenueLine2);
    EXPECT_EQ(bimester[0].count(QLatin1Char(';')), 25);

    const QStringList sixth = valueLines(t, receitaLayout(true));
    ASSERT_EQ(sixth.size(), 1);
    QString expected = kRevenueLine2;
    // The sixth bimester inserts V21 after V20, taken from VALOR7: 7.25 gives "7,25" and one more
    // separator, 26 instead of 25.
    expected.replace(QStringLiteral("V20:[>0,00<];"), QStringLiteral("V20:[>0,00<];V21:[>7,25<];"));
    EXPECT_EQ(sixth[0], expected);
    EXPECT_EQ(sixth[0].count(QLatin1Char(';')), 26);
}

TEST(ValueFileLines, TipoIsPaddedToTwoButNeverCut)
{
    // "1" becomes "01"; an empty string and a null value both give "00"; "123" keeps its three
    // digits.
    const struct { QVariant tipo; const char *field; } cases[] = {
        {QStringLiteral("1"), "01;"}, {QString(), "00;"}, {QVariant(), "00;"}, {QStringLiteral("123"), "123;"},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(valueLines(revenueRow(c.tipo), receitaLayout(false))[0].startsWith(QLatin1String(c.field))) << c.field;
}

TEST(ValueFileLines, ExpenseFileClosesWithTheTwoFixedLinesOnlyWhenItHasRows)
{
    // An empty table gives no lines at all, not even the two fixed closing ones.
    EXPECT_EQ(valueLines(MemTable(importFields(Section::Despesa)), despesaLayout(false)), QStringList());
    EXPECT_EQ(valueLines(MemTable(importFields(Section::Despesa)), despesaLayout(true)), QStringList());

    const MemTable t = tableWith(Section::Despesa, {{"TIPO", "3"}, {"CODIGO", "3.3.19.01.10.00"}, {"CATEC", "331901100"},
                                                    {"VALOR1", 100.0}, {"VALOR2", 110.5}, {"VALOR3", 50.0},
                                                    {"VALOR4", 40.0}, {"VALOR5", 30.0}, {"VALOR7", 120.0},
                                                    {"CHAVE", "#D1"}, {"TAG", "#L20"}});
    // VALOR1 to VALOR5 become V0 to V4 (110.5 gives "110,50"), and V5 is zero because VALOR6 is
    // unset. The CATEC column does not appear in the line. The two type-18 lines that follow are
    // constant, with zero values and their own tags.
    EXPECT_EQ(valueLines(t, despesaLayout(false)),
              QStringList({QStringLiteral("03;3.3.19.01.10.00;V0:[>100,00<];V1:[>110,50<];V2:[>50,00<];V3:[>40,00<];"
                                          "V4:[>30,00<];V5:[>0,00<];#D1;#L20;"),
                           QStringLiteral("18;8.8.88.88.88.88.05;V0:[>0,00<];V1:[>0,00<];V2:[>0,00<];V3:[>0,00<];"
                                          "V4:[>0,00<];V5:[>0,00<];#L317;#C7;"),
                           QStringLiteral("18;8.8.88.88.88.88.06;V0:[>0,00<];V1:[>0,00<];V2:[>0,00<];V3:[>0,00<];"
                                          "V4:[>0,00<];V5:[>0,00<];#L318;#C7;")}));
    // The sixth bimester adds V6, taken from VALOR7 (120 gives "120,00"), and a zero V6 on both
    // fixed lines.
    EXPECT_EQ(valueLines(t, despesaLayout(true)),
              QStringList({QStringLiteral("03;3.3.19.01.10.00;V0:[>100,00<];V1:[>110,50<];V2:[>50,00<];V3:[>40,00<];"
                                          "V4:[>30,00<];V5:[>0,00<];V6:[>120,00<];#D1;#L20;"),
                           QStringLiteral("18;8.8.88.88.88.88.05;V0:[>0,00<];V1:[>0,00<];V2:[>0,00<];V3:[>0,00<];"
                                          "V4:[>0,00<];V5:[>0,00<];V6:[>0,00<];#L317;#C7;"),
                           QStringLiteral("18;8.8.88.88.88.88.06;V0:[>0,00<];V1:[>0,00<];V2:[>0,00<];V3:[>0,00<];"
                                          "V4:[>0,00<];V5:[>0,00<];V6:[>0,00<];#L318;#C7;")}));
}

TEST(ValueFileLines, SubfunctionAddsV4InTheSixthBimester)
{
    // VALOR1 goes to V0 and VALOR4 to V3; VALOR5 appears as V4 only in the sixth bimester.
    const MemTable t = tableWith(Section::DespesaSub, {{"TIPO", "2"}, {"CODIGO", "301"}, {"VALOR1", 10.0},
                                                       {"VALOR4", 4.0}, {"VALOR5", 5.0}, {"CHAVE", "#S"},
                                                       {"TAG", "#L1"}});
    EXPECT_EQ(valueLines(t, subFuncLayout(false)),
              QStringList(QStringLiteral("02;301;V0:[>10,00<];V1:[>0,00<];V2:[>0,00<];V3:[>4,00<];#S;#L1;")));
    EXPECT_EQ(valueLines(t, subFuncLayout(true)),
              QStringList(QStringLiteral("02;301;V0:[>10,00<];V1:[>0,00<];V2:[>0,00<];V3:[>4,00<];V4:[>5,00<];#S;#L1;")));
}

TEST(ValueFileLines, FileIsWindows1252WithCrLf)
{
    // Every line, the last included, ends in CR LF, and "ú" becomes the single Windows-1252 byte
    // 0xFA. An empty list gives no bytes at all.
    EXPECT_EQ(encodeValueFile({QStringLiteral("01;Saúde;"), QStringLiteral("02;x;")}),
              QByteArray("01;Sa\xFA" "de;\r\n02;x;\r\n"));
    EXPECT_EQ(encodeValueFile({}), QByteArray());
}

} // namespace
