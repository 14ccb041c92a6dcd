/*
 * Finds another process that has a given file open, to say who holds it. On Linux it resolves the
 * file's canonical path and walks every numeric /proc entry except this process. It compares each
 * /proc/PID/fd link target with that path and names the first match from /proc/PID/comm. Other
 * platforms always get an empty string.
 */
#include "file_holder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString programHoldingFile(const QString &path)
{
#ifdef Q_OS_LINUX
    // An empty canonical path means the file does not exist, so no process can hold it.
    const QString wanted = QFileInfo(path).canonicalFilePath();
    if (wanted.isEmpty())
        return {};
    const QString self = QString::number(QCoreApplication::applicationPid());
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid == self || !pid.front().isDigit())
            continue;
        const QDir fds(proc.filePath(pid + QStringLiteral("/fd")));
        for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            if (QFileInfo(fds.filePath(fd)).symLinkTarget() != wanted)
                continue;
            QFile comm(proc.filePath(pid + QStringLiteral("/comm")));
            const QString name =
                comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
            return QStringLiteral("%1 (processo %2)").arg(name.isEmpty() ? QStringLiteral("?") : name, pid);
        }
    }
#else
    Q_UNUSED(path);
#endif
    return {};
}
