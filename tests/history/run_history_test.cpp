/*
 * Tests the run history and the value-file arithmetic on real folders. Value files are parsed into
 * per-code amounts in cents. A published run is copied into a folder of its own with a summary
 * naming each file's size, SHA-256, line count and total, while a refusal is kept as one text
 * file. Two runs of a period are compared code by code. A table of guards, each on a fresh
 * Scratch, pins single behaviours. A final test cuts a summary at every byte and reads the older
 * summary format.
 */
#include "history/run_comparison.h"
#include "history/history_summary.h"
#include "history/run_history.h"
#include "history/value_file_figures.h"

#include "errors/app_error.h"
#include "files/atomic_file_platform.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <iostream>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <tuple>

namespace {

// The value file every run publishes; Table is the second, non-value file written beside it into
// D.
const QString Revenue = QStringLiteral("EXP_17_M431234_1702130_Receita.IMPT");
const QString Table = QStringLiteral("IMPORTAR_RECEITA_SIOPS_BIM.XML");

// Returns the path so a write can sit inside a file list; the result of open is not checked.
QString write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

// Gives empty bytes when the file cannot be opened, so a missing file compares as empty instead of
// stopping the test.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hex SHA-256 in the form the entries store and the summary prints, compared directly against them
// below.
QString sha(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Built in a lambda because runKind, bimester and year are set after the aggregate's leading
// fields.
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
// Against Before: the first code's V1 rises from 2.500,00 to 2.600,00, the second code's V0 from
// 1.000,00 to 151.000,00, the 1.7.22.99.00.00 line goes, and 1.7.21.33.50.00 appears with -5,00.
const QByteArray After = "0A;1.1.12.02.00.00;V0:[>850.000,00<];V1:[>2.600,00<];#R01;\r\n"
                         "0A;1.7.22.01.01.00;V0:[>151.000,00<];V1:[>0,00<];#R02;\r\n"
                         "0A;1.7.21.33.50.00;V0:[>-5,00<];#R04;\r\n";

// A folder D of its own and the runs published into its history.
struct Scratch {
    // Each Scratch owns a temporary directory, so folders never overlap between cases.
    QString folderD() const { return dir.filePath(QStringLiteral("D")); }
    // The revenue file goes under saida and the table file straight into D; the table's content
    // carries the first 20 bytes of the revenue, so both files change from run to run.
    QStringList files(const QByteArray &revenue)
    {
        QDir().mkpath(folderD());
        QDir().mkpath(dir.filePath(QStringLiteral("saida")));
        return {write(dir.filePath(QStringLiteral("saida/")) + Revenue, revenue),
                write(folderD() + QLatin1Char('/') + Table, "<DATAPACKET/>" + revenue.left(20))};
    }
    // Each call builds a fresh RunHistory on D, so nothing is carried between a publication and a
    // later read.
    HistoryEntry publish(const QByteArray &revenue, const QDateTime &when, int findings = 0)
    {
        return RunHistory(folderD()).recordPublished(Sixth, Ana, files(revenue), findings, when);
    }
    QString summaryPath(const HistoryEntry &e) const
    {
        return RunHistory(folderD()).entryFolder(e.id) + QStringLiteral("/RESUMO.TXT");
    }
    // Finds the entry again by id in a fresh listing, and gives a default entry when it is gone.
    HistoryEntry reread(const HistoryEntry &e) const
    {
        for (const HistoryEntry &kept : RunHistory(folderD()).entries())
            if (kept.id == e.id)
                return kept;
        return {};
    }

    QTemporaryDir dir;
};

// Each TEST_F gets its own Scratch and so its own folder.
class History : public ::testing::Test, protected Scratch {};

} // namespace

TEST(ValueFileFigures, AmountsInCents)
{
    const ValueFileFigures f = ValueFileFigures::read(
        "0A;3.1.90.11.00.00;V0:[>2.700.000,00<];V1:[>-0,05<];;V4:[>0,00<];#D01;\r\n"
        "0A;3.1.90.11.00.00;V0:[>1,10<]:-(Receita Prevista 2017);\r\n"
        "8.8.88.88.88.88.05;\r\n");
    // Three lines are counted, the last one holding no V columns.
    ASSERT_EQ(3, f.lineCount());
    EXPECT_EQ(QStringLiteral("3.1.90.11.00.00"), f.lines[0].code);
    EXPECT_EQ(QStringLiteral("3.1.90.11.00.00 (2)"), f.lines[1].code);   // a repeated code stays apart
    // "2.700.000,00" reads as 270000000 cents: dots group thousands and the comma comes before the
    // cents.
    EXPECT_EQ(270000000, f.lines[0].values.value(QStringLiteral("V0")));
    // The sign is kept: "-0,05" is -5 cents.
    EXPECT_EQ(-5, f.lines[0].values.value(QStringLiteral("V1")));
    // The total adds every column of every line: 270000000 - 5 + 0 (V4) + 110 (the second line's
    // 1,10).
    EXPECT_EQ(270000000 - 5 + 110, f.total);
    EXPECT_EQ(QStringLiteral("1.234.567,89"), formatCents(123456789));
    EXPECT_EQ(QStringLiteral("-0,05"), formatCents(-5));
    // A zero difference carries no sign, while a positive one gets a leading "+".
    EXPECT_EQ(QStringLiteral("0,00"), formatDifference(0));
    EXPECT_EQ(QStringLiteral("+150.000,00"), formatDifference(15000000));
}

TEST_F(History, APublishedRunKeepsItsCopiesAndASummaryThatNamesThem)
{
    // Published with 3 findings at 28 December 2017 09:30, which gives the id 20171228-093000-000
    // checked below.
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
    // Both columns of all three lines in cents: 85000000 + 250000 + 100000 + 0 + 15000000 + 2000 =
    // 100352000, printed in the summary as 1.003.520,00.
    EXPECT_EQ(85000000 + 250000 + 100000 + 15000000 + 2000, e.files[0].total);
    // -1 lines marks the table file, which is not counted as a value file.
    EXPECT_EQ(-1, e.files[1].lines);
    EXPECT_EQ(Before, history.copyOf(e, Revenue));

    // The summary is Windows-1252 text with CR LF line ends, like the value files.
    const QByteArray summary = read(history.entryFolder(e.id) + QStringLiteral("/RESUMO.TXT"));
    EXPECT_TRUE(summary.contains("Usu\xe1rio: ana\r\n"));
    EXPECT_TRUE(summary.contains("Per\xedodo: 6\xba bimestre\r\n"));
    // toLatin1 gives the expected line in the summary's single-byte encoding.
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
    // previous finds the earlier published run of the same period, and the first run has none.
    const std::optional<HistoryEntry> previous = history.previous(second);
    ASSERT_TRUE(previous);
    EXPECT_EQ(first.id, previous->id);
    EXPECT_FALSE(history.previous(first));

    const RunComparison c = compareRuns(history, *previous, second);
    // Only the value file is compared; the table file is left out.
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
    // Before's total is 100352000 cents. After is 85000000 + 260000 + 15100000 - 500 = 100359500,
    // a rise of 7500 cents, which the total line below prints as +75,00.
    EXPECT_EQ(100352000, f.totalBefore);
    EXPECT_EQ(85000000 + 260000 + 15100000 - 500, f.totalAfter);

    const QStringList lines = comparisonLines(c);
    EXPECT_TRUE(lines.contains(QStringLiteral("  1.1.12.02.00.00 V1: 2.500,00 -> 2.600,00 (+100,00)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  apareceu     1.7.21.33.50.00 (-5,00)")));
    // A vanished code shows the sum of its columns: 150.000,00 + 20,00.
    EXPECT_TRUE(lines.contains(QStringLiteral("  desapareceu  1.7.22.99.00.00 (150.020,00)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  total: 1.003.520,00 -> 1.003.595,00 (+75,00)")))
        << qPrintable(lines.join(QLatin1Char('\n')));
}

TEST_F(History, RefusedRunsDamagedCopiesAndUnfinishedEntries)
{
    const HistoryEntry published = publish(Before, QDateTime(QDate(2017, 12, 28), QTime(9, 30)));
    RunHistory history(folderD());
    // The reason spans two lines, and the entry keeps it with the line break turned into one
    // space.
    history.recordFailure(Sixth, Ana, QStringLiteral("Escolha o Bimestre de Referência !\r\nsegunda linha"),
                          QDateTime(QDate(2017, 12, 29), QTime(8, 0)));
    // A recording a killed run left unfinished is no entry.
    QDir().mkpath(history.entryFolder(QStringLiteral(".20171230-080000-000")));

    // Entries come newest first, so the refusal of the 29th is listed before the publication of
    // the 28th.
    QList<HistoryEntry> entries = history.entries();
    ASSERT_EQ(2, entries.size());
    const HistoryEntry &refused = entries.first();
    EXPECT_TRUE(refused.failed());
    EXPECT_TRUE(refused.files.isEmpty());
    EXPECT_EQ(QStringLiteral("Escolha o Bimestre de Referência ! segunda linha"), refused.failure);
    EXPECT_EQ(QStringLiteral("ana"), refused.author.user);
    EXPECT_FALSE(QFileInfo(history.entryFolder(refused.id)).isDir());   // no copies
    // A refusal is a single id.TXT file beside the entry folders, and its text holds exactly one
    // CR LF.
    EXPECT_EQ(1, read(history.entryFolder(refused.id + QStringLiteral(".TXT"))).count("\r\n"));
    // A later run is compared with the published one, past the refusal.
    HistoryEntry later = published;
    // Only the id changes, so previous looks back from 31 December and skips the refusal.
    later.id = QStringLiteral("20171231-120000-000");
    ASSERT_TRUE(history.previous(later));
    EXPECT_EQ(published.id, history.previous(later)->id);

    // A changed copy and a missing copy are named, never hidden.
    write(history.entryFolder(published.id) + QLatin1Char('/') + Revenue, After);
    // Overwriting the value copy and deleting the table copy each give a problem on that file, and
    // the entry stays listed.
    QFile::remove(history.entryFolder(published.id) + QLatin1Char('/') + Table);
    entries = history.entries();
    ASSERT_EQ(2, entries.size());
    const HistoryEntry &damaged = entries.last();
    EXPECT_TRUE(damaged.damaged());
    EXPECT_EQ(QStringLiteral("cópia diferente da publicada (SHA-256 não confere)"), damaged.files[0].problem);
    EXPECT_EQ(QStringLiteral("cópia ausente ou ilegível"), damaged.files[1].problem);
}

namespace {

// Three run times in order, which fix the ids and the order previous follows in the guards and the
// cut-summary test.
const QDateTime First(QDate(2017, 12, 28), QTime(9, 30));
const QDateTime Second(QDate(2018, 1, 5), QTime(16, 2, 7));
const QDateTime Third(QDate(2018, 1, 9), QTime(10, 0));

// A summary as the program wrote it before summaries proved themselves whole.
QByteArray earlierFormat(QByteArray summary)
{
    // Removes the format line and everything from the closing line on, leaving a summary with
    // neither marker.
    summary.replace("Formato do resumo: 2\r\n", "");
    return summary.left(summary.lastIndexOf("Fim do resumo: "));
}

#ifndef _WIN32
// Counts, at each rename of the atomic writer, the renames and the times the
// history listed an entry then.
const QString *g_folderD = nullptr;
// The hook takes a plain function, which cannot capture, so the folder and the counters live in
// globals; g_folderD points at a local that outlives the recording call.
int g_renames = 0;
int g_listedWhileFilling = 0;
int renameAndLook(const char *from, const char *to)
{
    ++g_renames;
    // Listing at each rename shows whether an entry became visible before its last file was in
    // place.
    if (!RunHistory(*g_folderD).entries().isEmpty())
        ++g_listedWhileFilling;
    return std::rename(from, to);
}
#endif

// One behaviour of the history each: the case fails when it breaks.
struct Guard {
    const char *behaviour;
    std::function<void(Scratch &)> check;
};

// Each guard's check gets its own Scratch from the test below, so no guard sees another's files.
const Guard Guards[] = {
    {"a copy changed without changing its size is damaged: only the SHA-256 decides",
     [](Scratch &s) {
         const HistoryEntry e = s.publish(Before, First);
         QByteArray same = Before;
         // Replacing 850 with 950 keeps the byte count, so size alone cannot reveal the change.
         same.replace("850.000,00", "950.000,00");
         ASSERT_EQ(Before.size(), same.size());
         write(RunHistory(s.folderD()).entryFolder(e.id) + QLatin1Char('/') + Revenue, same);
         EXPECT_EQ(QStringLiteral("cópia diferente da publicada (SHA-256 não confere)"),
                   s.reread(e).files.value(0).problem);
         // Nor is it compared as if it were the published file.
         const HistoryEntry later = s.publish(After, Second);
         // Compared against the altered copy, the file gets a problem instead of figures.
         const RunComparison c = compareRuns(RunHistory(s.folderD()), s.reread(e), later);
         EXPECT_EQ(QStringLiteral("cópia diferente da publicada (SHA-256 não confere): arquivo não comparado"),
                   c.files.value(0).problem);
     }},
    {"the entry is filled under a hidden name: no entry is listed before it is whole",
     [](Scratch &s) {
#ifdef _WIN32
         // A skip here would report the whole table skipped.
         std::cout << "row \"filled under a hidden name\" skipped: the writer's renames are replaced on POSIX only\n";
#else
         const QStringList files = s.files(Before);
         const QString folderD = s.folderD();
         g_folderD = &folderD;
         g_renames = g_listedWhileFilling = 0;
         const auto rename = atomic_file_detail::renameCall;
         // The writer's rename hook is swapped, then restored after the call; the catch turns a
         // throw into a failure, so the restore still runs.
         atomic_file_detail::renameCall = renameAndLook;
         try {
             RunHistory(folderD).recordPublished(Sixth, Ana, files, 0, First);
         } catch (...) {
             ADD_FAILURE() << "the entry was not kept";
         }
         atomic_file_detail::renameCall = rename;
         // Three renames: the value copy, the table copy and the summary, and no listing during
         // any of them may show the entry.
         EXPECT_EQ(3, g_renames);   // two copies and the summary
         EXPECT_EQ(0, g_listedWhileFilling);
         EXPECT_EQ(1, RunHistory(folderD).entries().size());
#endif
     }},
    {"an unreadable \"Arquivo:\" line is marked, never dropped (either format)",
     [](Scratch &s) {
         const HistoryEntry e = s.publish(Before, First);
         QByteArray summary = read(s.summaryPath(e));
         // Changes the "; " after "bytes" into ": ", which keeps the length and spoils one Arquivo
         // line.
         summary.replace(summary.indexOf(" bytes; SHA-256 "), 8, " bytes: ");
         // The same damage is tried in the current summary and in the older format without
         // markers.
         for (const QByteArray &text : {summary, earlierFormat(summary)}) {
             write(s.summaryPath(e), text);
             const HistoryEntry kept = s.reread(e);
             EXPECT_TRUE(kept.damage().startsWith(QStringLiteral("linha de arquivo ilegível no resumo: ")))
                 << qPrintable(kept.damage());
         }
     }},
    {"an entry whose summary cannot be read is never the previous run",
     [](Scratch &s) {
         const HistoryEntry first = s.publish(Before, First);
         const HistoryEntry cut = s.publish(Before, Second);
         const HistoryEntry third = s.publish(After, Third);
         // Cut at a line end: the last file's line gone, the rest intact.
         const QByteArray summary = read(s.summaryPath(cut));
         // Cutting just before the last Arquivo line leaves text that ends at a line end yet lacks
         // a file; the third run's previous must skip it and reach the first run.
         write(s.summaryPath(cut), summary.left(summary.lastIndexOf("Arquivo: ")));
         const std::optional<HistoryEntry> previous = RunHistory(s.folderD()).previous(third);
         ASSERT_TRUE(previous);
         EXPECT_EQ(first.id, previous->id);
     }},
    {"a column empty in one run and filled in the other is compared, either way",
     [](Scratch &s) {
         const HistoryEntry empty = s.publish("0A;1.1.12.02.00.00;V0:[>1,00<];#R01;\r\n", First);
         const HistoryEntry filled = s.publish("0A;1.1.12.02.00.00;V0:[>1,00<];V1:[>7,00<];#R01;\r\n", Second);
         // "V1:[><]" holds nothing and counts as 0, like the missing V1 of the first run, so
         // filled then emptied gives 700 to 0.
         const HistoryEntry emptyAgain = s.publish("0A;1.1.12.02.00.00;V0:[>1,00<];V1:[><];#R01;\r\n", Third);
         const RunHistory history(s.folderD());
         for (const auto &[older, newer, before, after] :
              {std::tuple{empty, filled, 0, 700}, std::tuple{filled, emptyAgain, 700, 0}}) {
             const RunComparison c = compareRuns(history, older, newer);
             ASSERT_EQ(1, c.files.size());
             ASSERT_EQ(1, c.files[0].changes.size()) << qPrintable(comparisonLines(c).join(QLatin1Char('\n')));
             EXPECT_EQ(QStringLiteral("V1"), c.files[0].changes[0].column);
             EXPECT_EQ(before, c.files[0].changes[0].before);
             EXPECT_EQ(after, c.files[0].changes[0].after);
         }
     }},
    {"\"1,5\" is 150 cents, and an amount that is no amount is refused, never read as another",
     [](Scratch &s) {
         // A comma with one or two decimals is accepted, and dots, where present, must group three
         // digits. Three decimals, a dot as decimal sign, a short group and a bare final comma are
         // refused.
         const struct {
             const char *text;
             std::optional<qint64> cents;   // none: refused
         } amounts[] = {{"1,5", 150},       {"-0,5", -50},       {"1.234,5", 123450}, {"1234,56", 123456},
                        {"1,555", std::nullopt}, {"1.5", std::nullopt}, {"1.5,00", std::nullopt}, {"1,", std::nullopt}};
         for (const auto &a : amounts) {
             const ValueFileFigures f = ValueFileFigures::read(QByteArray("0A;1.1;V0:[>") + a.text + "<];#R01;\r\n");
             if (a.cents) {
                 // The default of -999 makes a missing V0 fail instead of matching a 0.
                 EXPECT_EQ(*a.cents, f.lines.value(0).values.value(QStringLiteral("V0"), -999)) << a.text;
                 EXPECT_TRUE(f.unreadable.isEmpty()) << a.text;
             } else {
                 EXPECT_FALSE(f.lines.value(0).values.contains(QStringLiteral("V0"))) << a.text;
                 // A refused amount is left out of the line's values and listed as code, column
                 // and the text as written.
                 EXPECT_EQ(QStringList{QStringLiteral("1.1 V0: ") + QLatin1String(a.text)}, f.unreadable);
             }
         }
         // A copy holding one is not compared.
         const HistoryEntry good = s.publish(Before, First);
         // Three decimals in one copy keep the whole file from being compared, and the comparison
         // does not count as unchanged.
         const HistoryEntry odd = s.publish("0A;1.1.12.02.00.00;V0:[>850.000,001<];#R01;\r\n", Second);
         const RunComparison c = compareRuns(RunHistory(s.folderD()), good, odd);
         ASSERT_EQ(1, c.files.size());
         EXPECT_TRUE(c.files[0].problem.startsWith(QStringLiteral("valor ilegível na cópia"))) << qPrintable(c.files[0].problem);
         EXPECT_FALSE(c.unchanged());
         // Nor is a summary's total that is no amount read as one.
         QByteArray summary = read(s.summaryPath(good));
         // A four-digit group makes the summary's total unreadable, so its Arquivo line is marked.
         summary.replace("total 1.003.520,00", "total 1.0035.20,00");
         write(s.summaryPath(good), summary);
         EXPECT_TRUE(s.reread(good).damage().startsWith(QStringLiteral("linha de arquivo ilegível no resumo: ")))
             << qPrintable(s.reread(good).damage());
     }},
    {"an entry that cannot be completed is removed at once",
     [](Scratch &s) {
         // A listed file that does not exist makes recording throw GeneralError.
         const QStringList files = s.files(Before) << s.dir.filePath(QStringLiteral("saida/sumiu.IMPT"));
         RunHistory history(s.folderD());
         EXPECT_THROW(history.recordPublished(Sixth, Ana, files, 0, First), GeneralError);
         EXPECT_EQ(QStringList(), history.unfinished());
         // Nothing, hidden entries included, is left in the history root.
         EXPECT_EQ(QStringList(), QDir(history.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
     }},
    {"a hidden entry a killed run left is named, then removed; entries stay",
     [](Scratch &s) {
         const HistoryEntry kept = s.publish(Before, First);
         RunHistory history(s.folderD());
         // A dot-prefixed entry folder with a copy inside, like one a killed run leaves.
         const QString left = QStringLiteral(".20180105-160207-000");
         QDir().mkpath(history.entryFolder(left));
         write(history.entryFolder(left) + QLatin1Char('/') + Revenue, Before);
         EXPECT_EQ(QStringList{left}, history.unfinished());
         history.removeUnfinished();
         EXPECT_EQ(QStringList(), history.unfinished());
         EXPECT_FALSE(QFileInfo::exists(history.entryFolder(left)));
         ASSERT_EQ(1, history.entries().size());
         // Removing the unfinished one leaves the published entry listed and undamaged.
         EXPECT_FALSE(history.entries().first().damaged());
     }},
};

} // namespace

TEST(HistoryGuards, EachBehaviourHoldsOnItsOwnFolder)
{
    for (const Guard &g : Guards) {
        // SCOPED_TRACE prints the behaviour with any failure inside its check.
        SCOPED_TRACE(g.behaviour);
        Scratch s;
        g.check(s);
    }
}

// A summary cut at any byte is marked, never read as a smaller run; one
// written before summaries proved themselves whole is read as it was.
TEST_F(History, ASummaryCutAtAnyByteIsDamaged)
{
    const HistoryEntry e = publish(Before, First, 2);
    const QByteArray whole = read(summaryPath(e));
    EXPECT_TRUE(whole.endsWith("Fim do resumo: 2 arquivo(s)\r\n")) << whole.constData();
    // Every proper prefix, from empty to one byte short, must read as damaged; only the text with
    // its closing line is whole.
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        // readSummary parses the bytes directly, without reading the entry's folder.
        const HistoryEntry kept = history_summary::readSummary(e.id, whole.left(cut));
        ASSERT_TRUE(kept.damaged()) << "cut at byte " << cut << " of " << whole.size() << ": "
                                    << whole.left(cut).right(40).constData();
    }
    write(summaryPath(e), whole);
    EXPECT_FALSE(reread(e).damaged()) << qPrintable(reread(e).damage());

    // The older format has neither the format line nor the closing line, yet it reads undamaged,
    // with both files, the findings and the period intact.
    write(summaryPath(e), earlierFormat(whole));
    const HistoryEntry earlier = reread(e);
    EXPECT_FALSE(earlier.damaged()) << qPrintable(earlier.damage());
    EXPECT_EQ(2, earlier.files.size());
    EXPECT_EQ(2, earlier.findings);
    EXPECT_EQ(QStringLiteral("6º bimestre"), earlier.run.period);
}
