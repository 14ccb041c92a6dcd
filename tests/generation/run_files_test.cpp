// The files of a run as one set, on plain folders: nothing changes until the
// set is published; a publish that fails at any step, or a run killed at any
// rename, leaves exactly one run's whole set once the next start has looked.

#include "generation/run/publish_journal.h"
#include "generation/run/run_files.h"

#include "files/atomic_file_platform.h"

#include "file_bytes.h"
#include "killed_publish.h"
#include "live_holder.h"
#include "generation/run/run_lock.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <iostream>
#include <memory>

#ifdef Q_OS_WIN
#include <QElapsedTimer>
#include <windows.h>
#endif
#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#endif
#endif

namespace {

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

struct Folders {
    QTemporaryDir dir;
    QString d = dir.filePath(QStringLiteral("D/"));
    QString out = dir.filePath(QStringLiteral("saida/"));
    Folders()
    {
        QDir().mkpath(d);
        QDir().mkpath(out);
    }
};

TEST(RunFiles, NothingChangesUntilPublishAndThenEverythingDoes)
{
    Folders f;
    const QString table = f.d + QStringLiteral("IMPORTAR_RECEITA_SIOPS.XML");
    const QString value = f.out + QStringLiteral("EXP_17_M431234_1702130_Receita.IMPT");
    const QString stale = f.out + QStringLiteral("EXP_17_M431234_1702130_Despesa.IMPT");
    writeBytes(table, "tabela antiga");
    writeBytes(value, "valores antigos");
    writeBytes(stale, "despesas antigas");

    QStringList placed;
    {
        RunFiles files(f.d);
        files.stage(table, "");        // the empty table first, as every section starts
        files.stage(value, "valores novos");
        files.stage(table, "tabela nova");
        files.removeOnPublish(stale);
        EXPECT_EQ(files.targets(), QStringList({table, value, stale}));
        EXPECT_EQ(readAll(table), QByteArray("tabela antiga"));
        EXPECT_EQ(readAll(value), QByteArray("valores antigos"));
        EXPECT_TRUE(QFile::exists(stale));
        placed = files.publish(QStringLiteral("ana no computador PREFEITURA-01"));
    }
    EXPECT_EQ(placed, QStringList({table, value}));
    EXPECT_EQ(readAll(table), QByteArray("tabela nova"));
    EXPECT_EQ(readAll(value), QByteArray("valores novos"));
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_EQ(entries(f.d), QStringList(QStringLiteral("IMPORTAR_RECEITA_SIOPS.XML")));
    EXPECT_EQ(entries(f.out), QStringList(QStringLiteral("EXP_17_M431234_1702130_Receita.IMPT")));
    EXPECT_FALSE(PublishJournal::read(f.d));
}

// A run that stops before publishing leaves the earlier files and no
// temporary file; one killed outright leaves temporary files, which the next
// run removes, and only those.
TEST(RunFiles, AStoppedOrKilledRunLeavesTheEarlierFiles)
{
    Folders f;
    const QString table = f.d + QStringLiteral("IMPORTAR_DESPESA_SIOPS.XML");
    writeBytes(table, "tabela antiga");
    writeBytes(f.d + QStringLiteral(".siops-outro"), "arquivo de outro programa");
    {
        RunFiles stopped(f.d);
        stopped.stage(table, "nova");
    }
    EXPECT_EQ(entries(f.d), QStringList({QStringLiteral(".siops-outro"), QStringLiteral("IMPORTAR_DESPESA_SIOPS.XML")}));

    // What a killed run leaves: its staged files, never discarded.
    stageFile(table, "nova");
    stageFile(f.out + QStringLiteral("A.IMPT"), "nova");
    EXPECT_EQ(entries(f.d).size(), 3);
    EXPECT_EQ(entries(f.out).size(), 1);

    RunFiles next(f.d);
    next.stage(table, "da próxima");
    next.stage(f.out + QStringLiteral("B.IMPT"), "da próxima");
    next.publish(QStringLiteral("ana no computador PREFEITURA-01"));
    EXPECT_EQ(entries(f.d), QStringList({QStringLiteral(".siops-outro"), QStringLiteral("IMPORTAR_DESPESA_SIOPS.XML")}));
    EXPECT_EQ(entries(f.out), QStringList(QStringLiteral("B.IMPT")));
    EXPECT_EQ(readAll(table), QByteArray("da próxima"));
}

// Every file in both folders (hidden ones too) with its bytes.
using Snapshot = QMap<QString, QByteArray>;

// A set of four kinds of target: a table replaced, a value file replaced, a
// value file new to this run and a value file this run removes.
struct TwoSets : Folders {
    QString table = d + QStringLiteral("IMPORTAR_RECEITA_SIOPS.XML");
    QString a = out + QStringLiteral("A.IMPT");
    QString b = out + QStringLiteral("B.IMPT");
    QString c = out + QStringLiteral("C.IMPT");
    Snapshot earlier;
    Snapshot later;

    TwoSets()
    {
        writeBytes(table, "tabela antiga");
        writeBytes(a, "a antiga");
        writeBytes(c, "c antiga");
        earlier = snapshot();
        later = {{table, "tabela nova"}, {a, "a nova"}, {b, "b nova"}};
    }
    Snapshot snapshot() const
    {
        Snapshot files;
        for (const QString &folder : {d, out})
            for (const QString &name : entries(folder))
                files.insert(QDir(folder).filePath(name), readAll(QDir(folder).filePath(name)));
        return files;
    }
    void stage(RunFiles &files) const
    {
        files.stage(table, "tabela nova");
        files.stage(a, "a nova");
        files.stage(b, "b nova");
        files.removeOnPublish(c);
    }
};

#ifndef Q_OS_WIN
// The renames of one publish, counted by the tests' replacement of the call.
int renames = 0;
int failAtRename = 0;
int countedRename(const char *from, const char *to)
{
    if (++renames == failAtRename) {
        errno = EIO;
        return -1;
    }
    return ::rename(from, to);
}

// Sets the immutable flag, as `chattr +i` does; false where the file system
// or the process cannot.
bool setImmutable(const QString &path, bool on)
{
#ifdef __linux__
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
#else
    Q_UNUSED(path);
    Q_UNUSED(on);
    return false;
#endif
}
#endif

// A publish that fails, seen before the first rename or after some, puts
// every earlier file back and leaves no journal and no temporary file; the
// error names the file and the real cause.
TEST(RunFiles, AFailedPublishLeavesTheEarlierSetWhole)
{
    struct Case {
        const char *name;
        std::function<bool(TwoSets &, RunFiles &)> arrange;   // false: not possible here
        std::function<void(TwoSets &)> restore;
        WriteCause cause;
        const char *says;
        bool newFileFirst = false;   // B, new to this run, is put in place before the others
    };
    const QString longName = QString(251, QLatin1Char('L')) + QStringLiteral(".IMPT");
    const Case cases[] = {
        {"NameTooLong",
         [&](TwoSets &s, RunFiles &files) {
             files.stage(s.out + longName, "longo");
             return true;
         },
         {}, WriteCause::NameTooLong, "o nome do arquivo é longo demais"},
        {"FolderInTheWay",
         [](TwoSets &s, RunFiles &) { return QDir().mkpath(s.b + QStringLiteral("/dentro")); },
         [](TwoSets &s) { QDir(s.b).removeRecursively(); }, WriteCause::TargetIsFolder,
         "há uma pasta com o nome do arquivo"},
#ifndef Q_OS_WIN
        {"ProtectedTarget", [](TwoSets &s, RunFiles &) { return setImmutable(s.a, true); },
         [](TwoSets &s) { setImmutable(s.a, false); }, WriteCause::Protected, "está protegido contra alteração"},
        {"ProtectedRemoval", [](TwoSets &s, RunFiles &) { return setImmutable(s.c, true); },
         [](TwoSets &s) { setImmutable(s.c, false); }, WriteCause::Protected, "está protegido contra alteração"},
        // Renames: the journal's own, then C kept aside, the table, A and B.
        {"RemovalFailsBeforeAnyRename",
         [](TwoSets &, RunFiles &) {
             failAtRename = 2;
             return true;
         },
         {}, WriteCause::Other, "C.IMPT"},
        {"RenameFailsAfterOthers",
         [](TwoSets &, RunFiles &) {
             failAtRename = 4;
             return true;
         },
         {}, WriteCause::Other, "A.IMPT"},
        {"LastRenameFails",
         [](TwoSets &, RunFiles &) {
             failAtRename = 5;
             return true;
         },
         {}, WriteCause::Other, "B.IMPT"},
        // Renames: the journal's, C kept aside, B (new: no earlier file), the table, A.
        {"RenameFailsAfterANewFileWasPlaced",
         [](TwoSets &, RunFiles &) {
             failAtRename = 5;
             return true;
         },
         {}, WriteCause::Other, "A.IMPT", true},
#endif
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TwoSets s;
        RunFiles files(s.d);
        if (c.newFileFirst)
            files.stage(s.b, "b nova");
        s.stage(files);
#ifndef Q_OS_WIN
        renames = 0;
        failAtRename = 0;
        atomic_file_detail::renameCall = countedRename;
#endif
        if (!c.arrange(s, files)) {
            // Not GoogleTest's skip line: ctest would call the whole case
            // skipped, its other rows and their failures included.
            std::cout << "row " << c.name << " skipped: not possible on this file system\n";
            continue;
        }
        try {
            files.publish(QStringLiteral("ana no computador PREFEITURA-01"));
            ADD_FAILURE() << "published";
        } catch (const FileWriteError &e) {
            EXPECT_EQ(e.cause(), c.cause) << qPrintable(e.text());
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.says))) << qPrintable(e.text());
        }
#ifndef Q_OS_WIN
        atomic_file_detail::renameCall = ::rename;
#endif
        if (c.restore)
            c.restore(s);
        EXPECT_EQ(s.snapshot(), s.earlier);
        EXPECT_FALSE(PublishJournal::read(s.d));
    }
}

// On Windows a program that holds a file open without letting it be moved
// (the SIOPS collector, an editor) blocks its replacement: the writer waits a
// moment, as antivirus programs let go soon, then puts every earlier file
// back and names the file and the cause.
TEST(RunFiles, AFileHeldOpenIsWaitedForThenTheSetIsRolledBack)
{
#ifndef Q_OS_WIN
    GTEST_SKIP() << "only Windows keeps a file held open from being replaced";
#else
    TwoSets s;
    RunFiles files(s.d);
    s.stage(files);
    const HANDLE held = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(s.a).utf16()),
                                    GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    QElapsedTimer waited;
    waited.start();
    try {
        files.publish(QStringLiteral("ana no computador PREFEITURA-01"));
        ADD_FAILURE() << "published over a file held open";
    } catch (const FileWriteError &e) {
        EXPECT_EQ(e.cause(), WriteCause::HeldOpen) << qPrintable(e.text());
        EXPECT_EQ(e.text(), QStringLiteral("Não foi possível gravar o arquivo \"%1\": está aberto em outro programa; "
                                           "feche-o e gere os arquivos novamente.")
                                .arg(QDir::toNativeSeparators(s.a)));
    }
    EXPECT_GE(waited.elapsed(), 2000);
    CloseHandle(held);
    EXPECT_EQ(s.snapshot(), s.earlier);
    EXPECT_FALSE(PublishJournal::read(s.d));
#endif
}

#ifndef Q_OS_WIN
int killAtSync = 0;
int syncs = 0;
int killingSync(const QString &)
{
    if (++syncs == killAtSync)
        ::_exit(0);
    return 0;
}
int killingRename(const char *from, const char *to)
{
    if (++renames == failAtRename)
        ::_exit(0);
    return ::rename(from, to);
}
int failingEntrySync(const QString &)
{
    // The first sync is the journal's; the next ones follow the renames.
    return ++syncs > 1 ? EIO : 0;
}

// A run killed at each rename of its publish (in a child process): the next
// start rolls the set back to the earlier run's, or, once every new file was
// in place, completes it; either way the folders hold one whole set, and the
// journal and every file of the writer's own are gone.
TEST(RunFiles, AKillAtEachRenameIsMadeWholeAtTheNextStart)
{
    struct Kill {
        int rename;   // 0: none
        int sync;     // 0: none
        PublishRecovery::Result result;
        bool later;   // the set is the later run's
    };
    const Kill kills[] = {
        {2, 0, PublishRecovery::Result::RolledBack, false}, {3, 0, PublishRecovery::Result::RolledBack, false},
        {4, 0, PublishRecovery::Result::RolledBack, false}, {5, 0, PublishRecovery::Result::RolledBack, false},
        {0, 2, PublishRecovery::Result::Completed, true},   {0, 3, PublishRecovery::Result::Completed, true},
    };
    for (const Kill &k : kills) {
        SCOPED_TRACE(testing::Message() << "rename " << k.rename << " sync " << k.sync);
        TwoSets s;
        {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                RunFiles files(s.d);
                s.stage(files);
                renames = 0;
                syncs = 0;
                failAtRename = k.rename;
                killAtSync = k.sync;
                atomic_file_detail::renameCall = killingRename;
                atomic_file_detail::folderSyncCall = killingSync;
                try {
                    files.publish(QStringLiteral("ana no computador PREFEITURA-01"));
                } catch (...) {
                }
                ::_exit(1);   // not killed: the case did not stop where it meant to
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the publish did not reach the kill";
        }
        ASSERT_TRUE(PublishJournal::read(s.d));
        const PublishRecovery r = recoverPublish(s.d);
        EXPECT_EQ(r.result, k.result) << qPrintable(r.failure);
        EXPECT_EQ(s.snapshot(), k.later ? s.later : s.earlier);
        EXPECT_TRUE(r.text(s.d).startsWith(QStringLiteral("A geração de "))) << qPrintable(r.text(s.d));
        EXPECT_TRUE(r.text(s.d).contains(k.later ? QStringLiteral("A substituição foi concluída agora")
                                                 : QStringLiteral("A substituição foi desfeita agora")))
            << qPrintable(r.text(s.d));
        EXPECT_FALSE(recoverPublish(s.d).happened());
    }
}

// A folder sync that fails after the renames: the run cannot say that the
// set is in place, nor that nothing was replaced; the journal stays and the
// next start completes the set.
TEST(RunFiles, AnUnconfirmedPublishKeepsItsJournalForTheNextStart)
{
    TwoSets s;
    {
        RunFiles files(s.d);
        s.stage(files);
        syncs = 0;
        const auto real = atomic_file_detail::folderSyncCall;
        atomic_file_detail::folderSyncCall = failingEntrySync;
        try {
            files.publish(QStringLiteral("ana no computador PREFEITURA-01"));
            ADD_FAILURE() << "an unconfirmed publish was reported as done";
        } catch (const FileWriteError &e) {
            EXPECT_EQ(e.cause(), WriteCause::NotConfirmed) << qPrintable(e.text());
        }
        atomic_file_detail::folderSyncCall = real;
    }
    const auto journal = PublishJournal::read(s.d);
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->who, QStringLiteral("ana no computador PREFEITURA-01"));
    EXPECT_EQ(journal->targets(), QStringList({s.c, s.table, s.a, s.b}));
    EXPECT_EQ(recoverPublish(s.d).result, PublishRecovery::Result::Completed);
    EXPECT_EQ(s.snapshot(), s.later);
}
#endif

// A journal that does not say where the files are cannot be acted on: the
// start says so, names the journal to remove, and leaves it.
TEST(RunFiles, AnUnreadableJournalIsToldAndKept)
{
    Folders f;
    writeBytes(PublishJournal::path(f.d), "Geração de 12/12/2026 17:45:03\r\nana no computador PREFEITURA-01\r\n/x/A.IMPT\r\n");
    const PublishRecovery r = recoverPublish(f.d);
    EXPECT_EQ(r.result, PublishRecovery::Result::Failed);
    EXPECT_EQ(r.text(f.d),
              QStringLiteral("A geração de 12/12/2026 17:45:03 (ana no computador PREFEITURA-01) foi interrompida "
                             "enquanto substituía os arquivos: alguns podem ser dessa geração e outros da anterior, e "
                             "a substituição não pôde ser concluída nem desfeita: o registro da substituição não diz "
                             "onde estão os arquivos novos e os anteriores. Confira os arquivos e apague o registro "
                             "\"%1\" antes de gerar os arquivos novamente.")
                  .arg(QDir::toNativeSeparators(PublishJournal::path(f.d))));
    EXPECT_TRUE(QFile::exists(PublishJournal::path(f.d)));
}

// The next start after a killed publish acts only while no live run holds
// the installation, says so when a placed file lost its earlier copy, and
// keeps the journal whenever it could not finish, so that a later start
// finds the set exactly as unfinished as it was.
#ifndef Q_OS_WIN
int failingFirstRename(const char *from, const char *to)
{
    if (++renames == 1) {
        errno = EIO;
        return -1;
    }
    return ::rename(from, to);
}
#endif

TEST(RunFiles, TheNextStartMendsOnlyWhatItMay)
{
    struct Case {
        const char *name;
        std::function<void(TwoSets &, std::unique_ptr<LiveHolder> &)> arrange;
        PublishRecovery::Result result;
        const char *says;   // in the start's text
        bool earlier;       // the folders hold the earlier set; else as the killed run left them
        bool retried;       // a second start, with nothing in its way, rolls the set back
    };
    const Case cases[] = {
        {"NothingInTheWay", [](TwoSets &, auto &) {}, PublishRecovery::Result::RolledBack,
         "A substituição foi desfeita agora", true, false},
        {"LiveRunOnAnotherComputer",
         [](TwoSets &s, auto &) {
             writeBytes(RunLock::path(s.d), "4242\nPREFEITURA-02\nrui no computador PREFEITURA-02\n"
                                                + QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8() + '\n');
         },
         PublishRecovery::Result::None, "", false, false},
        {"LiveRunOnThisComputer",
         [](TwoSets &s, std::unique_ptr<LiveHolder> &live) {
             live = std::make_unique<LiveHolder>();
             writeBytes(RunLock::path(s.d), QByteArray::number(live->pid) + '\n'
                                                + QSysInfo::machineHostName().toUtf8() + "\nrui\n"
                                                + QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8() + '\n');
         },
         PublishRecovery::Result::None, "", false, false},
        {"PlacedFileLostItsEarlierCopy",
         [](TwoSets &s, auto &) { QFile::remove(s.out + QStringLiteral(".siops-run-antigo-morto")); },
         PublishRecovery::Result::Failed, "a cópia anterior do arquivo \"%1\" não existe mais.", false, false},
#ifndef Q_OS_WIN
        {"PuttingBackFails",
         [](TwoSets &, auto &) {
             renames = 0;
             atomic_file_detail::renameCall = failingFirstRename;
         },
         PublishRecovery::Result::Failed, "A.IMPT", false, true},
#endif
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TwoSets s;
        leaveKilledPublish(s.d, s.a, s.table);
        std::unique_ptr<LiveHolder> live;
        c.arrange(s, live);
        const Snapshot left = s.snapshot();
        const PublishRecovery r = recoverAtStart(s.d, QStringLiteral("ana no computador PREFEITURA-01"));
#ifndef Q_OS_WIN
        atomic_file_detail::renameCall = ::rename;
#endif
        EXPECT_EQ(r.result, c.result) << qPrintable(r.text(s.d));
        QString says = QString::fromUtf8(c.says);
        if (says.contains(QStringLiteral("%1")))
            says = says.arg(QDir::toNativeSeparators(s.a));
        EXPECT_TRUE(r.text(s.d).contains(says)) << qPrintable(r.text(s.d));
        if (c.result == PublishRecovery::Result::Failed) {
            EXPECT_FALSE(r.text(s.d).contains(QStringLiteral("voltaram a ser todos"))) << qPrintable(r.text(s.d));
        }
        // Only the run's own lock, taken for the moment, comes and goes.
        EXPECT_EQ(s.snapshot(), c.earlier ? s.earlier : left);
        EXPECT_EQ(PublishJournal::read(s.d).has_value(), c.result != PublishRecovery::Result::RolledBack);
        if (c.retried) {
            EXPECT_EQ(recoverAtStart(s.d, QStringLiteral("ana no computador PREFEITURA-01")).result,
                      PublishRecovery::Result::RolledBack);
            EXPECT_EQ(s.snapshot(), s.earlier);
        }
    }
}

} // namespace
