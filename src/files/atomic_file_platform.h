#pragma once

// The platform half of the atomic writer (atomic_file_posix.cpp or
// atomic_file_windows.cpp). Every function throws FileWriteError naming
// `shown`, the path the caller gave, and removes what it created on failure.

#include "atomic_file.h"

namespace atomic_file_detail {

// Writes the bytes to a new file in `folder` whose name starts with `prefix`,
// with the mode of `target` when that exists, and makes sure they reached the
// disk. Returns the new file's path.
QString writeTemporary(const QString &folder, const QString &prefix, const QString &target, const QByteArray &bytes,
                       const QString &shown);
// Renames temp over target (same folder) so that the rename itself reaches
// the disk: the folder synced after it (POSIX) or a write-through move
// (Windows). A failed sync after the rename throws WriteCause::NotConfirmed.
void replace(const QString &temp, const QString &target, const QString &shown);

// The steps of a reversible replacement, as atomic_file.h describes them.
void checkReplaceable(const QString &replaced, const QString &shown);
void keepOld(const QString &replaced, const QString &old, bool moveAway, const QString &shown);
void moveOver(const QString &from, const QString &to, const QString &shown);
void removeFile(const QString &path, const QString &shown);

// The call that puts a folder's entries on the disk: 0 or the system's error
// number. Tests replace it to make it fail.
extern int (*folderSyncCall)(const QString &folder);
#ifdef _WIN32
using NativeFile = void *;   // HANDLE
#else
using NativeFile = int;
#endif
// The calls that put a temporary file's data on the disk and close it
// (fsync and close; FlushFileBuffers and CloseHandle): 0 or the system's
// error number. A full disk or an I/O error on a network share may show only
// there. Tests replace them to make them fail.
extern int (*fileSyncCall)(NativeFile file);
extern int (*fileCloseCall)(NativeFile file);
#ifndef _WIN32
// The rename of every step (POSIX): tests replace it to fail or stop at a
// chosen rename.
extern int (*renameCall)(const char *from, const char *to);
#endif
// An error that only says the folder's file system cannot sync a folder.
bool unsyncableFolder(int error);
QString errorText(int error);

// The cause as the file system shows it after a failure, for errors whose
// number does not say it clearly.
WriteCause inspect(const QString &path, qint64 needed, bool permissionDenied);

} // namespace atomic_file_detail
