/*
 * Creates the application between PortugueseDates' construction and its restore, and installs Qt's
 * translations. It then runs with the installation folder found from the executable's folder and
 * the arguments after the program name.
 */
#include "startup.h"

#include "app/qt_translations.h"
#include "app/siops_application.h"
#include "config/installation_config.h"
#include "config/installation_folder.h"

int main(int argc, char *argv[])
{
    PortugueseDates dates;
    SiopsApplication app(argc, argv);
    dates.restore();
    installQtTranslations(app);
    const InstallationConfig config(locateInstallationFolder({}, QCoreApplication::applicationDirPath()));
    return runApplication(QCoreApplication::arguments().mid(1), config);
}
