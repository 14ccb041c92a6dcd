/*
 * Checks the bimester value type and the value-file helpers. It covers each of the six bimesters'
 * label, file code and period end, plus the unchosen and out-of-range states. It also checks how
 * the file suffix and full path are built from folder, section, municipality, bimester code and
 * version, and how a typed folder gains a final separator. The last cases check that writing a
 * value file replaces an earlier one without leaving a second file beside it, and which
 * municipality codes are accepted.
 */
#include "generation/output/value_file.h"
#include "db/bimester.h"

#include "file_bytes.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// What a bimester is, from the list's item to the file names' code and the
// period's last day (February of a leap year included).
TEST(Bimester, EachOfTheSixCarriesItsLabelCodeAndPeriod)
{
    // Each row pairs a 1-based number with its expected texts and the period's last day in a
    // common year (2017) and a leap year (2016); only the first row differs between the two years,
    // 28 against 29 February.
    const struct {
        int number;
        const char *label;
        const char *code;
        QDate end2017;
        QDate end2016;
    } cases[] = {
        {1, "1º Bimestre (Janeiro -  Fevereiro)", "_1712", {2017, 2, 28}, {2016, 2, 29}},
        {2, "2º Bimestre (Março - Abril)", "_1714", {2017, 4, 30}, {2016, 4, 30}},
        {3, "3º Bimestre (Maio - Junho)", "_1701", {2017, 6, 30}, {2016, 6, 30}},
        {4, "4º Bimestre (Julho - Agosto)", "_1718", {2017, 8, 31}, {2016, 8, 31}},
        {5, "5º Bimestre (Setembro - Outubro)", "_1720", {2017, 10, 31}, {2016, 10, 31}},
        {6, "6º Bimestre (Novembro - Dezembro)", "_1702", {2017, 12, 31}, {2016, 12, 31}},
    };
    for (const auto &c : cases) {
        const Bimester b = Bimester::fromNumber(c.number);
        // fromIndex is 0-based, so number 1 must equal index 0 for the two constructors to agree
        // on every bimester.
        EXPECT_EQ(Bimester::fromIndex(c.number - 1), b);
        EXPECT_EQ(b.label(), QString::fromUtf8(c.label));
        // labels() is read by index(), so the list's order and each value's own label must stay in
        // step.
        EXPECT_EQ(Bimester::labels().at(b.index()), b.label());
        EXPECT_EQ(b.fileCode(), QLatin1String(c.code));
        EXPECT_EQ(b.periodEnd(2017), c.end2017);
        EXPECT_EQ(b.periodEnd(2016), c.end2016);
        EXPECT_EQ(b.period(), QStringLiteral("%1º bimestre").arg(c.number));
        EXPECT_EQ(b.isSixth(), c.number == 6);
        // Every numbered bimester counts as chosen and none as past the sixth.
        EXPECT_TRUE(b.isChosen() && !b.isPastSixth());
    }
    // Exactly six labels: the unchosen and past-sixth states have no entry of their own.
    EXPECT_EQ(Bimester::labels().size(), 6);

    // Nothing chosen and past the sixth are held for the run to refuse, with
    // no code, label or period of their own.
    for (const Bimester &b : {Bimester(), Bimester::fromIndex(-1), Bimester::fromIndex(6)}) {
        EXPECT_FALSE(b.isSixth());
        // The default value behaves like indices -1 and 6 here: an empty code and label and an
        // invalid date, whatever the year.
        EXPECT_TRUE(b.fileCode().isEmpty() && b.label().isEmpty() && !b.periodEnd(2017).isValid());
    }
    EXPECT_FALSE(Bimester::fromIndex(-1).isChosen());
    EXPECT_EQ(Bimester().period(), QStringLiteral("bimestre não escolhido"));
    // Index 6 counts as past the sixth, while index -1 is checked only as unchosen.
    EXPECT_TRUE(Bimester::fromIndex(6).isPastSixth());
}

TEST(ValueFile, NamesCarryFolderMunicipalityBimesterAndVersion)
{
    // The suffix is the bimester code, then the version's digits with the dots removed, then a
    // closing underscore: "1.3.0" gives "130", and "2.1.3b" drops the letter to give "213".
    EXPECT_EQ(valueFileSuffix(QStringLiteral("_1712"), QStringLiteral("1.3.0")), QStringLiteral("_1712130_"));
    EXPECT_EQ(valueFileSuffix(QStringLiteral("_1714"), QStringLiteral("2.1.3b")), QStringLiteral("_1714213_"));

    const QString suffix = valueFileSuffix(Bimester::fromNumber(2).fileCode(), QStringLiteral("1.3.0"));
    // The path is folder, "EXP_", the section's number, "_M", municipality, suffix, section name
    // and ".IMPT"; Receita is 17, Despesa 18, and DespesaSub 19 with the name SubFunc.
    EXPECT_EQ(valueFilePath(Section::Receita, QStringLiteral("C:\\SIOPS\\"), QStringLiteral("123456"), suffix),
              QStringLiteral("C:\\SIOPS\\EXP_17_M123456_1714130_Receita.IMPT"));
    // The municipality is inserted as given, spaces included; checking it is the separate job of
    // validMunicipalityCode below.
    EXPECT_EQ(valueFilePath(Section::Despesa, QStringLiteral("/s/"), QStringLiteral(" 12 "), suffix),
              QStringLiteral("/s/EXP_18_M 12 _1714130_Despesa.IMPT"));
    EXPECT_EQ(valueFilePath(Section::DespesaSub, QStringLiteral("/s/"), QStringLiteral("9"), suffix),
              QStringLiteral("/s/EXP_19_M9_1714130_SubFunc.IMPT"));
}

TEST(ValueFile, FolderWithoutFinalSeparatorGetsOne)
{
    const QString sep = QDir::separator();
    // A folder already ending in '/' or '\' is kept as typed, and any other gets the platform
    // separator; an empty folder stays empty rather than becoming a bare separator.
    const struct { const char *typed; QString used; } cases[] = {
        {"/srv/siops", QStringLiteral("/srv/siops") + sep},
        {"/srv/siops/", QStringLiteral("/srv/siops/")},
        {"C:\\SIOPS\\", QStringLiteral("C:\\SIOPS\\")},
        {"C:\\SIOPS", QStringLiteral("C:\\SIOPS") + sep},
        {"", QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(valueFileFolder(QString::fromUtf8(c.typed)), c.used) << c.typed;
}

TEST(ValueFile, ReplacesAnEarlierFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("EXP_17_M1_1714130_Receita.IMPT"));
    // A larger earlier file of 1000 bytes comes first, so a write that only overwrote the start
    // would leave stray bytes behind.
    writeBytes(path, QByteArray(1000, 'x'));
    writeValueFile(path, "01;a;\r\n");
    EXPECT_EQ(readAll(path), QByteArray("01;a;\r\n"));
    // Hidden files are counted too, so a temporary or backup file left beside the target would
    // fail this.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(ValueFile, MunicipalityCodeIsSixOrSevenDigits)
{
    // Only six or seven ASCII digits pass; a space at either end, a dot, a path fragment and
    // full-width digits are all refused.
    const struct { const char *typed; bool valid; } cases[] = {
        {"431234", true}, {"4312345", true}, {"43123", false}, {"43123456", false}, {"../x", false},
        {"abc12", false}, {" 431234", false}, {"431234 ", false}, {"43.123", false}, {"４３１２３４", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(validMunicipalityCode(QString::fromUtf8(c.typed)), c.valid) << c.typed;
}

} // namespace
