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
    NotConfirmed,      // renamed, but the folder did not confirm it reached the disk
    HeldOpen,          // another program holds the file open (Windows)
    Protected,         // the file itself refuses change (immutable, read-only attribute)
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
// renamed over the target, and the folder is synced so that the rename is on
// the disk too. On any failure before the rename the temporary file is
// removed, the old file stays as it was, and FileWriteError is thrown; a
// failed folder sync after it is reported as WriteCause::NotConfirmed.
//
// A target that is a symbolic link keeps the link: the file it names is
// replaced, in that file's own folder.
void writeFileAtomically(const QString &path, const QByteArray &bytes);

// Creates the file only when none of that name exists (false then): it
// appears whole or not at all, so a reader never sees it half-written.
bool createFileAtomically(const QString &path, const QByteArray &bytes);

// The two halves of writeFileAtomically, for a set of files that must replace
// their targets together: stageFile writes and syncs the temporary file
// (named for a run: see isRunLeftover) and leaves the target untouched;
// publishStaged renames it over the target and syncs the folder;
// discardStaged removes it.
struct StagedFile {
    QString target;     // the path as given
    QString temp;       // the temporary file beside the file that will be replaced
    QString replaced;   // the file the rename replaces: target, or the end of its links
};
StagedFile stageFile(const QString &path, const QByteArray &bytes);
void publishStaged(const StagedFile &file);
void discardStaged(const StagedFile &file);

// The steps of a set's reversible replacement (see RunFiles::publish). Each
// throws FileWriteError naming `shown` with the real cause.
//
// The file a write to path replaces: path itself, or the file at the end of
// its chain of symbolic links.
QString replacedFileOf(const QString &path);
// Whether a file can be put in place of `replaced` (also when none is there):
// the name's length, a folder in the way, a file that refuses change or (on
// Windows, after a short wait) is held open by another program. Changes
// nothing.
void checkReplaceable(const QString &replaced, const QString &shown);
// A free name of the writer's own beside `replaced` for its old file while a
// set is replaced; nothing is created. isRunLeftover() is true for it.
QString oldFileName(const QString &replaced);
// Keeps the file `replaced` under `old`. With moveAway the name `replaced`
// is then free; otherwise it may still name the same file until a rename
// replaces it.
void keepOld(const QString &replaced, const QString &old, bool moveAway, const QString &shown);
// Renames `from` over `to` in the same folder; `from` stays when it fails.
// On Windows a file held open is retried for a short, bounded time.
void moveOver(const QString &from, const QString &to, const QString &shown);
// Removes a file; one that is already gone is no fault.
void removeFile(const QString &path, const QString &shown);
// Puts the folder's entries (renames, removals) on the disk; a folder that
// cannot be synced on its file system counts as synced. Throws
// WriteCause::NotConfirmed.
void syncFolder(const QString &folder, const QString &shown);

// True for the name of a temporary file that stageFile makes: one left in a
// folder is a leftover of a run that was killed before it published.
bool isRunLeftover(const QString &fileName);

