// The installation's lock tells the truth: exit 5 (Busy) only for a live
// run; a folder that cannot be written is a failure with its cause; a lock
// nobody can be behind (dead process, unreadable file, too old) is taken.

#include "generation/run/run_lock.h"

#include "db/small_tmpfs.h"
#include "file_bytes.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#ifndef Q_OS_WIN
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

const QString kWho = QStringLiteral("rui no computador PREFEITURA-02");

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

TEST(RunLock, TheLockTellsTheTruth)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    struct Case {
        const char *name;
        // Prepares folder D; empty text: done, else why it cannot be done here.
        std::function<QString(const QString &d, std::unique_ptr<SmallTmpfs> &disk)> arrange;
        RunLock::State state;
        QDateTime since;   // of a refusal that names the holder
    };
    const QDateTime twoMinutes = now.addSecs(-120);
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
        {"DeadHolderOnThisComputer",
         [now](const QString &d, auto &) {
             writeBytes(RunLock::path(d), lockOf(deadPid(), QSysInfo::machineHostName(), now));
             return QString();
         },
         RunLock::State::Held, {}},
        {"EmptyFile",
         [](const QString &d, auto &) {
             writeBytes(RunLock::path(d), "");
             return QString();
         },
         RunLock::State::Held, {}},
        {"GarbledFile",
         [](const QString &d, auto &) {
             writeBytes(RunLock::path(d), "\x01\x02lixo\n\n");
             return QString();
         },
         RunLock::State::Held, {}},
        {"AnotherComputerTwoMinutesAgo",
         [twoMinutes](const QString &d, auto &) {
             writeBytes(RunLock::path(d), lockOf(4242, QStringLiteral("PREFEITURA-02"), twoMinutes));
             return QString();
         },
         RunLock::State::Busy, twoMinutes},
        {"AnotherComputerNineHoursAgo",
         [now](const QString &d, auto &) {
             writeBytes(RunLock::path(d), lockOf(4242, QStringLiteral("PREFEITURA-02"), now.addSecs(-9 * 3600)));
             return QString();
         },
         RunLock::State::Held, {}},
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
                EXPECT_EQ(lock.refusal(),
                          QStringLiteral("Outra geração de arquivos está em andamento nesta instalação, iniciada por "
                                         "%1 em %2. Aguarde o fim dela e gere os arquivos novamente. A instalação "
                                         "fica reservada para ela até %3; se o computador PREFEITURA-02 parou no "
                                         "meio da geração (desligado ou travado), apague o arquivo \"%4\" para "
                                         "liberar a instalação antes disso.")
                              .arg(kWho, c.since.toLocalTime().toString(format),
                                   c.since.addSecs(8 * 3600).toLocalTime().toString(format),
                                   QDir::toNativeSeparators(RunLock::path(d))));
                ASSERT_TRUE(RunLock::holder(d));
                EXPECT_EQ(RunLock::holder(d)->who, kWho);
            }
            if (c.state == RunLock::State::Held) {
                // While it is held, a second run is refused naming this one.
                RunLock second(d, kWho);
                EXPECT_EQ(second.state(), RunLock::State::Busy);
                EXPECT_TRUE(second.refusal().contains(QStringLiteral("iniciada por ana no computador PREFEITURA-01 em ")))
                    << qPrintable(second.refusal());
            }
        }
        // Released: only the lock this process wrote goes.
        EXPECT_EQ(QFileInfo::exists(RunLock::path(d)), c.state == RunLock::State::Busy);
    }
}

// The user a lock names: LOGNAME, USER, USERNAME in that order (cron sets
// only LOGNAME), never the program's name; the suite's user when given.
TEST(RunLock, TheUserIsTheLoginNeverTheProgram)
{
    struct Env {
        const char *logname, *user, *username;
        const char *expected;
    };
    const Env envs[] = {
        {"cron", "", "", "cron"},
        {"", "ana", "ANA-WIN", "ana"},
        {"", "", "ANA-WIN", "ANA-WIN"},
        {"", "", "", "(usuário desconhecido)"},
    };
    const QByteArray saved[] = {qgetenv("LOGNAME"), qgetenv("USER"), qgetenv("USERNAME")};
    for (const Env &e : envs) {
        qputenv("LOGNAME", e.logname);
        qputenv("USER", e.user);
        qputenv("USERNAME", e.username);
        EXPECT_EQ(RunLock::currentUser(),
                  QStringLiteral("%1 no computador %2").arg(QString::fromUtf8(e.expected), QSysInfo::machineHostName()));
    }
    qputenv("LOGNAME", saved[0]);
    qputenv("USER", saved[1]);
    qputenv("USERNAME", saved[2]);
    EXPECT_EQ(RunLock::userOnThisComputer(QStringLiteral("MARIA")),
              QStringLiteral("MARIA no computador %1").arg(QSysInfo::machineHostName()));
}

} // namespace
