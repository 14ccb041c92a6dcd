/*
 * Writes files through a temporary file that is renamed into place, and offers the portable steps
 * for replacing a set of files, leaving the platform work to atomic_file_detail. stage follows the
 * target's symbolic links so the temporary file lands beside the file that is actually replaced,
 * and writeTemporary fills and syncs it. Then publishStaged renames it over that file, or
 * createFileAtomically renames it only when the name is free. When an error number does not say
 * why a write failed, inspect reads the file system to choose a WriteCause, which FileWriteError
 * turns into the Portuguese message.
 */
#include "atomic_file.h"

#include "atomic_file_platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>

namespace {

const QString kWritePrefix = QStringLiteral(".siops-");
const QString kRunPrefix = QStringLiteral(".siops-run-");
// Each longer prefix extends the one before it, so isRunLeftover also matches the names
// oldFileName hands out.
const QString kOldPrefix = QStringLiteral(".siops-run-antigo-");

// The file that a write to path replaces: path itself, or the file at the
// end of its chain of symbolic links, so that the link is kept. A chain that
// loops ends where it started looping; the rename then fails and says so.
QString replacedFile(const QString &path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    // The bound of 40 hops keeps a looping chain from running forever. symLinkTarget gives an
    // absolute path, so relative links resolve against their own folder.
    for (int hop = 0; hop < 40; ++hop) {
        const QFileInfo info(current);
        if (!info.isSymbolicLink())
            break;
        const QString next = info.symLinkTarget();
        if (next.isEmpty())
            break;
        current = next;
    }
    return current;
}

} // namespace

namespace atomic_file_detail {

WriteCause inspect(const QString &path, qint64 needed, bool permissionDenied)
{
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
    // The name is measured in UTF-8 bytes, not characters, so "ç" counts as two toward the 255.
    if (target.fileName().toUtf8().size() > 255)
        return WriteCause::NameTooLong;
    if (permissionDenied || !QFileInfo(folder).isWritable())
        return WriteCause::NoPermission;
    const QStorageInfo storage(folder);
    // When the storage cannot be queried, the space check is skipped and the cause falls through
    // to Other.
    if (storage.isValid() && storage.bytesAvailable() < needed)
        return WriteCause::NoSpace;
    return WriteCause::Other;
}

} // namespace atomic_file_detail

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
    case WriteCause::HeldOpen: return QStringLiteral("está aberto em outro programa; feche-o e gere os arquivos novamente");
    case WriteCause::Protected: return QStringLiteral("está protegido contra alteração");
    case WriteCause::NotConfirmed:
        return QStringLiteral("o disco não confirmou a gravação da pasta (%1); confira o arquivo antes de usá-lo")
            .arg(systemText);
    case WriteCause::Other: break;
    }
    return systemText.isEmpty() ? QStringLiteral("erro do sistema")
                                : QStringLiteral("erro do sistema (%1)").arg(systemText);
}

namespace {

StagedFile stage(const QString &path, const QByteArray &bytes, const QString &prefix)
{
    const QString target = replacedFile(path);
    // A folder at the end of the chain is refused before any temporary file is made.
    if (QFileInfo(target).isDir())
        throw FileWriteError(path, WriteCause::TargetIsFolder);
    const QString folder = QFileInfo(target).absolutePath();
    // The temporary file sits in the folder of the replaced file, so the rename never crosses file
    // systems. path goes in as the shown name, so errors name what the caller gave.
    return {path, atomic_file_detail::writeTemporary(folder, prefix, target, bytes, path), target};
}

} // namespace

StagedFile stageFile(const QString &path, const QByteArray &bytes)
{
    return stage(path, bytes, kRunPrefix);
}

void publishStaged(const StagedFile &file)
{
    atomic_file_detail::replace(file.temp, file.replaced, file.target);
}

QString replacedFileOf(const QString &path)
{
    return replacedFile(path);
}

void checkReplaceable(const QString &replaced, const QString &shown)
{
    atomic_file_detail::checkReplaceable(replaced, shown);
}

QString oldFileName(const QString &replaced)
{
    const QDir folder = QFileInfo(replaced).absolutePath();
    for (;;) {
        // The loop draws again on a clash. The isSymLink test also catches a dangling link, which
        // exists() reports as absent because it follows links.
        const QString name = folder.filePath(kOldPrefix + QString::number(QRandomGenerator::global()->generate64(), 36));
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink())
            return name;
    }
}

void keepOld(const QString &replaced, const QString &old, bool moveAway, const QString &shown)
{
    atomic_file_detail::keepOld(replaced, old, moveAway, shown);
}

void moveOver(const QString &from, const QString &to, const QString &shown)
{
    atomic_file_detail::moveOver(from, to, shown);
}

void removeFile(const QString &path, const QString &shown)
{
    atomic_file_detail::removeFile(path, shown);
}

void syncFolder(const QString &folder, const QString &shown)
{
    const int error = atomic_file_detail::folderSyncCall(folder);
    // Errors that only mean the file system cannot sync a folder count as success.
    if (error != 0 && !atomic_file_detail::unsyncableFolder(error))
        throw FileWriteError(shown, WriteCause::NotConfirmed, atomic_file_detail::errorText(error));
}

void discardStaged(const StagedFile &file)
{
    if (!file.temp.isEmpty())
        QFile::remove(file.temp);
}

bool isRunLeftover(const QString &fileName)
{
    // The bare prefix on its own is not a leftover.
    return fileName.startsWith(kRunPrefix) && fileName.size() > kRunPrefix.size();
}

bool createFileAtomically(const QString &path, const QByteArray &bytes)
{
    const StagedFile file = stage(path, bytes, kWritePrefix);
    // QFile::rename never replaces an existing file, and does it in one step
    // where the system can.
    if (!QFile::rename(file.temp, file.replaced)) {
        discardStaged(file);
        // The name exists after a failed rename, so another writer created it first. That is the
        // ordinary false result, not an error.
        if (QFileInfo::exists(file.replaced))
            return false;
        // bytes.size() is passed so that inspect can test for free space.
        throw FileWriteError(path, atomic_file_detail::inspect(file.replaced, bytes.size(), false));
    }
    // This runs after the rename, so a NotConfirmed error here leaves the new file already in
    // place.
    syncFolder(QFileInfo(file.replaced).absolutePath(), path);
    return true;
}

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    publishStaged(stage(path, bytes, kWritePrefix));
}
