#include "atomic_file_platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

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
    // Win32 calls rather than QFile: only the system's error number tells a
    // full disk (QFile says "Unknown error"), and FlushFileBuffers puts the
    // data on the disk before the rename.
    const qint64 needed = bytes.size();
    const QString temp = QDir(folder).filePath(prefix + QUuid::createUuid().toString(QUuid::Id128).left(12));
    const std::wstring name = QDir::toNativeSeparators(temp).toStdWString();
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        throw FileWriteError(shown, causeOf(error, shown, needed), systemText(error));
    }
    DWORD error = ERROR_SUCCESS;
    for (qint64 done = 0; done < needed && error == ERROR_SUCCESS;) {
        const DWORD piece = DWORD(qMin<qint64>(needed - done, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.constData() + done, piece, &written, nullptr))
            error = GetLastError();
        else if (written == 0)
            error = ERROR_DISK_FULL;   // nothing taken and no error: the disk has no room
        done += written;
    }
    if (error == ERROR_SUCCESS && !FlushFileBuffers(file))
        error = GetLastError();
    if (!CloseHandle(file) && error == ERROR_SUCCESS)
        error = GetLastError();
    if (error != ERROR_SUCCESS) {
        DeleteFileW(name.c_str());
        throw FileWriteError(shown, causeOf(error, shown, needed), systemText(error));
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
