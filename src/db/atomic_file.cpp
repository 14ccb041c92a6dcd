/*
 * Replaces a file by writing a temporary file in the same folder and renaming it over the target,
 * so the rename stays on one file system. The Unix branch uses mkstemp and POSIX calls; the other
 * branch uses QFile, _commit and std::filesystem::rename. Every failure removes the temporary file
 * and throws FileWriteError. Its WriteCause comes from errno through causeOf where possible, and
 * otherwise from inspect, which looks at the file system after the failure. causeText turns the
 * cause into the Portuguese message.
 */
#include "atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The cause as the file system shows it after the failure; used when the
// system's error number does not say it clearly.
WriteCause inspect(const QString &path, qint64 needed, bool permissionDenied)
{
    // For example, with path "/a/b/c.ini", where /a exists but /a/b does not, the walk reaches /a,
    // a directory other than the target's folder, and reports FolderMissing. If /a/b is a regular
    // file, the result is FolderIsFile. Reaching the root with nothing existing also reports
    // FolderMissing.
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    // The nearest part of the path that exists tells a missing folder from a
    // file standing in its place.
    for (QString up = folder;;) {
        const QFileInfo part(up);
        if (part.exists()) {
            if (!part.isDir())
                return WriteCause::FolderIsFile;
            if (up != folder)
                return WriteCause::FolderMissing;
            break;
        }
        const QString parent = part.absolutePath();
        if (parent == up)
            return WriteCause::FolderMissing;
        up = parent;
    }
    if (target.isDir())
        return WriteCause::TargetIsFolder;
    // 255 bytes is the usual limit for a single name on common file systems; the name is measured
    // in UTF-8 bytes.
    if (target.fileName().toUtf8().size() > 255)
        return WriteCause::NameTooLong;
    if (permissionDenied || !QFileInfo(folder).isWritable())
        return WriteCause::NoPermission;
    const QStorageInfo storage(folder);
    // NoSpace is reported only when the volume reports fewer free bytes than the whole content
    // needs.
    if (storage.isValid() && storage.bytesAvailable() < needed)
        return WriteCause::NoSpace;
    return WriteCause::Other;
}

#ifdef Q_OS_UNIX

WriteCause causeOf(int error, const QString &path, qint64 needed)
{
    // Permission errors still go through inspect, so a missing folder or a file in its place is
    // reported ahead of the permission itself.
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return WriteCause::NoSpace;
    case EACCES:
    case EPERM:
    case EROFS: return inspect(path, needed, true);
    case ENAMETOOLONG: return WriteCause::NameTooLong;
    case EISDIR: return WriteCause::TargetIsFolder;
    default: return inspect(path, needed, false);
    }
}

[[noreturn]] void fail(const QString &path, qint64 needed, int error)
{
    throw FileWriteError(path, causeOf(error, path, needed), QString::fromLocal8Bit(std::strerror(error)));
}

// The mode a new file gets from the process (0666 less the umask), or the
// mode of the file it replaces, so replacing never changes who may read it.
mode_t modeFor(const QByteArray &target)
{
    struct stat old{};
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    if (::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode))
        return old.st_mode & 07777;
    // The umask can only be read by setting it, so it is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // mkstemp replaces the XXXXXX in place and creates the file exclusively; that is why temp is
    // not const.
    QByteArray temp = folder + "/.siops-XXXXXX";
    const qint64 needed = bytes.size();

    errno = 0;
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        fail(path, needed, errno);

    // fail never returns, so after a real write error the loop below is not resumed.
    const auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temp.constData());
        fail(path, needed, error);
    };
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        // A partial write only moves the pointer on, and an interrupted write is retried.
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            abandon(errno);
        }
        data += n;
        left -= n;
    }
    // Some file systems only report a full disk when the data is synced.
    if (::fchmod(fd, modeFor(target)) != 0 || ::fsync(fd) != 0)
        abandon(errno);
    // close can report errors held back until then. The descriptor is gone after it, so only the
    // unlink remains to be done.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        fail(path, needed, error);
    }
    // rename replaces the target in one step, so on failure the old file is still intact.
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        fail(path, needed, error);
    }
    // The rename itself reaches the disk with the folder's entry.
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    // Failing to open or sync the folder is not reported, since the new file is already in place
    // by then.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

#else

}  // namespace
#include <QCoreApplication>
#include <io.h>
namespace {

void writeAll(const QString &path, const QByteArray &bytes)
{
    const qint64 needed = bytes.size();
    const QString folder = QFileInfo(path).absolutePath();
    QString temp;
    // The name is built from the process id and a counter, increasing until no such file exists.
    // NewOnly then makes the open fail if another writer took the name in the meantime.
    for (int i = 0; temp.isEmpty() || QFileInfo::exists(temp); ++i)
        temp = QDir(folder).filePath(QStringLiteral(".siops-%1-%2.tmp").arg(QCoreApplication::applicationPid()).arg(i));
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        throw FileWriteError(path, inspect(path, needed, file.error() == QFileDevice::PermissionsError),
                             file.errorString());
    // Unbuffered writing, flush and _commit together push the bytes to the disk. A short write
    // counts as a failure.
    const bool written = file.write(bytes) == bytes.size() && file.flush() && ::_commit(file.handle()) == 0;
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        const QString why = file.errorString();
        QFile::remove(temp);
        throw FileWriteError(path, inspect(path, needed, false), why);
    }
    std::error_code error;
    // Wide strings keep non-ASCII paths intact; the rename replaces an existing target.
    std::filesystem::rename(temp.toStdWString(), path.toStdWString(), error);
    if (error) {
        QFile::remove(temp);
        throw FileWriteError(path, inspect(path, needed, false), QString::fromStdString(error.message()));
    }
}

#endif

} // namespace

FileWriteError::FileWriteError(const QString &path, WriteCause cause, const QString &systemText)
    : GeneralError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.")
                       .arg(QDir::toNativeSeparators(path), causeText(cause, systemText))),
      m_path(path), m_cause(cause)
{
}

QString FileWriteError::causeText(WriteCause cause, const QString &systemText)
{
    switch (cause) {
    case WriteCause::FolderMissing: return QStringLiteral("a pasta não existe");
    case WriteCause::FolderIsFile: return QStringLiteral("há um arquivo no lugar da pasta");
    case WriteCause::TargetIsFolder: return QStringLiteral("há uma pasta com o nome do arquivo");
    case WriteCause::NoSpace: return QStringLiteral("não há espaço livre no disco");
    case WriteCause::NoPermission: return QStringLiteral("sem permissão de gravação na pasta");
    case WriteCause::NameTooLong: return QStringLiteral("o nome do arquivo é longo demais");
    case WriteCause::Other: break;
    }
    // Only Other carries the system's text; every other cause has fixed wording.
    return systemText.isEmpty() ? QStringLiteral("erro do sistema")
                                : QStringLiteral("erro do sistema (%1)").arg(systemText);
}

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    writeAll(path, bytes);
}
