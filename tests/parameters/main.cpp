/*
 * Runs the tests inside a SiopsApplication, which the window tests need, using the Fusion style
 * and the program's fonts.
 */
#include "app/program_font.h"
#include "app/siops_application.h"

#include <QApplication>

#include <gtest/gtest.h>

// Window tests need the application object; the platform is offscreen.
int main(int argc, char **argv)
{
    // Offscreen only when no platform is chosen, and set before the application object is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    SiopsApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    applyProgramFont(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
