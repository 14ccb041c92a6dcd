#include "generation/value_file.h"

#include "errors/app_error.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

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
    ASSERT_TRUE(writeValueFile(path, "01;a;\r\n"));
    EXPECT_EQ(readAll(path), QByteArray("01;a;\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(ValueFile, FailedWriteLeavesNoFileOfThatName)
{
    QTemporaryDir dir;
    // A 250-character name still fits, but the temporary file beside it cannot be named.
    const QString stale = dir.filePath(QStringLiteral("EXP_17_M") + QString(229, QLatin1Char('9')) + QStringLiteral("_Receita.IMPT"));
    writeBytes(stale, "linhas antigas\r\n");
    ASSERT_TRUE(QFile::exists(stale));
    EXPECT_FALSE(writeValueFile(stale, "01;novo;\r\n"));
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // The name taken by a folder.
    const QString taken = dir.filePath(QStringLiteral("EXP_18_M1_1714130_Despesa.IMPT"));
    ASSERT_TRUE(QDir().mkpath(taken));
    EXPECT_FALSE(writeValueFile(taken, "x;\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    if (geteuid() != 0) {   // permissions do not stop root
        const QString locked = dir.filePath(QStringLiteral("ro"));
        ASSERT_TRUE(QDir().mkpath(locked));
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_FALSE(writeValueFile(locked + QStringLiteral("/EXP_19_M1_x_SubFunc.IMPT"), "x;\r\n"));
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(QDir(locked).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

TEST(ValueFile, MissingFolderIsAnError)
{
    QTemporaryDir dir;
    EXPECT_THROW(writeValueFile(dir.filePath(QStringLiteral("nao/existe/EXP.IMPT")), "x"), GeneralError);
}

} // namespace
