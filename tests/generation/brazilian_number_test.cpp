/*
 * Checks formatValorBR against fixed texts. It writes a dot between thousands groups, a comma
 * before two decimals and never a negative zero. The tests cover doubles, an unset QVariant, and
 * text that stays the same when the Qt and C locales change.
 */
#include "generation/output/brazilian_number.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>

namespace {

struct Case {
    double value;
    const char *text;
};

// Each pair is an input double and its exact expected text. The cases cover sign, zero, halves
// decided by the double's stored value, and carries that add a thousands group.
const Case kCases[] = {
    {1234567.5, "1.234.567,50"},
    {-12.3, "-12,30"},
    {0.0, "0,00"},
    {-0.0, "0,00"},
    {-0.004, "0,00"},           // rounds to zero: never "-0,00"
    {0.005, "0,01"},            // 0.005000000000000000104 rounds up
    {1.005, "1,00"},            // stored as 1.00499999999999989...
    {0.125, "0,13"},            // exact half: away from zero
    {-0.125, "-0,13"},
    {2.675, "2,67"},            // stored below the half
    {999.995, "1.000,00"},      // carry into a new thousands group
    {999999.999, "1.000.000,00"},
    {100.0, "100,00"},
    {1000.0, "1.000,00"},
    {0.1, "0,10"},
    {12345678901234.56, "12.345.678.901.234,56"},
    {1e20, "100.000.000.000.000.000.000,00"},
};

TEST(BrazilianNumber, FormatsAsTheCollectorReadsThem)
{
    for (const Case &c : kCases)
        EXPECT_EQ(formatValorBR(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(BrazilianNumber, UnsetIsZero)
{
    // An invalid QVariant formats as zero, the same text as 0.0.
    EXPECT_EQ(formatValorBR(QVariant()), QStringLiteral("0,00"));
    EXPECT_EQ(formatValorBR(QVariant(1234.56)), QStringLiteral("1.234,56"));
}

TEST(BrazilianNumber, SameTextWhateverTheMachineLocale)
{
    // The default QLocale is saved here and restored at the end. The C locale is reset to "C", not
    // to whatever it was before the test.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    std::setlocale(LC_ALL, "C.UTF-8");
    const QString english = formatValorBR(1234567.5);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");   // when installed
    const QString german = formatValorBR(1234567.5);
    QLocale::setDefault(before);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(english, QStringLiteral("1.234.567,50"));
    EXPECT_EQ(german, QStringLiteral("1.234.567,50"));
}

} // namespace
