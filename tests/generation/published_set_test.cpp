// A run's files replace the earlier run's as one set: whatever stops a run
// (an error at any point, a missing catalogue, a file that cannot be written,
// another run holding the installation) leaves every earlier file byte for
// byte and no temporary file; a run that ends replaces them all.

#include "file_bytes.h"
#include "killed_publish.h"
#include "run_fixture.h"

#include "generation/run/publish_journal.h"
#include "generation/run/run_files.h"
#include "files/atomic_file_platform.h"
#include "generation/run/run_lock.h"
#include "generation/output/value_file.h"

#include "errors/app_error.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace {

constexpr int kSixth = 5;

// Every file a sixth-bimester run of both sections replaces.
QStringList targets(const Installation &inst, const QString &suffix)
{
    QStringList paths;
    for (Section s : {Section::Receita, Section::Despesa, Section::DespesaSub}) {
        paths << inst.folderD() + importFullFileName(s) << inst.folderD() + importBimesterFileName(s)
              << valueFilePath(s, inst.output, QStringLiteral("431234"), suffix);
    }
    return paths;
}

// Every file in folder D and in the value-file folder, with its bytes. The
// exercise's database lives in folder D too; the engine rewrites its header
// page whenever it likes (a transaction's number), so it is left out.
QMap<QString, QByteArray> snapshot(const Installation &inst)
{
    QMap<QString, QByteArray> files;
    for (const QString &folder : {inst.folderD(), inst.output}) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
            if (!name.endsWith(QLatin1String(".FDB"), Qt::CaseInsensitive))
                files.insert(dir.filePath(name), fileBytes(dir.filePath(name)));
        }
    }
    return files;
}

struct Stop {
    const char *name;
    std::function<void(Installation &, RunRecorder &, const QString &target)> arrange;
    std::function<void(Installation &)> restore;
    RunOutcome outcome;   // when the run does not throw
    bool throws;
    const char *says;     // in the message, or in the text of what was thrown
    bool entriesMarked;   // entries were completed, so they are marked as not written
                          // (not checked per file: it depends on the file's section)
};

[[noreturn]] void lostServer()
{
    throw DatabaseError(QStringLiteral("Error reading data from the connection."), 335544726L);
}

std::function<void(Installation &, RunRecorder &, const QString &)> stopAt(const char *caption)
{
    return [caption](Installation &, RunRecorder &user, const QString &) {
        user.onEntry = [caption](const QString &arq) {
            if (arq.startsWith(QString::fromUtf8(caption)))
                lostServer();
        };
    };
}

const QString kCatalogue = QStringLiteral("SIOPS_DESPESA_SUB_2017.XML");

const Stop kStops[] = {
    {"ErrorInTheFirstFile", stopAt("Receita da Administração Direta - Bimestral"), {}, RunOutcome::Success, true,
     "Error reading data", false},
    {"ErrorAfterTheRevenueSection", stopAt("Despesas da Administração Direta - Bimestral"), {}, RunOutcome::Success,
     true, "Error reading data", true},
    {"ErrorInTheLastFile", stopAt("Despesas da Administração Direta - Por SubFunção - Exercicio 2018"), {},
     RunOutcome::Success, true, "Error reading data", true},
    {"MissingLaterCatalogue",
     [](Installation &inst, RunRecorder &, const QString &) {
         QFile::rename(inst.catalogueFolder() + kCatalogue, inst.catalogueFolder() + kCatalogue + ".fora");
     },
     [](Installation &inst) {
         QFile::rename(inst.catalogueFolder() + kCatalogue + ".fora", inst.catalogueFolder() + kCatalogue);
     },
     RunOutcome::CatalogueMissing, false, "Nenhum arquivo foi substituído", true},
    // A catalogue without rows once passed for a section with nothing to
    // declare and removed the earlier run's value file.
    {"LaterCatalogueWithoutRows",
     [](Installation &inst, RunRecorder &, const QString &) {
         const QString path = inst.catalogueFolder() + kCatalogue;
         const QByteArray bytes = fileBytes(path);
         QFile::rename(path, path + ".fora");
         writeBytes(path, bytes.left(bytes.indexOf("<ROWDATA")) + "<ROWDATA></ROWDATA></DATAPACKET>");
     },
     [](Installation &inst) {
         QFile::remove(inst.catalogueFolder() + kCatalogue);
         QFile::rename(inst.catalogueFolder() + kCatalogue + ".fora", inst.catalogueFolder() + kCatalogue);
     },
     RunOutcome::Success, true, "o catálogo não tem nenhuma linha", true},
    // One case per file of the set: a folder where the file should go.
    {"FileThatCannotBeWritten",
     [](Installation &, RunRecorder &, const QString &target) {
         QFile::remove(target);
         QDir().mkpath(target + QStringLiteral("/dentro"));
     },
     {}, RunOutcome::ValueFileFailed, false, "há uma pasta com o nome do arquivo", false},
};

class PublishedSet : public SharedInstallationTest {
protected:
    // The earlier run's files: a marker in each, to be found unchanged.
    void placeEarlierSet(const QString &suffix)
    {
        for (const QString &path : targets(inst(), suffix))
            writeBytes(path, "geração anterior: " + QFileInfo(path).fileName().toUtf8());
    }
    const QString suffix = valueFileSuffix(Bimester::fromIndex(kSixth).fileCode(), QStringLiteral("1.3.0"));
};

TEST_F(PublishedSet, AStoppedRunLeavesTheEarlierSetByteForByte)
{
    for (const Stop &stop : kStops) {
        const bool perFile = QByteArray(stop.name) == "FileThatCannotBeWritten";
        const QStringList where = perFile ? targets(inst(), suffix) : QStringList(QString());
        for (const QString &target : where) {
            SCOPED_TRACE(std::string(stop.name) + " " + QFileInfo(target).fileName().toStdString());
            placeEarlierSet(suffix);
            RunRecorder user;
            stop.arrange(inst(), user, target);
            const QMap<QString, QByteArray> before = snapshot(inst());

            BimonthlyRun run(*inst().dm, user);
            QString said;
            try {
                const RunOutcome outcome = run.run(params(kSixth));
                EXPECT_FALSE(stop.throws);
                EXPECT_EQ(outcome, stop.outcome);
                said = user.messageTexts().join(QLatin1Char('\n'));
            } catch (const AppError &e) {
                EXPECT_TRUE(stop.throws) << qPrintable(e.text());
                said = e.text();
            }
            if (stop.restore)
                stop.restore(inst());
            if (perFile)
                QDir(target).removeRecursively();

            QMap<QString, QByteArray> after = snapshot(inst());
            // Only the parameter file is written before the sections.
            after.remove(inst().parameterFile());
            QMap<QString, QByteArray> expected = before;
            expected.remove(inst().parameterFile());
            EXPECT_EQ(after, expected);
            EXPECT_TRUE(said.contains(QString::fromUtf8(stop.says))) << qPrintable(said);
            EXPECT_FALSE(user.messageTexts().join(QString()).contains(QStringLiteral("Gerados Com Sucesso")));
            EXPECT_EQ(user.filesWritten, QStringList(inst().parameterFile()));
            // A file of a later section follows completed entries; the table's first one does not.
            if (!perFile) {
                EXPECT_EQ(user.notPublished.isEmpty(), !stop.entriesMarked) << qPrintable(user.notPublished.join('|'));
            }
            expectFinalStep(user);
        }
    }
}

TEST_F(PublishedSet, AnEndedRunReplacesTheWholeSetAndReportsEachFileOnce)
{
    placeEarlierSet(suffix);
    RunRecorder user;
    BimonthlyRun run(*inst().dm, user);
    ASSERT_EQ(run.run(params(kSixth)), RunOutcome::Success);
    for (const QString &path : targets(inst(), suffix)) {
        EXPECT_FALSE(fileBytes(path).startsWith("geração anterior")) << qPrintable(path);
        EXPECT_EQ(user.filesWritten.count(path), 1) << qPrintable(path);
    }
    EXPECT_TRUE(user.notPublished.isEmpty());
    for (const QString &folder : {inst().folderD(), inst().output})
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(isRunLeftover(name) || name.startsWith(QStringLiteral("SIOPSZOPA_"))) << qPrintable(name);
}

// Another run holds the installation: refused at once, nothing written,
// not even the parameter file.
TEST_F(PublishedSet, ASecondRunIsRefusedWhileOneHoldsTheInstallation)
{
    placeEarlierSet(suffix);
    RunLock other(inst().folderD(), QStringLiteral("ana no computador PREFEITURA-01"));
    ASSERT_TRUE(other.held());
    const QMap<QString, QByteArray> before = snapshot(inst());

    RunRecorder user;
    BimonthlyRun run(*inst().dm, user);
    EXPECT_EQ(run.run(params(kSixth)), RunOutcome::Busy);
    ASSERT_EQ(user.messages.size(), 1);
    EXPECT_TRUE(user.messages[0].text.contains(QStringLiteral("iniciada por ana no computador PREFEITURA-01 em ")))
        << qPrintable(user.messages[0].text);
    EXPECT_TRUE(user.statuses.isEmpty());
    expectFinalStep(user);
    EXPECT_EQ(snapshot(inst()), before);
}

// The run's own lock stands for its whole body (a second run is refused at
// every section) and goes before the message that ends the run, whichever it
// is (the success, a refusal, a missing catalogue): a second run may start
// while that message waits.
TEST_F(PublishedSet, TheLockStandsForTheBodyAndGoesBeforeTheLastMessage)
{
    struct Ending {
        const char *name;
        std::function<void(BimonthlyParams &)> arrange;
        std::function<void()> restore;
        RunOutcome outcome;
        int sections;   // status entries opened before the end
    };
    const QString catalogue = inst().catalogueFolder() + kCatalogue;
    const Ending endings[] = {
        {"Success", [](BimonthlyParams &) {}, {}, RunOutcome::Success, 6},
        {"Refusal", [](BimonthlyParams &p) { p.entity = QStringLiteral("999"); }, {}, RunOutcome::Refused, 0},
        {"MissingCatalogue", [&](BimonthlyParams &) { QFile::rename(catalogue, catalogue + ".fora"); },
         [&] { QFile::rename(catalogue + ".fora", catalogue); }, RunOutcome::CatalogueMissing, 4},
    };
    for (const Ending &e : endings) {
        SCOPED_TRACE(e.name);
        QVector<RunLock::State> during;
        QVector<RunLock::State> atMessages;
        RunRecorder user;
        user.onEntry = [&](const QString &) { during << RunLock(inst().folderD(), QStringLiteral("rui")).state(); };
        user.onMessage = [&](const QString &) { atMessages << RunLock(inst().folderD(), QStringLiteral("rui")).state(); };
        BimonthlyParams p = params(kSixth);
        e.arrange(p);
        BimonthlyRun run(*inst().dm, user);
        EXPECT_EQ(run.run(p), e.outcome);
        if (e.restore)
            e.restore();
        EXPECT_EQ(during, QVector<RunLock::State>(e.sections, RunLock::State::Busy));
        EXPECT_EQ(atMessages, QVector<RunLock::State>{RunLock::State::Held});
    }
}

#ifndef Q_OS_WIN
int failingOutputSync(const QString &folder)
{
    return folder.endsWith(QStringLiteral("/saida")) || folder.contains(QStringLiteral("/saida/")) ? EIO : 0;
}
#endif

// A value file whose name is too long for the file system, and a folder
// sync the disk does not confirm after the renames: the first changes
// nothing and says so; the second never says that nothing was replaced, and
// the next run completes the set and says so.
TEST_F(PublishedSet, APublishThatFailsSaysWhatBecameOfTheSet)
{
    placeEarlierSet(suffix);
    const QMap<QString, QByteArray> before = snapshot(inst());
    {
        RunRecorder user;
        BimonthlyRun run(*inst().dm, user);
        BimonthlyParams p = params(kSixth);
        p.version = QStringLiteral("1.") + QString(250, QLatin1Char('3'));
        EXPECT_EQ(run.run(p), RunOutcome::ValueFileFailed);
        ASSERT_FALSE(user.messages.isEmpty());
        const QString said = user.messages.last().text;
        EXPECT_TRUE(said.contains(QStringLiteral("o nome do arquivo é longo demais"))) << qPrintable(said);
        EXPECT_TRUE(said.endsWith(kNothingReplaced)) << qPrintable(said);
        QMap<QString, QByteArray> after = snapshot(inst());
        after.remove(inst().parameterFile());
        QMap<QString, QByteArray> expected = before;
        expected.remove(inst().parameterFile());
        EXPECT_EQ(after, expected);
    }
#ifndef Q_OS_WIN
    QDir().mkpath(inst().output);
    ASSERT_TRUE(inst().output.contains(QStringLiteral("/saida"))) << qPrintable(inst().output);
    const auto real = atomic_file_detail::folderSyncCall;
    atomic_file_detail::folderSyncCall = failingOutputSync;
    RunRecorder user;
    BimonthlyRun run(*inst().dm, user);
    EXPECT_EQ(run.run(params(kSixth)), RunOutcome::ValueFileFailed);
    atomic_file_detail::folderSyncCall = real;
    ASSERT_FALSE(user.messages.isEmpty());
    const QString said = user.messages.last().text;
    EXPECT_TRUE(said.contains(QStringLiteral("o disco não confirmou a gravação da pasta"))) << qPrintable(said);
    EXPECT_FALSE(said.contains(kNothingReplaced)) << qPrintable(said);
    EXPECT_TRUE(user.notPublished.isEmpty());
    EXPECT_TRUE(PublishJournal::read(inst().folderD()));

    RunRecorder next;
    BimonthlyRun again(*inst().dm, next);
    ASSERT_EQ(again.run(params(kSixth)), RunOutcome::Success);
    ASSERT_FALSE(next.messages.isEmpty());
    EXPECT_TRUE(next.messages[0].text.contains(QStringLiteral("A substituição foi concluída agora")))
        << qPrintable(next.messages[0].text);
    EXPECT_FALSE(PublishJournal::read(inst().folderD()));
#endif
}

// A run killed during its renames left the revenue files mixed; the next
// run (expenses only) rolls them back before anything else, says so, and
// leaves the revenue files the earlier run's, whole.
TEST_F(PublishedSet, AKilledPublishIsRolledBackAtTheNextRunsStart)
{
    placeEarlierSet(suffix);
    const QString value = valueFilePath(Section::Receita, inst().output, QStringLiteral("431234"), suffix);
    const QString table = inst().folderD() + importBimesterFileName(Section::Receita);
    const QByteArray earlierValue = fileBytes(value);
    const QByteArray earlierTable = fileBytes(table);
    leaveKilledPublish(inst().folderD(), value, table);

    RunRecorder user;
    BimonthlyRun run(*inst().dm, user);
    BimonthlyParams p = params(kSixth);
    p.revenue = false;
    ASSERT_EQ(run.run(p), RunOutcome::Success);
    ASSERT_GE(user.messages.size(), 1);
    EXPECT_EQ(user.messages[0].text, kRolledBackText);
    EXPECT_EQ(fileBytes(value), earlierValue);
    EXPECT_EQ(fileBytes(table), earlierTable);
    EXPECT_FALSE(PublishJournal::read(inst().folderD()));
    for (const QString &folder : {inst().folderD(), inst().output})
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(isRunLeftover(name)) << qPrintable(name);
}

} // namespace
