#include "atomic_file_platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <windows.h>

namespace atomic_file_detail {

namespace {

// Antivirus programs and indexers hold a file for a moment after it
// changes; a file still held after this long is held by a program the user
// must close.
constexpr DWORD kHeldOpenWaitMs = 3000;
constexpr DWORD kHeldOpenStepMs = 100;

std::wstring native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

bool heldByAnother(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// Runs the step until it succeeds, fails for a reason that waiting cannot
// mend, or the wait for a held file is over. Returns the last error.
template <typename Step>
DWORD withRetry(Step step)
{
    for (DWORD waited = 0;; waited += kHeldOpenStepMs) {
        if (step())
            return ERROR_SUCCESS;
        const DWORD error = GetLastError();
        // Access denied also comes while a scanner holds the file.
        if ((!heldByAnother(error) && error != ERROR_ACCESS_DENIED) || waited >= kHeldOpenWaitMs)
            return error;
        Sleep(kHeldOpenStepMs);
    }
}

bool readOnlyFile(const QString &file)
{
    const DWORD attributes = GetFileAttributesW(native(file).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)
        && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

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

WriteCause causeOf(DWORD error, const QString &path, qint64 needed, const QString &file = {})
{
    if (heldByAnother(error))
        return WriteCause::HeldOpen;
    if (error == ERROR_ACCESS_DENIED && !file.isEmpty() && readOnlyFile(file))
        return WriteCause::Protected;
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
    // A full disk or a share's I/O error may show only at the flush or the
    // close; the file is then short.
    if (error == ERROR_SUCCESS)
        error = DWORD(fileSyncCall(file));
    if (const DWORD closed = DWORD(fileCloseCall(file)); error == ERROR_SUCCESS)
        error = closed;
    if (error != ERROR_SUCCESS) {
        DeleteFileW(name.c_str());
        throw FileWriteError(shown, causeOf(error, shown, needed), systemText(error));
    }
    return temp;
}

int flushFile(NativeFile file)
{
    return FlushFileBuffers(file) ? 0 : int(GetLastError());
}

int closeFile(NativeFile file)
{
    return CloseHandle(file) ? 0 : int(GetLastError());
}

int (*fileSyncCall)(NativeFile file) = flushFile;
int (*fileCloseCall)(NativeFile file) = closeFile;

int noFolderSync(const QString &)
{
    // The write-through move already put the folder's entry on the disk.
    return 0;
}

int (*folderSyncCall)(const QString &folder) = noFolderSync;

bool unsyncableFolder(int error)
{
    return error == ERROR_INVALID_FUNCTION || error == ERROR_INVALID_PARAMETER;
}

QString errorText(int error)
{
    return systemText(DWORD(error));
}

[[noreturn]] void fail(const QString &shown, qint64 needed, DWORD error, const QString &file)
{
    throw FileWriteError(shown, causeOf(error, shown, needed, file), systemText(error));
}

void moveOver(const QString &from, const QString &to, const QString &shown)
{
    // Write-through: the move returns only once it is on the disk; the old
    // file stays when it fails.
    const std::wstring source = native(from);
    const std::wstring target = native(to);
    const DWORD error = withRetry([&] {
        return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    });
    if (error != ERROR_SUCCESS)
        fail(shown, QFileInfo(from).size(), error, to);
}

void replace(const QString &temp, const QString &target, const QString &shown)
{
    try {
        atomic_file_detail::moveOver(temp, target, shown);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    syncFolder(QFileInfo(target).absolutePath(), shown);
}

void checkReplaceable(const QString &replaced, const QString &shown)
{
    const QFileInfo info(replaced);
    if (info.fileName().size() > MAX_PATH - 5 || QDir::toNativeSeparators(info.absoluteFilePath()).size() >= MAX_PATH)
        throw FileWriteError(shown, WriteCause::NameTooLong);
    if (!QFileInfo(info.absolutePath()).isDir())
        throw FileWriteError(shown, inspect(replaced, 0, false));
    if (info.isDir())
        throw FileWriteError(shown, WriteCause::TargetIsFolder);
    if (!info.exists())
        return;
    if (readOnlyFile(replaced))
        throw FileWriteError(shown, WriteCause::Protected);
    // Opening for deletion with every sharing allowed fails only while
    // another program holds the file without letting it be moved.
    const std::wstring name = native(replaced);
    HANDLE file = INVALID_HANDLE_VALUE;
    const DWORD error = withRetry([&] {
        file = CreateFileW(name.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        return file != INVALID_HANDLE_VALUE;
    });
    if (error != ERROR_SUCCESS)
        fail(shown, 0, error, replaced);
    CloseHandle(file);
}

void keepOld(const QString &replaced, const QString &old, bool, const QString &shown)
{
    // The old file moves aside; a file held open cannot, and the set is then
    // rolled back before anything else changed for it.
    const std::wstring from = native(replaced);
    const std::wstring to = native(old);
    const DWORD error =
        withRetry([&] { return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0; });
    if (error != ERROR_SUCCESS)
        fail(shown, 0, error, replaced);
}

void removeFile(const QString &path, const QString &shown)
{
    const std::wstring name = native(path);
    const DWORD error = withRetry([&] {
        return DeleteFileW(name.c_str()) != 0 || GetLastError() == ERROR_FILE_NOT_FOUND;
    });
    if (error != ERROR_SUCCESS)
        fail(shown, 0, error, path);
}

} // namespace atomic_file_detail
