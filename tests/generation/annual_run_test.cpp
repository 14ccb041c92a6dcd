// The annual run on fixture installations: the files against the ones worked
// out by hand (golden/annual_worksheet.py), the runs that stop part-way, the
// suffix by year, and R1 against its per-code form (reference_statements.h).

#include "reference_statements.h"
#include "run_fixture.h"

#include "db/data_packet.h"
#include "generation/run/annual_run.h"
#include "generation/statements/annual_statements.h"
#include "generation/output/value_file.h"

#include <QDate>
#include <QDir>

namespace {

// Folder of the hand-worked expected outputs, taken from the SIOPS_GOLDEN_DIR definition. Each
// golden case names a subfolder of it.
const QString kGolden = QStringLiteral(SIOPS_GOLDEN_DIR);
// In PartialRuns an expected message equal to this text is swapped for successText(user) before
// comparing, so the case table can name success without knowing its final wording.
const QString kSuccess = QStringLiteral("Arquivos Gerados Com Sucesso!");
// Caption prefixes of the status entries. MatchTheHandComputedFiles completes each one with 2017
// or 2018.
const QString kRec = QStringLiteral("Receita da Administração Direta - Exercicio ");
const QString kDes = QStringLiteral("Despeas da Administração Direta - Exercicio ");
const QString kSub = QStringLiteral("Despeas da Administração Direta - Por SubFunção - Exercicio ");

// Fixed municipality and version, with the output folder given by the caller. An empty entity
// means the consolidated run, and revenue and expenses keep their defaults unless a case turns
// them off.
AnnualParams annualParams(const QString &folder, const QString &entity = {})
{
    AnnualParams p;
    p.entity = entity;
    p.municipality = QStringLiteral("431234");
    p.version = QStringLiteral("1.4.0");
    p.folder = folder;
    return p;
}

// Field list and rows equal, value by value (numbers as numbers).
void expectSameTable(const QString &expectedPath, const QString &actualPath)
{
    // Names the produced file in every failure below.
    SCOPED_TRACE(qPrintable(QFileInfo(actualPath).fileName()));
    const MemTable expected = loadDataPacket(expectedPath);
    const MemTable actual = loadDataPacket(actualPath);
    // Asserted so that the field loop cannot index past the produced table's fields.
    ASSERT_EQ(actual.fieldCount(), expected.fieldCount());
    for (int f = 0; f < expected.fieldCount(); ++f)
        EXPECT_EQ(actual.fields()[f].name, expected.fields()[f].name);
    // Asserted so that the value loop stays inside both tables' rows.
    ASSERT_EQ(actual.rowCount(), expected.rowCount());
    for (int r = 0; r < expected.rowCount(); ++r)
        for (int f = 0; f < expected.fieldCount(); ++f)
            EXPECT_EQ(actual.value(r, f), expected.value(r, f))
                << "row " << r << " " << qPrintable(expected.fields()[f].name);
}

// The golden folder's value files byte for byte (only those, nothing more in
// the output) and its import tables by content.
void expectGoldenFiles(const QString &folder, const Installation &inst, const QStringList &only = {})
{
    // The subfolder of the golden folder for this case, e.g. "anual" or "anual_entidade1".
    const QDir golden(kGolden + QLatin1Char('/') + folder);
    ASSERT_TRUE(golden.exists()) << qPrintable(golden.path());
    // Value files match *.IMPT and import tables match IMPORTAR_*, both sorted by name, so the
    // comparisons with the installation's lists are order-sensitive.
    QStringList valueFiles = golden.entryList({QStringLiteral("*.IMPT")}, QDir::Files, QDir::Name);
    QStringList tables = golden.entryList({QStringLiteral("IMPORTAR_*")}, QDir::Files, QDir::Name);
    // When fragments are given, only files whose names contain one of them are kept. For example,
    // {"Despesa_", "SubFuncao", "DESPESA"} keeps the expense files and drops the revenue ones.
    if (!only.isEmpty()) {
        auto keep = [&](const QString &f) { return std::any_of(only.begin(), only.end(), [&](const QString &o) { return f.contains(o); }); };
        valueFiles.erase(std::remove_if(valueFiles.begin(), valueFiles.end(), [&](const QString &f) { return !keep(f); }),
                         valueFiles.end());
        tables.erase(std::remove_if(tables.begin(), tables.end(), [&](const QString &f) { return !keep(f); }),
                     tables.end());
    }
    // Equal lists mean the output holds neither a missing nor an extra value file.
    EXPECT_EQ(inst.valueFiles(), valueFiles);
    for (const QString &f : valueFiles)
        EXPECT_EQ(fileBytes(inst.output + f), fileBytes(golden.filePath(f))) << qPrintable(f);
    // Import tables are looked for under folderD(), not the output folder.
    EXPECT_EQ(inst.importFiles(), tables);
    for (const QString &f : tables)
        expectSameTable(golden.filePath(f), inst.folderD() + f);
}

// lines holds the expected line count of each of the six status entries, in the order of the
// captions list below.
struct GoldenCase {
    const char *folder;
    const char *entity;
    QVector<int> lines;   // per status entry, in order
};

class AnnualGolden : public SharedInstallationTest, public ::testing::WithParamInterface<GoldenCase> {};

// Consolidated and one entity. Among the rows: codes budgeted only in the
// following exercise (1721334000, 3390400000, subfunction 303: only the
// following exercise's value), the UNION rows of the budget deductions, a code
// R1 returns twice (9717210105: the first row in the result's order counts),
// E1's EXTRA = 'N' against S1's NOT EXTRA = 'S' (ficha 111, EXTRA 'E', in the
// subfunction but not in the element). Run twice: nothing is duplicated.
TEST_P(AnnualGolden, MatchTheHandComputedFiles)
{
    const GoldenCase &c = GetParam();
    // One recorder per run, so each run's messages and statuses are checked on their own.
    RunRecorder first, second;
    {
        AnnualRun run(*inst().dm, first);
        ASSERT_EQ(run.run(annualParams(inst().output, QLatin1String(c.entity))), RunOutcome::Success);
        AnnualRun again(*inst().dm, second);
        ASSERT_EQ(again.run(annualParams(inst().output, QLatin1String(c.entity))), RunOutcome::Success);
    }
    expectGoldenFiles(QLatin1String(c.folder), inst());

    // Order of the status entries: revenue, expenses, then by subfunction, each for 2017 and then
    // 2018.
    const QStringList captions{kRec + "2017", kRec + "2018", kDes + "2017", kDes + "2018", kSub + "2017", kSub + "2018"};
    for (const RunRecorder *user : {&first, &second}) {
        expectFinalStep(*user);
        EXPECT_EQ(user->messageTexts(), QStringList(successText(*user)));
        // Asserted so that statuses[i] and c.lines[i] stay in range below.
        ASSERT_EQ(user->statuses.size(), 6);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(user->statuses[i].caption, captions[i]);
            EXPECT_EQ(user->statuses[i].lines, c.lines[i]) << qPrintable(captions[i]);
            EXPECT_EQ(user->statuses[i].state, EntryState::Generated);
        }
        // Six entries in the overall progress, and the position reaches all six.
        EXPECT_EQ(user->totalMax, 6);
        EXPECT_EQ(user->maxTotalPos, 6);
        EXPECT_EQ(user->waitShown, 2);   // the two count checks only
    }
    // The run stores its version under VERSAO_ANUAL, leaves VERSAO empty, and writes the entity
    // (empty for consolidated) under EMPRESA.
    EXPECT_EQ(ini("VERSAO_ANUAL"), QStringLiteral("1.4.0"));
    EXPECT_EQ(ini("VERSAO"), QString());
    EXPECT_EQ(ini("EMPRESA"), QLatin1String(c.entity));
}

// The consolidated case and entity 1. The entity case expects 16 revenue lines in both years and a
// single line in each expense entry.
const GoldenCase kGoldenCases[] = {
    {"anual", "", {18, 19, 6, 7, 4, 5}},
    {"anual_entidade1", "1", {16, 16, 1, 1, 1, 1}},
};

// The folder name becomes the test name suffix.
INSTANTIATE_TEST_SUITE_P(FixtureMunicipality, AnnualGolden, ::testing::ValuesIn(kGoldenCases),
                         [](const auto &info) { return std::string(info.param.folder); });

class AnnualRunTest : public SharedInstallationTest {};

// Runs that stop or produce less: what is left behind and what was said.
TEST_F(AnnualRunTest, PartialRuns)
{
    // MissingSubfunctionCatalogue renames this catalogue away, and it is renamed back after every
    // case.
    const QString subCatalogue = inst().catalogueFolder() + QStringLiteral("SIOPS_DESPESA_SUB_2016.XML");
    struct Case {
        const char *name;
        std::function<void(AnnualParams &)> arrange;
        RunOutcome outcome;
        QStringList messages;
        QStringList goldenFiles;   // of golden/anual; empty: no value file and no table
        bool parameterFile;
    } cases[] = {
        {"OnlyExpenses", [](AnnualParams &p) { p.revenue = false; }, RunOutcome::Success, {kSuccess},
         {"Despesa_", "SubFuncao", "DESPESA"}, true},
        {"NothingMarked", [](AnnualParams &p) { p.revenue = p.expenses = false; }, RunOutcome::Success, {kSuccess},
         {}, true},
        {"MissingSubfunctionCatalogue",
         [&](AnnualParams &p) {
             p.revenue = false;
             QFile::rename(subCatalogue, subCatalogue + ".fora");
         },
         RunOutcome::CatalogueMissing, {RunSkeleton::catalogueMissingText() + QStringLiteral("\r\n\r\n") + kNothingReplaced},
         {}, true},
        {"BlankMunicipality", [](AnnualParams &p) { p.municipality = QStringLiteral("  "); }, RunOutcome::Refused,
         {QStringLiteral("Informe o Código do Municípo, Antes de Gerar o Arquivo!")}, {}, false},
        {"VersionWithoutDigits", [](AnnualParams &p) { p.version = QStringLiteral("v.x"); }, RunOutcome::Refused,
         {QStringLiteral("Informe o Número da Versão do Coletor do SIOPS, Antes de Gerar o Arquivo!")}, {}, false},
        {"EntityNotANumber", [](AnnualParams &p) { p.entity = QStringLiteral("1 OR 1=1"); }, RunOutcome::Refused,
         {QStringLiteral("O Código da Entidade deve ser um número inteiro!")}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case shares this one test, so SetUp() is called again to give each case a fresh
        // installation state.
        SetUp();
        AnnualParams p = annualParams(inst().output);
        // arrange may change both the parameters and the files on disk before the run.
        c.arrange(p);
        RunRecorder user;
        {
            AnnualRun run(*inst().dm, user);
            EXPECT_EQ(run.run(p), c.outcome);
        }
        // Runs after every case. When nothing was renamed there is no ".fora" file, and
        // QFile::rename does nothing.
        QFile::rename(subCatalogue + ".fora", subCatalogue);
        expectFinalStep(user);
        // kSuccess in the expected list is swapped for this run's success text.
        QStringList expected = c.messages;
        for (QString &m : expected)
            if (m == kSuccess)
                m = successText(user);
        EXPECT_EQ(user.messageTexts(), expected);
        // No golden fragments means the run left neither value files nor import tables.
        if (c.goldenFiles.isEmpty()) {
            EXPECT_EQ(inst().valueFiles(), QStringList());
            EXPECT_EQ(inst().importFiles(), QStringList());
        } else {
            expectGoldenFiles(QStringLiteral("anual"), inst(), c.goldenFiles);
        }
        // The parameter file appears even when nothing is marked or the catalogue is missing. Only
        // the refused runs (blank municipality, version without digits, non-numeric entity) leave
        // it absent.
        EXPECT_EQ(QFile::exists(inst().parameterFile()), c.parameterFile);
    }
}

// Without the following exercise's database the run stops at R2: nothing is
// replaced; the message names the database.
TEST(AnnualRunAlone, StopsWhereTheFollowingExerciseIsMissing)
{
    // This installation has no following exercise's database. The run ends with SilentStop yet
    // still posts one message.
    Installation alone(FixtureOptions{}, false);
    RunRecorder user;
    AnnualRun run(*alone.dm, user);
    EXPECT_EQ(run.run(annualParams(alone.output)), RunOutcome::SilentStop);
    expectFinalStep(user);
    ASSERT_EQ(user.messages.size(), 1);
    // The message names the missing database path with native separators.
    EXPECT_TRUE(user.messages[0].text.contains(QDir::toNativeSeparators(alone.dm->followingDatabase())));
    EXPECT_EQ(alone.importFiles(), QStringList());
    EXPECT_EQ(alone.valueFiles(), QStringList());
    // The single note of what was not published is kNothingReplaced.
    EXPECT_EQ(user.notPublished, QStringList(kNothingReplaced));
}

// 2010 to 2013 share one suffix, while 2014 and 2015 each have their own. From 2016 on the suffix
// is empty.
TEST(AnnualValueFiles, SuffixAndNamesByYear)
{
    const struct {
        int year;
        const char *suffix;
    } cases[] = {{2010, "_1202210_"}, {2013, "_1202210_"}, {2014, "_1302210_"}, {2015, "_1502210_"},
                 {2016, ""}, {2017, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(annualValueFileSuffix(c.year, QStringLiteral("2.1.0")), QLatin1String(c.suffix)) << c.year;
    // The suffix sits between the municipality and the section name. For 2015 the name is
    // "EXP_03_M123456" + "_1502210_" + "Receita_Adm_Direta.IMPT".
    EXPECT_EQ(annualValueFilePath(Section::Receita, QStringLiteral("C:\\SIOPS\\"), QStringLiteral("123456"),
                                  annualValueFileSuffix(2015, QStringLiteral("2.1.0"))),
              QStringLiteral("C:\\SIOPS\\EXP_03_M123456_1502210_Receita_Adm_Direta.IMPT"));
    // With an empty suffix the section name follows the municipality directly: "M123456SubFuncao".
    EXPECT_EQ(annualValueFilePath(Section::DespesaSub, QStringLiteral("C:\\SIOPS\\"), QStringLiteral("123456"), {}),
              QStringLiteral("C:\\SIOPS\\EXP_05_M123456SubFuncao_Adm_Direta.IMPT"));
}

// R1 as the program runs it against its per-code form, both forms, on the
// documented data and on data where one ficha has two budget deductions with
// the same code, a code spreads over several fichas, and entries lie on the
// year's edges.
TEST(AnnualRevenueEquivalence, SameRowsAndValuesAsThePerCodeForm)
{
    // Two databases: the plain fixture, and one at scale 2 with the deduction cases added by the
    // statements below.
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.fdb"));
    createAccountingDatabase(plain, 2017);
    const QString cases = dir.filePath(QStringLiteral("cases.fdb"));
    FixtureOptions options;
    options.scale = 2;
    options.deductionCases = true;
    createAccountingDatabase(cases, 2017, options);
    {
        FbConnection db;
        ConnectionParams cp;
        cp.database = cases;
        cp.user = QStringLiteral("KDTZOPA8");
        db.open(cp);
        // Fichas 5 and 7 both deduct into code 9517210102, while ficha 9 has a code of its own.
        // Four entries deduct ficha 5: 01.01.2017 and 31.12.2017 fall inside the year, while
        // 01.01.2018 and 31.12.2016 fall just outside it.
        for (const char *sql : {
                 "INSERT INTO RECORC_DEDUCOES (FICHA, CODRE_REF, CODRE, VALOR, CONTA_SIOPS) VALUES "
                 "(5, '9510.1721.01.99', '1721.01.02', -10.00, '9517210102')",
                 "INSERT INTO RECORC_DEDUCOES (FICHA, CODRE_REF, CODRE, VALOR, CONTA_SIOPS) VALUES "
                 "(7, '9510.1721.01.98', '1722.01.01', -20.00, '9517210102')",
                 "INSERT INTO RECORC_DEDUCOES (FICHA, CODRE_REF, CODRE, VALOR, CONTA_SIOPS) VALUES "
                 "(9, '9510.1721.33.10', '1721.33.10', -30.00, '9999999998')",
                 "INSERT INTO RECEIT (ID, FICHA, FICHADEDUZ, DTLAN, VAREC) VALUES (900001, 20, 5, '01.01.2017', -1.11)",
                 "INSERT INTO RECEIT (ID, FICHA, FICHADEDUZ, DTLAN, VAREC) VALUES (900002, 20, 5, '31.12.2017', -2.22)",
                 "INSERT INTO RECEIT (ID, FICHA, FICHADEDUZ, DTLAN, VAREC) VALUES (900003, 20, 5, '01.01.2018', -4.44)",
                 "INSERT INTO RECEIT (ID, FICHA, FICHADEDUZ, DTLAN, VAREC) VALUES (900004, 20, 5, '31.12.2016', -8.88)",
             })
            db.execute(QLatin1String(sql));
        db.close();
    }
    // Each database is queried consolidated (entity 0, no EMPRESA parameter) and for entities 1
    // and 2.
    for (const QString &database : {plain, cases}) {
        FbConnection db;
        ConnectionParams cp;
        cp.database = database;
        cp.user = QStringLiteral("KDTZOPA8");
        db.open(cp);
        for (int entity : {0, 1, 2}) {
            SCOPED_TRACE(qPrintable(QStringLiteral("%1, entidade %2").arg(QFileInfo(database).fileName()).arg(entity)));
            SqlParams params{{"DATAINI", QDate(2017, 1, 1)}, {"DATAFIM", QDate(2017, 12, 31)}};
            // EMPRESA is added only when the statements are built with the entity filter, so the
            // parameters match their placeholders.
            if (entity)
                params.append({QStringLiteral("EMPRESA"), entity});
            const MemTable expected = db.query(referenceAnnualRevenueCurrentStatement(entity != 0), params);
            // The program's statement and the reference statement run with the same parameters on
            // the same connection.
            const MemTable actual = db.query(annualRevenueCurrentStatement(entity != 0), params);
            ASSERT_EQ(actual.fieldCount(), expected.fieldCount());
            for (int f = 0; f < expected.fieldCount(); ++f) {
                EXPECT_EQ(actual.fields()[f].name, expected.fields()[f].name);
                // Field types are compared as ints, which needs no equality operator for the
                // type's enum.
                EXPECT_EQ(int(actual.fields()[f].type), int(expected.fields()[f].type));
            }
            ASSERT_EQ(actual.rowCount(), expected.rowCount());
            for (int r = 0; r < expected.rowCount(); ++r)
                for (int f = 0; f < expected.fieldCount(); ++f)
                    EXPECT_EQ(actual.value(r, f), expected.value(r, f)) << "row " << r << " field " << f;
            // The extra check runs only on the deduction-case database, consolidated.
            if (database == cases && entity == 0) {
                // The doubled budget row of ficha 5 does not double its entries.
                const MemTable once = db.query(
                    QStringLiteral("SELECT SUM(VAREC) * -1 AS S FROM RECEIT WHERE FICHADEDUZ IN (5, 7)"
                                   " AND DTLAN BETWEEN '01.01.2017' AND '31.12.2017'"));
                bool found = false;
                for (int r = 0; r < actual.rowCount(); ++r)
                    if (actual.value(r, QStringLiteral("CODRE")) == QVariant(QStringLiteral("9517210102"))) {
                        // If the doubled budget row multiplied the entries, this value would be
                        // twice the sum.
                        EXPECT_EQ(actual.value(r, QStringLiteral("REALIZADO_ANTERIOR")), once.value(0, 0));
                        found = true;
                    }
                // Fails if the code's row is missing, since otherwise the comparison above would
                // never run.
                EXPECT_TRUE(found);
            }
        }
        db.close();
    }
}

} // namespace
