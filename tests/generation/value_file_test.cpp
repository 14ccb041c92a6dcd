#include "generation/output/value_file.h"

#include "file_bytes.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(ValueFile, NamesCarryFolderMunicipalityBimesterAndVersion)
{
    const char *const codes[] = {"_1712", "_1714", "_1701", "_1718", "_1720", "_1702"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(valueFileSuffix(i, QStringLiteral("1.3.0")), QLatin1String(codes[i]) + QStringLiteral("130_"));
    EXPECT_EQ(valueFileSuffix(1, QStringLiteral("2.1.3b")), QStringLiteral("_1714213_"));

    const QString suffix = valueFileSuffix(1, QStringLiteral("1.3.0"));
    EXPECT_EQ(valueFilePath(Section::Receita, QStringLiteral("C:\\SIOPS\\"), QStringLiteral("123456"), suffix),
              QStringLiteral("C:\\SIOPS\\EXP_17_M123456_1714130_Receita.IMPT"));
    EXPECT_EQ(valueFilePath(Section::Despesa, QStringLiteral("/s/"), QStringLiteral(" 12 "), suffix),
              QStringLiteral("/s/EXP_18_M 12 _1714130_Despesa.IMPT"));
    EXPECT_EQ(valueFilePath(Section::DespesaSub, QStringLiteral("/s/"), QStringLiteral("9"), suffix),
              QStringLiteral("/s/EXP_19_M9_1714130_SubFunc.IMPT"));
}

TEST(ValueFile, FolderWithoutFinalSeparatorGetsOne)
{
    const QString sep = QDir::separator();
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
    writeBytes(path, QByteArray(1000, 'x'));
    writeValueFile(path, "01;a;\r\n");
    EXPECT_EQ(readAll(path), QByteArray("01;a;\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(ValueFile, MunicipalityCodeIsSixOrSevenDigits)
{
    const struct { const char *typed; bool valid; } cases[] = {
        {"431234", true}, {"4312345", true}, {"43123", false}, {"43123456", false}, {"../x", false},
        {"abc12", false}, {" 431234", false}, {"431234 ", false}, {"43.123", false}, {"４３１２３４", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(validMunicipalityCode(QString::fromUtf8(c.typed)), c.valid) << c.typed;
}

} // namespace
