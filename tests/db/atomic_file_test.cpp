/*
 * Tests writeFileAtomically, stageFile with publishStaged and discardStaged, and
 * createFileAtomically. A write either replaces the target whole or leaves its old bytes, with no
 * temporary file left behind. A failure throws FileWriteError carrying a WriteCause, the path and
 * a Portuguese text. Failures of the folder sync, the file sync and the file close are forced by
 * swapping the global function pointers in atomic_file_detail. Those pointers are shared by every
 * test, so each test puts the real ones back. Directory listings are compared before and after
 * each write to prove that nothing was left over.
 */
#include "db/data_packet.h"
#include "files/atomic_file.h"
#include "files/atomic_file_platform.h"

#include "file_bytes.h"
#include "small_tmpfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <cerrno>
#include <functional>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {

// Hidden entries are included and the list is sorted by name, so a dot-named temporary file still
// shows up and two listings compare equal when they hold the same names.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(AtomicFile, ReplacesTheOldFileWholeAndKeepsItsMode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IMPORTAR_RECEITA_SIOPS.XML"));
    writeBytes(path, QByteArray(5000, 'a'));
    // The mode is owner read/write plus group read (0640). The test then checks that the
    // replacement carries this mode over.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    writeFileAtomically(path, "novo");
    EXPECT_EQ(readAll(path), QByteArray("novo"));
#ifndef Q_OS_WIN   // Windows files have an access list, not a mode
    // The mask keeps the owner, group and other bits and drops Qt's "User" bits (0x0700), which
    // describe the current user and not the file. The expected 0x4000|0x2000|0x0040 = 0x6040
    // passes the mask unchanged.
    EXPECT_EQ(QFile::permissions(path) & 0x7077,
              (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup) & 0x7077);
    // A new file gets the process's umask, which the writer leaves as it was.
    const mode_t before = ::umask(027);
    // This file does not exist yet, so there is no old mode to copy and the umask set just above
    // applies.
    const QString fresh = dir.filePath(QStringLiteral("NOVO.IMPT"));
    writeFileAtomically(fresh, "novo");
    struct stat st{};
    ASSERT_EQ(0, ::stat(QFile::encodeName(fresh).constData(), &st));
    // Umask 027 clears group write and every "other" bit, so owner read/write plus group read,
    // 0640, is what must remain.
    EXPECT_EQ(mode_t(0640), st.st_mode & 0777);
    // umask returns the mask it replaces, so getting 027 back proves the writer left it alone. The
    // call also puts the original mask back.
    EXPECT_EQ(mode_t(027), ::umask(before));
    QFile::remove(fresh);
#endif
    // NOVO.IMPT was removed above, so only the replaced target may remain and no temporary file.
    EXPECT_EQ(entries(dir.path()), QStringList(QStringLiteral("IMPORTAR_RECEITA_SIOPS.XML")));
}

// Each cause is named, the old file stays and no temporary file is left.
TEST(AtomicFile, FailureNamesTheCauseAndKeepsTheOldFile)
{
    // Each arrange builds its obstacle under the temporary root and returns the target path. The
    // last case uses a 300-character name, longer than a single file name may be.
    const struct {
        const char *name;
        std::function<QString(const QString &root)> arrange;   // returns the path to write
        WriteCause cause;
        const char *causeText;
    } cases[] = {
        {"pasta ausente", [](const QString &root) { return root + QStringLiteral("/nao/existe/A.IMPT"); },
         WriteCause::FolderMissing, "a pasta não existe"},
        {"arquivo no lugar da pasta",
         [](const QString &root) {
             writeBytes(root + QStringLiteral("/saida"), "sou um arquivo");
             return root + QStringLiteral("/saida/A.IMPT");
         },
         WriteCause::FolderIsFile, "há um arquivo no lugar da pasta"},
        {"arquivo no lugar de uma pasta acima",
         [](const QString &root) {
             // The file sits two levels above the target, yet the cause must still be FolderIsFile
             // and not FolderMissing.
             writeBytes(root + QStringLiteral("/siops"), "sou um arquivo");
             return root + QStringLiteral("/siops/2017/A.IMPT");
         },
         WriteCause::FolderIsFile, "há um arquivo no lugar da pasta"},
        {"pasta com o nome do arquivo",
         [](const QString &root) {
             // The folder is not empty, so renaming a file over it cannot succeed.
             QDir().mkpath(root + QStringLiteral("/A.IMPT/dentro"));
             return root + QStringLiteral("/A.IMPT");
         },
         WriteCause::TargetIsFolder, "há uma pasta com o nome do arquivo"},
        {"nome longo demais", [](const QString &root) { return root + QLatin1Char('/') + QString(300, QLatin1Char('9')); },
         WriteCause::NameTooLong, "o nome do arquivo é longo demais"},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString path = c.arrange(dir.path());
        // The snapshot is taken after arrange, so the obstacle itself is part of what must be left
        // untouched.
        const QStringList before = entries(dir.path());
        try {
            writeFileAtomically(path, "conteúdo novo");
            ADD_FAILURE() << c.name << ": reported as written";
        } catch (const FileWriteError &e) {
            EXPECT_EQ(e.cause(), c.cause) << c.name;
            EXPECT_EQ(e.path(), path) << c.name;
            // The message has to end with the cause phrase followed by a period.
            EXPECT_TRUE(e.text().endsWith(QString::fromUtf8(c.causeText) + QLatin1Char('.'))) << qPrintable(e.text());
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Não foi possível gravar o arquivo \""))) << c.name;
        }
        EXPECT_EQ(entries(dir.path()), before) << c.name;
    }
}

TEST(AtomicFile, FolderWithoutWritePermission)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "a folder's write permission is an access list on Windows, not its mode";
#else
    // Root ignores folder permissions, so the write would succeed and the test would prove
    // nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
#endif
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("A.IMPT"));
    writeBytes(path, "antigo");
    // Read and execute only: the old file can still be read, but no new entry can be created in
    // the folder.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    try {
        writeFileAtomically(path, "novo");
        ADD_FAILURE() << "reported as written";
    } catch (const FileWriteError &e) {
        EXPECT_EQ(e.cause(), WriteCause::NoPermission);
    }
    // Write permission is restored before reading, which also lets QTemporaryDir delete the
    // folder.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readAll(path), QByteArray("antigo"));
}

// On a full disk every kind of file keeps its earlier content and the
// failure says that the disk is full.
TEST(AtomicFile, FullDiskKeepsEveryOldFile)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("disco"));
    // The small file system is mounted at folder so that it can be filled. When mounting fails,
    // the test is skipped with the reason given.
    SmallTmpfs disk(folder);
    if (!disk.mounted())
        GTEST_SKIP() << qPrintable(disk.why());

    MemTable table;
    table.define({{QStringLiteral("CODIGO"), FieldType::String, 30}});
    table.appendRow({QStringLiteral("1.1.12.02.00.00")});
    const QString xml = folder + QStringLiteral("/IMPORTAR_RECEITA_SIOPS_BIM.XML");
    // Both kinds of file are written while there is still space, so each has a known good copy to
    // fall back on.
    saveDataPacket(table, xml);
    const QByteArray goodXml = readAll(xml);
    const QString impt = folder + QStringLiteral("/EXP_17_M431234_1714130_Receita.IMPT");
    writeFileAtomically(impt, QByteArray(3000, 'v'));
    // After this, no space is left. The filler file "enchimento" appears in the expected listing
    // at the end.
    disk.fill();

    // A hundred more rows make the new packet larger than the one on disk. Likewise the new IMPT
    // has 9000 bytes against the old 3000.
    for (int i = 0; i < 100; ++i)
        table.appendRow({QStringLiteral("1.1.12.02.00.%1").arg(i)});
    const struct {
        const char *name;
        std::function<void()> write;
        QString path;
        QByteArray old;
    } writes[] = {
        {"pacote de dados", [&] { saveDataPacket(table, xml); }, xml, goodXml},
        {"arquivo de valores", [&] { writeFileAtomically(impt, QByteArray(9000, 'n')); }, impt, QByteArray(3000, 'v')},
    };
    for (const auto &w : writes) {
        try {
            w.write();
            ADD_FAILURE() << w.name << ": reported as written on a full disk";
        } catch (const FileWriteError &e) {
            EXPECT_EQ(e.cause(), WriteCause::NoSpace) << w.name << ": " << qPrintable(e.text());
        }
        // Whatever the writer did, the target still reads back its pre-fill bytes.
        EXPECT_EQ(readAll(w.path), w.old) << w.name;
    }
    // Exactly the two targets and the filler remain, so neither writer left a partial temporary
    // file.
    EXPECT_EQ(entries(folder), QStringList({QStringLiteral("EXP_17_M431234_1714130_Receita.IMPT"),
                                            QStringLiteral("IMPORTAR_RECEITA_SIOPS_BIM.XML"),
                                            QStringLiteral("enchimento")}));
}

// The rename reaches the disk only with the folder: a failed folder sync is
// reported, not taken for success; a folder whose file system cannot be
// synced (EINVAL) is no failure. The sync call itself is replaced.
int failingSync(const QString &)
{
    // A plain I/O error, which the writer must report as WriteCause::NotConfirmed.
    return EIO;
}
int unsyncableSync(const QString &)
{
    // EINVAL marks a file system that cannot sync folders, and the write must be accepted without
    // it.
    return EINVAL;
}

TEST(AtomicFile, FailedFolderSyncIsReported)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SIOPSZOPA.INI"));
    // The real call is kept so it can be put back. folderSyncCall is global and later tests depend
    // on it.
    const auto real = atomic_file_detail::folderSyncCall;
    atomic_file_detail::folderSyncCall = failingSync;
    try {
        writeFileAtomically(path, "novo");
        ADD_FAILURE() << "a failed folder sync was reported as written";
    } catch (const FileWriteError &e) {
        EXPECT_EQ(e.cause(), WriteCause::NotConfirmed);
        EXPECT_TRUE(e.text().contains(QStringLiteral("o disco não confirmou a gravação da pasta"))) << qPrintable(e.text());
    }
#ifndef Q_OS_WIN
    // Only off Windows is EINVAL from the folder sync treated as "cannot sync".
    atomic_file_detail::folderSyncCall = unsyncableSync;
    EXPECT_NO_THROW(writeFileAtomically(path, "sem sincronizar"));
    EXPECT_EQ(readAll(path), QByteArray("sem sincronizar"));
#endif
    atomic_file_detail::folderSyncCall = real;
    // A normal write after the restore proves the real sync call is back in place.
    writeFileAtomically(path, "de novo");
    EXPECT_EQ(readAll(path), QByteArray("de novo"));
}

// The temporary file's own sync and close, made to fail as a full disk or a
// network share's I/O error shows there: the short file never replaces the
// good one, nothing is reported as written, and nothing is left behind.
#ifdef Q_OS_WIN
constexpr int kFullError = ERROR_DISK_FULL;
// Windows' error for a network name that is gone, as seen when a share drops during I/O.
constexpr int kIoError = ERROR_NETNAME_DELETED;
#else
constexpr int kFullError = ENOSPC;
// On POSIX the same two faults are ENOSPC and EIO.
constexpr int kIoError = EIO;
#endif
// Kept in globals because the replacements must be plain functions to fit the pointer type, so
// they cannot capture anything.
int (*realFileSync)(atomic_file_detail::NativeFile) = nullptr;
int (*realFileClose)(atomic_file_detail::NativeFile) = nullptr;
// The error that the replacements return, set before each fault case.
int injectedError = 0;
int failingFileSync(atomic_file_detail::NativeFile)
{
    return injectedError;
}
int failingFileClose(atomic_file_detail::NativeFile file)
{
    // The real close still runs, so the handle is released and the writer can delete its temporary
    // file afterwards.
    realFileClose(file);   // released all the same, as the system does
    return injectedError;
}

TEST(AtomicFile, FailedSyncOrCloseOfTheTemporaryFileKeepsTheGoodOne)
{
    // Saved once, before any pointer is swapped, so the saved values are surely the real calls.
    realFileSync = atomic_file_detail::fileSyncCall;
    realFileClose = atomic_file_detail::fileCloseCall;
    const struct {
        const char *name;
        bool atClose;
        int error;
        WriteCause cause;
    } faults[] = {
        {"sync: disco cheio", false, kFullError, WriteCause::NoSpace},
        {"sync: erro de E/S", false, kIoError, WriteCause::Other},
        {"close: disco cheio", true, kFullError, WriteCause::NoSpace},
        {"close: erro de E/S", true, kIoError, WriteCause::Other},
    };
    // createFileAtomically writes a new ".NOVO" name beside the target. That is why the reported
    // path is checked only by prefix below.
    const struct {
        const char *name;
        std::function<void(const QString &path)> write;
    } writers[] = {
        {"writeFileAtomically", [](const QString &path) { writeFileAtomically(path, QByteArray(9000, 'n')); }},
        {"stageFile", [](const QString &path) { stageFile(path, QByteArray(9000, 'n')); }},
        {"createFileAtomically", [](const QString &path) { createFileAtomically(path + QStringLiteral(".NOVO"), "n"); }},
    };
    for (const auto &f : faults) {
        for (const auto &w : writers) {
            SCOPED_TRACE(testing::Message() << f.name << ", " << w.name);
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("IMPORTAR_RECEITA_SIOPS.XML"));
            writeBytes(path, "bom");
            injectedError = f.error;
            if (f.atClose)
                atomic_file_detail::fileCloseCall = failingFileClose;
            else
                atomic_file_detail::fileSyncCall = failingFileSync;
            try {
                w.write(path);
                ADD_FAILURE() << "reported as written";
            } catch (const FileWriteError &e) {
                EXPECT_EQ(e.cause(), f.cause) << qPrintable(e.text());
                // For createFileAtomically the reported path is path + ".NOVO", so only its first
                // path.size() characters are compared.
                EXPECT_EQ(e.path().left(path.size()), path);
            }
            // Both pointers are reset after every case, because the next case swaps only one of
            // them and expects the other to be real.
            atomic_file_detail::fileSyncCall = realFileSync;
            atomic_file_detail::fileCloseCall = realFileClose;
            EXPECT_EQ(readAll(path), QByteArray("bom"));
            // Neither a temporary file nor a ".NOVO" file may remain.
            EXPECT_EQ(entries(dir.path()), QStringList(QStringLiteral("IMPORTAR_RECEITA_SIOPS.XML")));
        }
    }
}

#ifndef Q_OS_WIN
// A target that is a symbolic link keeps the link: the file it names is
// replaced in its own folder, and nothing is left beside the link.
TEST(AtomicFile, SymbolicLinkKeepsTheLinkAndReplacesItsFile)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("real")));
    QDir().mkpath(dir.filePath(QStringLiteral("links")));
    const QString real = dir.filePath(QStringLiteral("real/SIOPSZOPA.INI"));
    writeBytes(real, "antigo");
    const QString link = dir.filePath(QStringLiteral("links/SIOPSZOPA.INI"));
    const QString chain = dir.filePath(QStringLiteral("links/ATALHO.INI"));
    // The link is relative to its own folder: links/SIOPSZOPA.INI points to ../real/SIOPSZOPA.INI,
    // and ATALHO.INI points to the link, making a chain of two hops.
    ASSERT_EQ(::symlink("../real/SIOPSZOPA.INI", QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(::symlink("SIOPSZOPA.INI", QFile::encodeName(chain).constData()), 0);

    // The write goes through both hops and must land on real/SIOPSZOPA.INI.
    writeFileAtomically(chain, "novo");
    EXPECT_TRUE(QFileInfo(link).isSymbolicLink());
    EXPECT_TRUE(QFileInfo(chain).isSymbolicLink());
    EXPECT_EQ(readAll(real), QByteArray("novo"));
    EXPECT_EQ(entries(dir.filePath(QStringLiteral("links"))),
              QStringList({QStringLiteral("ATALHO.INI"), QStringLiteral("SIOPSZOPA.INI")}));
    // The temporary file was made beside the real file and renamed over it, so real/ holds one
    // entry.
    EXPECT_EQ(entries(dir.filePath(QStringLiteral("real"))), QStringList(QStringLiteral("SIOPSZOPA.INI")));
}
#endif

// A staged file is on the disk beside the target under a run's temporary
// name; the target changes only when it is published.
TEST(AtomicFile, StagedFileReplacesTheTargetOnlyWhenPublished)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IMPORTAR_RECEITA_SIOPS.XML"));
    writeBytes(path, "antigo");
    // Two stages of the same target get separate temporary files, each holding its own bytes.
    const StagedFile kept = stageFile(path, "novo");
    const StagedFile dropped = stageFile(path, "descartado");
    EXPECT_EQ(readAll(path), QByteArray("antigo"));
    EXPECT_EQ(readAll(kept.temp), QByteArray("novo"));
    // The temporary name follows the run's leftover naming, so it can be recognised later as left
    // by a run.
    EXPECT_TRUE(isRunLeftover(QFileInfo(kept.temp).fileName()));
    // The temporary file sits in the target's folder, so publishing is a rename within one folder.
    EXPECT_EQ(QFileInfo(kept.temp).absolutePath(), QFileInfo(path).absolutePath());

    // Discarding one staged file leaves the other one to be published.
    discardStaged(dropped);
    publishStaged(kept);
    EXPECT_EQ(readAll(path), QByteArray("novo"));
    EXPECT_EQ(entries(dir.path()), QStringList(QStringLiteral("IMPORTAR_RECEITA_SIOPS.XML")));
    // Only the run's own naming counts as a leftover.
    for (const char *name : {".siops-run-", "siops-run-abc", ".siops-abc123", "IMPORTAR_RECEITA_SIOPS.XML"})
        EXPECT_FALSE(isRunLeftover(QString::fromLatin1(name))) << name;
}

} // namespace
