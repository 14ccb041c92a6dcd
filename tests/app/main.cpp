#include "app/program_font.h"
#include "app/qt_translations.h"
#include "app/siops_application.h"

#include <QLocale>

#include <gtest/gtest.h>

// Window tests run on the offscreen platform with the program's locale.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program starts: Qt's dialogs write Portuguese dates.
    PortugueseDates dates;
    SiopsApplication app(argc, argv);
    dates.restore();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    applyProgramFont(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
