#include "atomic_file_platform.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace atomic_file_detail {

int injectedFolderSyncError = 0;

namespace {

WriteCause causeOf(int error, const QString &path, qint64 needed)
{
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
    if (::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode))
        return old.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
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
    // Some file systems only report a full disk when the data is synced.
    if (::fchmod(fd, modeFor(QFile::encodeName(target))) != 0 || ::fsync(fd) != 0)
        abandon(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        fail(shown, needed, error);
    }
    return QFile::decodeName(temp);
}

void replace(const QString &temp, const QString &target, const QString &shown)
{
    const QByteArray from = QFile::encodeName(temp);
    if (::rename(from.constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        ::unlink(from.constData());
        fail(shown, QFileInfo(temp).size(), error);
    }
    // The rename reaches the disk with the folder's entry. File systems that
    // cannot sync a folder say EINVAL; there is nothing more to do on them.
    const int dir = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dir < 0)
        return;
    int error = ::fsync(dir) == 0 ? 0 : errno;
    ::close(dir);
    if (injectedFolderSyncError != 0)
        error = injectedFolderSyncError;
    if (error != 0 && error != EINVAL)
        throw FileWriteError(shown, WriteCause::NotConfirmed, QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace atomic_file_detail
