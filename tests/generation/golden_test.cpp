/*
 * Checks that a bimonthly generation run on the fixture municipality reproduces hand-computed
 * golden files. Each case in kCases runs BimonthlyRun twice on the shared installation, each time
 * with its own recorder. The produced .IMPT files are then compared byte for byte with the case's
 * golden folder, and the IMPORTAR_ tables field by field and row by row. Each recorder's messages,
 * findings, per-entry captions, line counts and states, and progress counters are checked last.
 */
#include "run_fixture.h"

#include "db/data_packet.h"

#include <QDir>

namespace {

// Root of the golden folders, set at build time; each case's folder field names a subfolder.
const QString kGolden = QStringLiteral(SIOPS_GOLDEN_DIR);

// Field list and rows equal, value by value (numbers as numbers).
void expectSameTable(const QString &expectedPath, const QString &actualPath)
{
    // Tags every failure below with the file name, so mismatches from different tables can be told
    // apart.
    SCOPED_TRACE(qPrintable(QFileInfo(actualPath).fileName()));
    const MemTable expected = loadDataPacket(expectedPath);
    const MemTable actual = loadDataPacket(actualPath);
    // ASSERT stops here on a count mismatch, so the indexed loops never read past the actual
    // table's fields; the row check below does the same for rows.
    ASSERT_EQ(actual.fieldCount(), expected.fieldCount());
    for (int f = 0; f < expected.fieldCount(); ++f) {
        EXPECT_EQ(actual.fields()[f].name, expected.fields()[f].name);
        // The type is cast to int so a mismatch prints as a number.
        EXPECT_EQ(int(actual.fields()[f].type), int(expected.fields()[f].type)) << qPrintable(expected.fields()[f].name);
        EXPECT_EQ(actual.fields()[f].width, expected.fields()[f].width) << qPrintable(expected.fields()[f].name);
    }
    ASSERT_EQ(actual.rowCount(), expected.rowCount());
    for (int r = 0; r < expected.rowCount(); ++r)
        for (int f = 0; f < expected.fieldCount(); ++f)
            EXPECT_EQ(actual.value(r, f), expected.value(r, f))
                << "row " << r << " " << qPrintable(expected.fields()[f].name);
}

struct GoldenCase {
    const char *folder;
    // Zero-based: the bimestre2 folder uses 1 and bimestre6 uses 5.
    int bimesterIndex;
    const char *entity;
    // Matched by index against the recorder's statuses, so the order must be the order in which
    // the run reports entries.
    QVector<QPair<QString, int>> entries;   // caption, lines
};

const QString kRec = QStringLiteral("Receita da Administração Direta - ");
const QString kDes = QStringLiteral("Despesas da Administração Direta - ");

const GoldenCase kCases[] = {
    {"bimestre2", 1, "",
     {{kRec + "Bimestral - Exercicio 2017", 11},
      {kDes + "Bimestral - Exercicio 2017", 6},
      {"Despeas da Administração Direta - Por SubFunção - Bimestral - Exercicio 2017", 4}}},
    {"bimestre6", 5, "",
     {{kRec + "Bimestral - Exercicio 2017", 11},
      {kRec + "Exercicio 2018", 12},
      {kDes + "Bimestral - Exercicio 2017", 6},
      {kDes + "Exercicio 2018", 7},
      {"Despeas da Administração Direta - Por SubFunção - Bimestral - Exercicio 2017", 4},
      {kDes + "Por SubFunção - Exercicio 2018", 5}}},
    {"bimestre6_entidade2", 5, " 2 ",
     {{kRec + "Bimestral - Exercicio 2017", 3},
      {kRec + "Exercicio 2018", 4},
      {kDes + "Bimestral - Exercicio 2017", 6},
      {kDes + "Exercicio 2018", 7},
      {"Despeas da Administração Direta - Por SubFunção - Bimestral - Exercicio 2017", 3},
      {kDes + "Por SubFunção - Exercicio 2018", 4}}},
};

class GoldenFiles : public SharedInstallationTest, public ::testing::WithParamInterface<GoldenCase> {};

// The files of the fixture municipality, worked out by hand from its data.
// Run twice with the same run object: the second run replaces every file and
// duplicates no line.
TEST_P(GoldenFiles, MatchTheHandComputedFiles)
{
    const GoldenCase &c = GetParam();
    const QDir golden(kGolden + QLatin1Char('/') + QLatin1String(c.folder));
    ASSERT_TRUE(golden.exists()) << qPrintable(golden.path());

    // Separate recorders keep each run's reports apart, so the second run must report exactly what
    // the first did.
    RunRecorder first;
    RunRecorder second;
    {
        BimonthlyRun run(*inst().dm, first);
        // If the first run fails, the test stops before the second run.
        ASSERT_EQ(run.run(params(c.bimesterIndex, QLatin1String(c.entity))), RunOutcome::Success);
        BimonthlyRun again(*inst().dm, second);
        ASSERT_EQ(again.run(params(c.bimesterIndex, QLatin1String(c.entity))), RunOutcome::Success);
    }
    // Sorted by name and compared as a list, so a missing, extra or renamed output file fails the
    // test.
    const QStringList valueFiles = golden.entryList({QStringLiteral("*.IMPT")}, QDir::Files, QDir::Name);
    EXPECT_EQ(inst().valueFiles(), valueFiles);
    for (const QString &f : valueFiles)
        EXPECT_EQ(fileBytes(inst().output + f), fileBytes(golden.filePath(f))) << qPrintable(f);
    const QStringList tables = golden.entryList({QStringLiteral("IMPORTAR_*")}, QDir::Files, QDir::Name);
    EXPECT_EQ(inst().importFiles(), tables);
    for (const QString &f : tables)
        expectSameTable(golden.filePath(f), inst().folderD() + f);

    // Both runs must report the same line counts, which shows that the second run added no lines.
    for (const RunRecorder *user : {&first, &second}) {
        expectFinalStep(*user);
        EXPECT_EQ(user->messageTexts(), QStringList(successText(*user)));
        EXPECT_FALSE(user->findings.isEmpty()) << "the fixture leaves accounts out: the count line is checked";
        ASSERT_EQ(user->statuses.size(), c.entries.size());
        for (int i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(user->statuses[i].caption, c.entries[i].first);
            EXPECT_EQ(user->statuses[i].lines, c.entries[i].second) << qPrintable(c.entries[i].first);
            EXPECT_EQ(user->statuses[i].state, EntryState::Generated);
        }
        EXPECT_EQ(user->maxTotalPos, 3);
        // Three waits are expected: count checks, revenue and expenses.
        EXPECT_EQ(user->waitShown, 3);   // count checks, revenue, expenses
    }
}

// The folder name becomes the test-name suffix, for example bimestre6_entidade2.
INSTANTIATE_TEST_SUITE_P(FixtureMunicipality, GoldenFiles, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.folder); });

} // namespace
