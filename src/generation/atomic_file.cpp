/*
 * QSaveFile writes beside the target and renames only on commit; any failure cancels that write
 * and deletes the existing target too.
 */
#include "atomic_file.h"

#include <QFile>
#include <QSaveFile>

bool replaceFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    file.cancelWriting();
    QFile::remove(path);
    return false;
}
