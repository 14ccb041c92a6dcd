/*
 * Checks the shared text, date, rounding and version helpers against fixed input and output pairs.
 * The rounding table lives in one helper so that it can run twice: once under the default C
 * locale, and once under a comma-decimal locale found by trying names in turn. Together these show
 * that Arredonda's result does not depend on the machine's decimal separator.
 */
#include "db/shared_ops.h"
#include "errors/app_error.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <clocale>

TEST(SharedOps, SomenteNumerosKeepsOnlyDigits)
{
    EXPECT_EQ(SomenteNumeros(QStringLiteral("2.1.3b")), QStringLiteral("213"));
    // The adjacent literals join into one eleven-digit string, "43123450001". The dots, dash and
    // slash are dropped.
    EXPECT_EQ(SomenteNumeros(QStringLiteral("43.123-45/0001")), QStringLiteral("4312345" "0001"));
    // Input with no digits gives an empty string, not null or "0".
    EXPECT_EQ(SomenteNumeros(QStringLiteral("abc")), QString());
    // Other scripts' digits are not "0".."9".
    EXPECT_EQ(SomenteNumeros(QStringLiteral("1\u0663\uFF152")), QStringLiteral("12"));
}

// Pads on the left up to the width. A value already as long as the width, or longer, comes back
// whole.
TEST(SharedOps, ZerosEsquerdaPadsButNeverCuts)
{
    EXPECT_EQ(ZerosEsquerda(QStringLiteral("7"), 2), QStringLiteral("07"));
    EXPECT_EQ(ZerosEsquerda(QStringLiteral("123"), 2), QStringLiteral("123"));
    EXPECT_EQ(ZerosEsquerda(QStringLiteral("12"), 2), QStringLiteral("12"));
    // An empty input becomes all zeros at the given width.
    EXPECT_EQ(ZerosEsquerda(QString(), 3), QStringLiteral("000"));
}

// Codes are split into groups of 1, 1, 2, 2, 2 and 2 characters with a dot between each. A short
// code leaves later groups empty but keeps every dot, so "1" gives "1.....".
TEST(SharedOps, FormataCodigoGroupsTenCharacters)
{
    const struct {
        const char *code, *expected;
    } cases[] = {
        {"4110000000", "4.1.10.00.00.00"},
        {"1721010", "1.7.21.01.0."},
        {"17210", "1.7.21.0.."},
        {"1", "1....."},
        {"", "....."},
        {"331901100012", "3.3.19.01.10.00"},   // only the first ten characters
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormataCodigo(QString::fromLatin1(c.code)), QString::fromLatin1(c.expected)) << c.code;
}

TEST(SharedOps, UltimoDiaMes)
{
    EXPECT_EQ(UltimoDiaMes(2, 2016), 29);
    EXPECT_EQ(UltimoDiaMes(2, 2017), 28);
    // 1900 is divisible by 100 but not by 400, so February has 28 days; 2000 is divisible by 400,
    // so it has 29.
    EXPECT_EQ(UltimoDiaMes(2, 1900), 28);
    EXPECT_EQ(UltimoDiaMes(2, 2000), 29);
    EXPECT_EQ(UltimoDiaMes(12, 2017), 31);
    EXPECT_EQ(UltimoDiaMes(4, 2017), 30);
    // A month out of range throws instead of returning a day count.
    EXPECT_THROW(UltimoDiaMes(13, 2017), ConversionError);
}

namespace {

// Compares with exact double equality, so Arredonda must produce the very double the literal
// denotes. Halves round away from zero, as -2.5 to -3 and -0.125 to -0.13 show.
void expectRoundingCases()
{
    const struct {
        int decimals;
        double value, expected;
    } cases[] = {
        {2, 10.004, 10.00},
        {2, 10.006, 10.01},
        {2, 10.005, 10.01},     // 18 digits: 10.0050000000000001
        {2, 1.005, 1.00},       // 18 digits: 1.00499999999999989, not a half
        {2, 2.675, 2.67},       // 18 digits: 2.67499999999999982
        {2, -10.006, -10.01},
        {2, -1.005, -1.00},
        {2, -0.125, -0.13},
        {2, 0.125, 0.13},
        {2, 0.004, 0.0},
        {2, 0.005, 0.01},
        {0, 2.5, 3.0},
        {0, -2.5, -3.0},
        {0, 0.4, 0.0},
        {3, 1234.5675, 1234.568},
        {2, 1e12 + 0.005, 1000000000000.01},
        {2, 123456789012.345, 123456789012.35},
        {2, 1e20, 1e20},
        {2, 99.995, 100.0},
        {4, 0.1 + 0.2, 0.3},
        {2, 0.0, 0.0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Arredonda(c.decimals, c.value), c.expected) << c.decimals << " " << c.value;
}

} // namespace

TEST(SharedOps, ArredondaRoundsTheEighteenDigitText)
{
    expectRoundingCases();
}

TEST(SharedOps, ArredondaIgnoresTheMachineLocale)
{
    // Linux names, then the C library's names on Windows.
    const char *locales[] = {"pt_BR.UTF-8", "pt_BR.utf8", "de_DE.UTF-8", "fr_FR.UTF-8", "Portuguese_Brazil.1252", "pt-BR"};
    // Stays null when the C library accepts none of the names.
    const char *chosen = nullptr;
    for (const char *l : locales)
        if (std::setlocale(LC_ALL, l)) {
            chosen = l;
            break;
        }
    if (!chosen)
        GTEST_SKIP() << "no comma-decimal locale installed";
    expectRoundingCases();
    // Puts the C locale back for later tests. EXPECT failures do not return early, so this reset
    // runs even when a case fails.
    std::setlocale(LC_ALL, "C");
}

TEST(SharedOps, VersaoProgramaHasFourNumbers)
{
    // Splits on dots. An empty part, as in "1..2.3", fails toInt and so fails the test.
    const QStringList parts = VersaoPrograma().split(QLatin1Char('.'));
    ASSERT_EQ(parts.size(), 4);
    for (const QString &p : parts) {
        bool ok = false;
        p.toInt(&ok);
        EXPECT_TRUE(ok) << p.toStdString();
    }
}
