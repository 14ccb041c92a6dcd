#include "atomic_file_platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <io.h>
#include <windows.h>

namespace atomic_file_detail {

int injectedFolderSyncError = 0;

namespace {

QString systemText(DWORD error)
{
    wchar_t *buffer = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    QString text = n ? QString::fromWCharArray(buffer, int(n)).trimmed() : QString::number(error);
    LocalFree(buffer);
    return text;
}

WriteCause causeOf(DWORD error, const QString &path, qint64 needed)
{
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return WriteCause::NoSpace;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return inspect(path, needed, true);
    case ERROR_FILENAME_EXCED_RANGE: return WriteCause::NameTooLong;
    default: return inspect(path, needed, false);
    }
}

} // namespace

QString writeTemporary(const QString &folder, const QString &prefix, const QString &, const QByteArray &bytes,
                       const QString &shown)
{
    const qint64 needed = bytes.size();
    const QString temp = QDir(folder).filePath(prefix + QUuid::createUuid().toString(QUuid::Id128).left(12));
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        throw FileWriteError(shown, inspect(shown, needed, file.error() == QFileDevice::PermissionsError),
                             file.errorString());
    // _commit is FlushFileBuffers: the data is on the disk before the rename.
    const bool written = file.write(bytes) == bytes.size() && file.flush() && ::_commit(file.handle()) == 0;
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        const QString why = file.errorString();
        QFile::remove(temp);
        throw FileWriteError(shown, inspect(shown, needed, false), why);
    }
    return temp;
}

void replace(const QString &temp, const QString &target, const QString &shown)
{
    // Write-through: the move returns only once it is on the disk; the old
    // file stays when it fails.
    const std::wstring from = QDir::toNativeSeparators(temp).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(target).toStdWString();
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        const qint64 size = QFileInfo(temp).size();
        QFile::remove(temp);
        throw FileWriteError(shown, causeOf(error, shown, size), systemText(error));
    }
    if (injectedFolderSyncError != 0)
        throw FileWriteError(shown, WriteCause::NotConfirmed, QString::number(injectedFolderSyncError));
}

} // namespace atomic_file_detail
