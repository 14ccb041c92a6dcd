// The installation's lock tells the truth: exit 5 (Busy) only for a live
// run; a folder that cannot be written is a failure with its cause; a lock
// nobody can be behind (dead process, unreadable file, too old) is taken.

#include "generation/run/run_lock.h"

#include "db/small_tmpfs.h"
#include "file_bytes.h"
#include "live_holder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <optional>

#ifndef Q_OS_WIN
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

const QString kOther = QStringLiteral("PREFEITURA-02");

QByteArray lockOf(qint64 pid, const QString &computer, const QDateTime &since)
{
    return QByteArray::number(pid) + '\n' + computer.toUtf8() + "\nrui no computador " + computer.toUtf8() + '\n'
        + since.toUTC().toString(Qt::ISODate).toUtf8() + '\n';
}

qint64 deadPid()
{
#ifdef Q_OS_WIN
    return 0x7ffffff0;
#else
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
#endif
}

#ifndef Q_OS_WIN
// Tries the lock in a child process running as `nobody`, which may not signal
// the holder (kill gives EPERM): the child's state and whether holder() saw a
// live lock, or nothing where the account or the drop is not available.
std::optional<std::pair<RunLock::State, bool>> tryAsNobody(const QString &d)
{
    const struct passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        return std::nullopt;
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(99);
        const bool seen = RunLock::holder(d).has_value();
        const RunLock lock(d, QStringLiteral("ana no computador PREFEITURA-01"));
        ::_exit(int(lock.state()) + (seen ? 10 : 0));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 99)
        return std::nullopt;
    return std::pair{RunLock::State(WEXITSTATUS(status) % 10), WEXITSTATUS(status) >= 10};
}
#endif

TEST(RunLock, TheLockTellsTheTruth)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    struct Case {
        const char *name;
        // Prepares folder D; empty text: done, else why it cannot be done here.
        std::function<QString(const QString &d, std::unique_ptr<SmallTmpfs> &disk)> arrange;
        RunLock::State state;
        QDateTime since;   // of a refusal that names the holder
        QString computer = kOther;   // of a refusal that names the holder
        bool asAnotherUser = false;  // tried by a process that may not signal the holder
        bool takenOver = false;      // while held, another run takes the lock over
    };
    const QDateTime twoMinutes = now.addSecs(-120);
    const QDateTime twoHoursAhead = now.addSecs(2 * 3600);
    const QString here = QSysInfo::machineHostName();
    LiveHolder live;
    const auto lockFile = [](const QByteArray &bytes) {
        return [bytes](const QString &d, auto &) {
            writeBytes(RunLock::path(d), bytes);
            return QString();
        };
    };
    const Case cases[] = {
        {"FreeFolder", [](const QString &, auto &) { return QString(); }, RunLock::State::Held, {}},
        {"ReadOnlyFolder",
         [](const QString &d, std::unique_ptr<SmallTmpfs> &disk) {
             disk = std::make_unique<SmallTmpfs>(d);
             return disk->remountReadOnly() ? QString() : QStringLiteral("no read-only disk here");
         },
         RunLock::State::Failed, {}},
        {"MissingFolder", [](const QString &d, auto &) { return QDir(d).removeRecursively() ? QString() : "rm"; },
         RunLock::State::Failed, {}},
        {"DeadHolderOnThisComputer", lockFile(lockOf(deadPid(), here, now)), RunLock::State::Held, {}},
        {"LiveHolderOnThisComputer", lockFile(lockOf(live.pid, here, twoMinutes)), RunLock::State::Busy, twoMinutes,
         here},
        {"LiveHolderOfAnotherUserOnThisComputer", lockFile(lockOf(live.pid, here, twoMinutes)), RunLock::State::Busy,
         twoMinutes, here, true},
        {"EmptyFile", lockFile(""), RunLock::State::Held, {}},
        {"GarbledFile", lockFile("\x01\x02lixo\n\n"), RunLock::State::Held, {}},
        // Written whole by the writer, a lock whose date cannot be read is no run's.
        {"UnreadableDate",
         lockFile("4242\nPREFEITURA-02\nrui no computador PREFEITURA-02\n13/12/2026 10:00\n"),
         RunLock::State::Held, {}},
        {"AnotherComputerTwoMinutesAgo", lockFile(lockOf(4242, kOther, twoMinutes)), RunLock::State::Busy, twoMinutes},
        {"AnotherComputerNineHoursAgo", lockFile(lockOf(4242, kOther, now.addSecs(-9 * 3600))), RunLock::State::Held,
         {}},
        // A computer whose clock runs ahead: its live run keeps the lock, and
        // a date beyond any run's length does not hold it forever.
        {"AnotherComputerClockTwoHoursAhead", lockFile(lockOf(4242, kOther, twoHoursAhead)), RunLock::State::Busy,
         twoHoursAhead},
        {"AnotherComputerDatedNineHoursAhead", lockFile(lockOf(4242, kOther, now.addSecs(9 * 3600))),
         RunLock::State::Held, {}},
        {"DatedInAnotherCentury",
         lockFile(lockOf(4242, kOther, QDateTime::fromString(QStringLiteral("9999-12-31T23:59:00Z"), Qt::ISODate))),
         RunLock::State::Held, {}},
        {"TakenOverWhileHeld", [](const QString &, auto &) { return QString(); }, RunLock::State::Held, {}, kOther,
         false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString d = dir.filePath(QStringLiteral("D/"));
        QDir().mkpath(d);
        std::unique_ptr<SmallTmpfs> disk;
        const QString skip = c.arrange(d, disk);
        if (!skip.isEmpty()) {
            // Not GoogleTest's skip line: ctest would call the whole case
            // skipped, its other rows and their failures included.
            std::cout << "row " << c.name << " skipped: " << skip.toStdString() << "\n";
            continue;
        }
        // diagnostico names a lock only while a run can be behind it.
        EXPECT_EQ(RunLock::holder(d).has_value(), c.state == RunLock::State::Busy);
        if (c.asAnotherUser) {
#ifdef Q_OS_WIN
            std::cout << "row " << c.name << " skipped: no second account here\n";
#else
            QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFileDevice::ExeOther);
            QFile::setPermissions(d, QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther
                                         | QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            const auto seen = tryAsNobody(d);
            if (!seen) {
                std::cout << "row " << c.name << " skipped: cannot run as nobody here\n";
                continue;
            }
            EXPECT_EQ(seen->first, c.state);
            EXPECT_EQ(seen->second, c.state == RunLock::State::Busy);
            EXPECT_TRUE(QFileInfo::exists(RunLock::path(d)));
#endif
            continue;
        }
        const QByteArray newHolder = lockOf(4242, kOther, now);
        {
            RunLock lock(d, QStringLiteral("ana no computador PREFEITURA-01"));
            EXPECT_EQ(lock.state(), c.state) << qPrintable(lock.refusal());
            if (c.state == RunLock::State::Failed) {
                EXPECT_TRUE(lock.refusal().startsWith(
                    QStringLiteral("Não foi possível criar o arquivo de controle \"%1\"")
                        .arg(QDir::toNativeSeparators(RunLock::path(d)))))
                    << qPrintable(lock.refusal());
            }
            if (c.state == RunLock::State::Busy) {
                const QString format = QStringLiteral("dd/MM/yyyy HH:mm:ss");
                const QString who = QStringLiteral("rui no computador ") + c.computer;
                EXPECT_EQ(lock.refusal(),
                          QStringLiteral("Outra geração de arquivos está em andamento nesta instalação, iniciada por "
                                         "%1 em %2. Aguarde o fim dela e gere os arquivos novamente. A instalação "
                                         "fica reservada para ela até %3; se o computador %5 parou no "
                                         "meio da geração (desligado ou travado), apague o arquivo \"%4\" para "
                                         "liberar a instalação antes disso.")
                              .arg(who, c.since.toLocalTime().toString(format),
                                   c.since.addSecs(8 * 3600).toLocalTime().toString(format),
                                   QDir::toNativeSeparators(RunLock::path(d)), c.computer));
                const auto holder = RunLock::holder(d);
                EXPECT_EQ(holder ? holder->who : QString(), who);
            }
            if (c.state == RunLock::State::Held) {
                // While it is held, a second run is refused naming this one.
                RunLock second(d, QStringLiteral("rui no computador PREFEITURA-02"));
                EXPECT_EQ(second.state(), RunLock::State::Busy);
                EXPECT_TRUE(second.refusal().contains(QStringLiteral("iniciada por ana no computador PREFEITURA-01 em ")))
                    << qPrintable(second.refusal());
                EXPECT_TRUE(RunLock::holder(d));
            }
            if (c.takenOver)
                writeBytes(RunLock::path(d), newHolder);
        }
        // Released: only the lock this process wrote goes.
        EXPECT_EQ(QFileInfo::exists(RunLock::path(d)), c.state == RunLock::State::Busy || c.takenOver);
        if (c.takenOver) {
            EXPECT_EQ(readAll(RunLock::path(d)), newHolder);
        }
    }
}

// The user a lock names: LOGNAME, USER, USERNAME in that order (cron sets
// only LOGNAME), never the program's name; without any (a service, some
// schedulers) the account the process runs under; the suite's user when given.
TEST(RunLock, TheUserIsTheLoginNeverTheProgram)
{
    const QByteArray saved[] = {qgetenv("LOGNAME"), qgetenv("USER"), qgetenv("USERNAME")};
#ifdef Q_OS_WIN
    const QString account = QString::fromLocal8Bit(saved[2]);
#else
    const struct passwd *entry = ::getpwuid(::geteuid());
    const QString account = entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
#endif
    struct Env {
        const char *logname, *user, *username;
        QString expected;
    };
    const Env envs[] = {
        {"cron", "", "", QStringLiteral("cron")},
        {"", "ana", "ANA-WIN", QStringLiteral("ana")},
        {"", "", "ANA-WIN", QStringLiteral("ANA-WIN")},
        {"", "", "", account},
    };
    ASSERT_FALSE(account.isEmpty());
    for (const Env &e : envs) {
        qputenv("LOGNAME", e.logname);
        qputenv("USER", e.user);
        qputenv("USERNAME", e.username);
        EXPECT_EQ(RunLock::currentUser(), QStringLiteral("%1 no computador %2").arg(e.expected, QSysInfo::machineHostName()));
    }
#ifndef Q_OS_WIN
    // An account the system has no name for: said as unknown.
    if (::geteuid() == 0) {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(::setuid(54321) == 0 && RunLock::loginName() == QStringLiteral("(usuário desconhecido)") ? 0 : 1);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
#endif
    qputenv("LOGNAME", saved[0]);
    qputenv("USER", saved[1]);
    qputenv("USERNAME", saved[2]);
    EXPECT_EQ(RunLock::userOnThisComputer(QStringLiteral("MARIA")),
              QStringLiteral("MARIA no computador %1").arg(QSysInfo::machineHostName()));
}

} // namespace
