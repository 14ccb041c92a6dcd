/*
 * Takes the installation-wide lock in folder D without waiting, using a QLockFile plus an info
 * file that names the holder. The constructor either holds the lock and writes the info file, or
 * leaves a refusal text. The refusal is a folder problem when the lock file could not be created
 * at all. When another process holds the lock, the refusal names that holder, read from the info
 * file or else from QLockFile's own lock info, and gives the lock file's modification time as the
 * start. The destructor releases both, but only when the lock is held.
 */
#include "run_lock.h"

#include "files/atomic_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <chrono>

namespace {

const QString kLockName = QStringLiteral("SIOPSZOPA.LCK");
const QString kInfoName = QStringLiteral("SIOPSZOPA_EM_USO.TXT");

// Far longer than a run at the largest municipality takes; a lock from
// another computer can only be judged by its age.
constexpr std::chrono::hours kStaleAfter{8};

QString heldText(const QString &who, const QDateTime &since)
{
    return QStringLiteral("Outra geração de arquivos está em andamento nesta instalação, iniciada por %1 em %2. "
                          "Aguarde o fim dela e gere os arquivos novamente.")
        .arg(who, since.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
}

} // namespace

QString RunLock::currentUser()
{
    // USERNAME is the usual variable on Windows and USER the usual one on Unix-like systems.
    QString user = qEnvironmentVariable("USERNAME");
    if (user.isEmpty())
        user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QStringLiteral("(usuário desconhecido)");
    return QStringLiteral("%1 no computador %2").arg(user, QSysInfo::machineHostName());
}

RunLock::RunLock(const QString &folderD, const QString &who)
    : m_lock(std::make_unique<QLockFile>(QDir(folderD).filePath(kLockName))),
      m_infoPath(QDir(folderD).filePath(kInfoName))
{
    // QLockFile treats a lock older than eight hours as stale and may take it over, even when it
    // comes from another host.
    m_lock->setStaleLockTime(kStaleAfter);
    if (m_lock->tryLock(0)) {
        m_held = true;
        try {
            // The info file is written only after the lock is taken, so a refused run never
            // overwrites the holder's info.
            writeFileAtomically(m_infoPath, who.toUtf8());
        } catch (...) {
            // Only the refusal's wording depends on it; the lock is what counts.
        }
        return;
    }
    // LockFailedError means another process holds the lock; any other error is a problem with the
    // folder itself.
    if (m_lock->error() != QLockFile::LockFailedError) {
        m_refusal = QStringLiteral("Não foi possível criar o arquivo de controle \"%1\" na pasta dos arquivos "
                                   "de importação: confira se a pasta existe e se há permissão de gravação nela.")
                        .arg(QDir::toNativeSeparators(QDir(folderD).filePath(kLockName)));
        return;
    }
    QString who_;
    QFile info(m_infoPath);
    if (info.open(QIODevice::ReadOnly))
        who_ = QString::fromUtf8(info.read(1000)).trimmed();
    if (who_.isEmpty()) {
        qint64 pid = 0;
        QString host, app;
        // QLockFile records the pid, host name and application name in the lock file; the pid is
        // not used here.
        m_lock->getLockInfo(&pid, &host, &app);
        who_ = QStringLiteral("%1 no computador %2").arg(app.isEmpty() ? QStringLiteral("outro programa") : app, host);
    }
    // The lock file's modification time stands for when the holder started.
    const QDateTime since = QFileInfo(QDir(folderD).filePath(kLockName)).lastModified();
    m_refusal = heldText(who_, since);
}

RunLock::~RunLock()
{
    if (m_held) {
        // The info file is removed before unlocking; the other way round, a process taking the
        // lock in between could have its new info file deleted.
        QFile::remove(m_infoPath);
        m_lock->unlock();
    }
}
