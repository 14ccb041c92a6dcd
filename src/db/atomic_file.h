#pragma once

#include "errors/app_error.h"

#include <QByteArray>
#include <QString>

// Why a file could not be written, in the words the user is told.
enum class WriteCause {
    FolderMissing,     // "a pasta não existe"
    FolderIsFile,      // a file stands where the folder should be
    TargetIsFolder,    // a folder stands where the file should be
    NoSpace,           // the file system is full
    NoPermission,
    NameTooLong,
    Other,             // anything else; the system's own text is kept
};

// A file that could not be written: "Não foi possível gravar o arquivo
// \"<path>\": <cause>." The old file of that name is untouched.
class FileWriteError : public GeneralError {
public:
    FileWriteError(const QString &path, WriteCause cause, const QString &systemText = {});

    const QString &path() const { return m_path; }
    WriteCause cause() const { return m_cause; }
    // The cause in Portuguese, e.g. "não há espaço livre no disco".
    static QString causeText(WriteCause cause, const QString &systemText = {});

private:
    QString m_path;
    WriteCause m_cause;
};

// The one way the program writes a file. The bytes go to a temporary file
// beside the target; only when all of them are known to be on the disk
// (written, flushed, synced and closed without error) is the temporary file
// renamed over the target. On any failure the temporary file is removed, the
// old file stays as it was, and FileWriteError is thrown.
void writeFileAtomically(const QString &path, const QByteArray &bytes);
