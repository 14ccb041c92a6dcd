#include "installation_folder.h"

#include <QDir>

QString installationFolder(const QString &named, const QString &programFolder)
{
    if (!named.trimmed().isEmpty())
        return QDir(named).absolutePath();
    const QString fromEnvironment = qEnvironmentVariable(kInstallationVariable);
    if (!fromEnvironment.trimmed().isEmpty())
        return QDir(fromEnvironment).absolutePath();
    return programFolder;
}
