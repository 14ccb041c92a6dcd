#include "atomic_file_platform.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

namespace atomic_file_detail {

namespace {

int syncFolderNow(const QString &folder)
{
    // A folder this process cannot open it cannot sync either; the rename
    // stands as the file system keeps it.
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return 0;
    const int error = ::fsync(dir) == 0 ? 0 : errno;
    ::close(dir);
    return error;
}

// An immutable or append-only file: even root cannot rename or replace it.
bool refusesChange(const QString &file)
{
#ifdef __linux__
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    const bool got = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    return got && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
#else
    Q_UNUSED(file);
    return false;
#endif
}

WriteCause causeOf(int error, const QString &path, qint64 needed, const QString &file = {})
{
    if ((error == EPERM || error == EACCES) && !file.isEmpty() && refusesChange(file))
        return WriteCause::Protected;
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

[[noreturn]] void fail(const QString &path, qint64 needed, int error, const QString &file = {})
{
    throw FileWriteError(path, causeOf(error, path, needed, file), errorText(error));
}

// The process's umask, read without changing it: umask() can only be read
// by setting it, which would briefly give files that other threads create
// meanwhile no mask at all. Linux shows it in /proc; elsewhere it is read
// once, the first time it is needed.
mode_t processUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const mode_t mask = mode_t(line.mid(6).trimmed().toUInt(&ok, 8));
            if (ok)
                return mask;
        }
    }
    static const mode_t once = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
    }();
    return once;
}

// The mode a new file gets from the process (0666 less the umask), or the
// mode of the file it replaces, so replacing never changes who may read it.
mode_t modeFor(const QByteArray &target)
{
    struct stat old{};
    if (::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode))
        return old.st_mode & 07777;
    return 0666 & ~processUmask();
}

} // namespace

QString writeTemporary(const QString &folder, const QString &prefix, const QString &target, const QByteArray &bytes,
                       const QString &shown)
{
    QByteArray temp = QFile::encodeName(folder + QLatin1Char('/') + prefix) + "XXXXXX";
    const qint64 needed = bytes.size();

    errno = 0;
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        fail(shown, needed, errno);

    const auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temp.constData());
        fail(shown, needed, error);
    };
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            abandon(errno);
        }
        data += n;
        left -= n;
    }
    if (::fchmod(fd, modeFor(QFile::encodeName(target))) != 0)
        abandon(errno);
    // Some file systems only report a full disk when the data is synced or
    // the file closed (network shares); the file is then short.
    if (const int error = fileSyncCall(fd); error != 0)
        abandon(error);
    if (const int error = fileCloseCall(fd); error != 0) {
        ::unlink(temp.constData());
        fail(shown, needed, error);
    }
    return QFile::decodeName(temp);
}

namespace {

int syncFile(NativeFile fd)
{
    return ::fsync(fd) == 0 ? 0 : errno;
}

int closeFile(NativeFile fd)
{
    return ::close(fd) == 0 ? 0 : errno;
}

} // namespace

int (*fileSyncCall)(NativeFile file) = syncFile;
int (*fileCloseCall)(NativeFile file) = closeFile;
int (*folderSyncCall)(const QString &folder) = syncFolderNow;
int (*renameCall)(const char *from, const char *to) = ::rename;

bool unsyncableFolder(int error)
{
    return error == EINVAL;
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void replace(const QString &temp, const QString &target, const QString &shown)
{
    const QByteArray from = QFile::encodeName(temp);
    if (renameCall(from.constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        const qint64 size = QFileInfo(temp).size();
        ::unlink(from.constData());
        fail(shown, size, error, target);
    }
    syncFolder(QFileInfo(target).absolutePath(), shown);
}

void checkReplaceable(const QString &replaced, const QString &shown)
{
    const QFileInfo info(replaced);
    if (info.fileName().toUtf8().size() > NAME_MAX)
        throw FileWriteError(shown, WriteCause::NameTooLong);
    if (!QFileInfo(info.absolutePath()).isDir())
        throw FileWriteError(shown, inspect(replaced, 0, false));
    if (info.isDir())
        throw FileWriteError(shown, WriteCause::TargetIsFolder);
    if (info.exists() && refusesChange(replaced))
        throw FileWriteError(shown, WriteCause::Protected);
    if (::access(QFile::encodeName(info.absolutePath()).constData(), W_OK | X_OK) != 0)
        fail(shown, 0, errno);
}

void keepOld(const QString &replaced, const QString &old, bool moveAway, const QString &shown)
{
    const QByteArray from = QFile::encodeName(replaced);
    const QByteArray to = QFile::encodeName(old);
    // A second link keeps the target's name in place until the new file
    // replaces it; file systems without links move it aside.
    if (!moveAway && ::link(from.constData(), to.constData()) == 0)
        return;
    if (renameCall(from.constData(), to.constData()) != 0)
        fail(shown, 0, errno, replaced);
}

void moveOver(const QString &from, const QString &to, const QString &shown)
{
    if (renameCall(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        fail(shown, QFileInfo(from).size(), errno, to);
}

void removeFile(const QString &path, const QString &shown)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        fail(shown, 0, errno, path);
}

} // namespace atomic_file_detail
