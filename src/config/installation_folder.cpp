/*
 * Picks the installation folder in order of precedence: the command-line value, then
 * ZOPA_INSTALACAO, then the program folder.
 */
#include "installation_folder.h"

#include <QDir>

InstallationFolder locateInstallationFolder(const QString &named, const QString &programFolder)
{
    // Only the first two are made absolute; the program folder is returned exactly as it was
    // given.
    if (!named.trimmed().isEmpty())
        return {QDir(named).absolutePath(), InstallationSource::Option};
    const QString fromEnvironment = qEnvironmentVariable(kInstallationVariable);
    if (!fromEnvironment.trimmed().isEmpty())
        return {QDir(fromEnvironment).absolutePath(), InstallationSource::Environment};
    return {programFolder, InstallationSource::ProgramFolder};
}

QString installationFolder(const QString &named, const QString &programFolder)
{
    return locateInstallationFolder(named, programFolder).path;
}
