#include "history/run_comparison.h"
#include "history/run_history.h"
#include "history/value_file_figures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString Revenue = QStringLiteral("EXP_17_M431234_1702130_Receita.IMPT");
const QString Table = QStringLiteral("IMPORTAR_RECEITA_SIOPS_BIM.XML");

QString write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString sha(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

const RunDescription Sixth = [] {
    RunDescription run{QStringLiteral("bimestral"), QStringLiteral("6º bimestre"), QStringLiteral("431234"),
                       QString(), QStringLiteral("1.3.0"), QStringLiteral("/srv/siops")};
    run.runKind = RunKind::Bimonthly;
    run.bimester = Bimester::fromNumber(6);
    run.year = 2017;
    return run;
}();
const RunAuthor Ana{QStringLiteral("ana"), QStringLiteral("PREFEITURA-01"), QStringLiteral("8.17.1.0")};

// Two runs of the sixth bimester, the second after a correction.
const QByteArray Before = "0A;1.1.12.02.00.00;V0:[>850.000,00<];V1:[>2.500,00<];#R01;\r\n"
                          "0A;1.7.22.01.01.00;V0:[>1.000,00<];V1:[>0,00<];#R02;\r\n"
                          "0A;1.7.22.99.00.00;V0:[>150.000,00<];V1:[>20,00<];#R03;\r\n";
const QByteArray After = "0A;1.1.12.02.00.00;V0:[>850.000,00<];V1:[>2.600,00<];#R01;\r\n"
                         "0A;1.7.22.01.01.00;V0:[>151.000,00<];V1:[>0,00<];#R02;\r\n"
                         "0A;1.7.21.33.50.00;V0:[>-5,00<];#R04;\r\n";

class History : public ::testing::Test {
protected:
    QString folderD() const { return dir.filePath(QStringLiteral("D")); }
    HistoryEntry publish(const QByteArray &revenue, const QDateTime &when, int findings = 0)
    {
        QDir().mkpath(folderD());
        QDir().mkpath(dir.filePath(QStringLiteral("saida")));
        const QStringList files{write(dir.filePath(QStringLiteral("saida/")) + Revenue, revenue),
                                write(folderD() + QLatin1Char('/') + Table, "<DATAPACKET/>" + revenue.left(20))};
        return RunHistory(folderD()).recordPublished(Sixth, Ana, files, findings, when);
    }

    QTemporaryDir dir;
};

} // namespace

TEST(ValueFileFigures, AmountsInCents)
{
    const ValueFileFigures f = ValueFileFigures::read(
        "0A;3.1.90.11.00.00;V0:[>2.700.000,00<];V1:[>-0,05<];;V4:[>0,00<];#D01;\r\n"
        "0A;3.1.90.11.00.00;V0:[>1,10<]:-(Receita Prevista 2017);\r\n"
        "8.8.88.88.88.88.05;\r\n");
    ASSERT_EQ(3, f.lineCount());
    EXPECT_EQ(QStringLiteral("3.1.90.11.00.00"), f.lines[0].code);
    EXPECT_EQ(QStringLiteral("3.1.90.11.00.00 (2)"), f.lines[1].code);   // a repeated code stays apart
    EXPECT_EQ(270000000, f.lines[0].values.value(QStringLiteral("V0")));
    EXPECT_EQ(-5, f.lines[0].values.value(QStringLiteral("V1")));
    EXPECT_EQ(270000000 - 5 + 110, f.total);
    EXPECT_EQ(QStringLiteral("1.234.567,89"), formatCents(123456789));
    EXPECT_EQ(QStringLiteral("-0,05"), formatCents(-5));
    EXPECT_EQ(QStringLiteral("0,00"), formatDifference(0));
    EXPECT_EQ(QStringLiteral("+150.000,00"), formatDifference(15000000));
}

TEST_F(History, APublishedRunKeepsItsCopiesAndASummaryThatNamesThem)
{
    const HistoryEntry kept = publish(Before, QDateTime(QDate(2017, 12, 28), QTime(9, 30)), 3);
    const RunHistory history(folderD());
    const QList<HistoryEntry> entries = history.entries();
    ASSERT_EQ(1, entries.size());
    const HistoryEntry &e = entries.first();
    EXPECT_EQ(kept.id, e.id);
    EXPECT_EQ(QStringLiteral("20171228-093000-000"), e.id);
    EXPECT_FALSE(e.damaged()) << qPrintable(e.damage());
    EXPECT_EQ(QStringLiteral("ana"), e.author.user);
    EXPECT_EQ(QStringLiteral("6º bimestre"), e.run.period);
    EXPECT_EQ(3, e.findings);
    ASSERT_EQ(2, e.files.size());
    // Size, SHA-256, lines and total of what was published; copies byte for byte.
    EXPECT_EQ(Revenue, e.files[0].name);
    EXPECT_EQ(sha(Before), e.files[0].sha256);
    EXPECT_EQ(Before.size(), e.files[0].size);
    EXPECT_EQ(3, e.files[0].lines);
    EXPECT_EQ(85000000 + 250000 + 100000 + 15000000 + 2000, e.files[0].total);
    EXPECT_EQ(-1, e.files[1].lines);
    EXPECT_EQ(Before, history.copyOf(e, Revenue));

    // The summary is Windows-1252 text with CR LF line ends, like the value files.
    const QByteArray summary = read(history.entryFolder(e.id) + QStringLiteral("/RESUMO.TXT"));
    EXPECT_TRUE(summary.contains("Usu\xe1rio: ana\r\n"));
    EXPECT_TRUE(summary.contains("Per\xedodo: 6\xba bimestre\r\n"));
    EXPECT_TRUE(summary.contains(QStringLiteral("Arquivo: %1; %2 bytes; SHA-256 %3; 3 linhas; total 1.003.520,00\r\n")
                                     .arg(Revenue)
                                     .arg(Before.size())
                                     .arg(sha(Before))
                                     .toLatin1()));
}

TEST_F(History, TwoRunsOfAPeriodAreComparedCodeByCode)
{
    const HistoryEntry first = publish(Before, QDateTime(QDate(2017, 12, 28), QTime(9, 30)));
    const HistoryEntry second = publish(After, QDateTime(QDate(2018, 1, 5), QTime(16, 2, 7)));
    const RunHistory history(folderD());
    const std::optional<HistoryEntry> previous = history.previous(second);
    ASSERT_TRUE(previous);
    EXPECT_EQ(first.id, previous->id);
    EXPECT_FALSE(history.previous(first));

    const RunComparison c = compareRuns(history, *previous, second);
    ASSERT_EQ(1, c.files.size());   // value files only
    const FileComparison &f = c.files.first();
    EXPECT_EQ(Revenue, f.file);
    EXPECT_EQ(QStringList{QStringLiteral("1.7.21.33.50.00")}, f.appeared);
    EXPECT_EQ(QStringList{QStringLiteral("1.7.22.99.00.00")}, f.disappeared);
    ASSERT_EQ(2, f.changes.size());
    EXPECT_EQ(QStringLiteral("1.1.12.02.00.00"), f.changes[0].code);
    EXPECT_EQ(QStringLiteral("V1"), f.changes[0].column);
    EXPECT_EQ(250000, f.changes[0].before);
    EXPECT_EQ(260000, f.changes[0].after);
    EXPECT_EQ(QStringLiteral("1.7.22.01.01.00"), f.changes[1].code);
    EXPECT_EQ(QStringLiteral("V0"), f.changes[1].column);
    EXPECT_EQ(15100000 - 100000, f.changes[1].after - f.changes[1].before);
    EXPECT_EQ(100352000, f.totalBefore);
    EXPECT_EQ(85000000 + 260000 + 15100000 - 500, f.totalAfter);

    const QStringList lines = comparisonLines(c);
    EXPECT_TRUE(lines.contains(QStringLiteral("  1.1.12.02.00.00 V1: 2.500,00 -> 2.600,00 (+100,00)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  apareceu     1.7.21.33.50.00 (-5,00)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  desapareceu  1.7.22.99.00.00 (150.020,00)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  total: 1.003.520,00 -> 1.003.595,00 (+75,00)")))
        << qPrintable(lines.join(QLatin1Char('\n')));
}

TEST_F(History, RefusedRunsDamagedCopiesAndUnfinishedEntries)
{
    const HistoryEntry published = publish(Before, QDateTime(QDate(2017, 12, 28), QTime(9, 30)));
    RunHistory history(folderD());
    history.recordFailure(Sixth, Ana, QStringLiteral("Escolha o Bimestre de Referência !\r\nsegunda linha"),
                          QDateTime(QDate(2017, 12, 29), QTime(8, 0)));
    // A recording a killed run left unfinished is no entry.
    QDir().mkpath(history.entryFolder(QStringLiteral(".20171230-080000-000")));

    QList<HistoryEntry> entries = history.entries();
    ASSERT_EQ(2, entries.size());
    const HistoryEntry &refused = entries.first();
    EXPECT_TRUE(refused.failed());
    EXPECT_TRUE(refused.files.isEmpty());
    EXPECT_EQ(QStringLiteral("Escolha o Bimestre de Referência ! segunda linha"), refused.failure);
    EXPECT_EQ(QStringLiteral("ana"), refused.author.user);
    EXPECT_FALSE(QFileInfo(history.entryFolder(refused.id)).isDir());   // no copies
    EXPECT_EQ(1, read(history.entryFolder(refused.id + QStringLiteral(".TXT"))).count("\r\n"));
    // A later run is compared with the published one, past the refusal.
    HistoryEntry later = published;
    later.id = QStringLiteral("20171231-120000-000");
    ASSERT_TRUE(history.previous(later));
    EXPECT_EQ(published.id, history.previous(later)->id);

    // A changed copy and a missing copy are named, never hidden.
    write(history.entryFolder(published.id) + QLatin1Char('/') + Revenue, After);
    QFile::remove(history.entryFolder(published.id) + QLatin1Char('/') + Table);
    entries = history.entries();
    ASSERT_EQ(2, entries.size());
    const HistoryEntry &damaged = entries.last();
    EXPECT_TRUE(damaged.damaged());
    EXPECT_EQ(QStringLiteral("cópia diferente da publicada (SHA-256 não confere)"), damaged.files[0].problem);
    EXPECT_EQ(QStringLiteral("cópia ausente ou ilegível"), damaged.files[1].problem);
}
