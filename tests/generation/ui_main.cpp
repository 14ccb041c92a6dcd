#include "app/program_font.h"
#include "app/siops_application.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

// The window tests run on the offscreen platform with the program's own
// locale, style and font, so the screenshots show what a user sees.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    SiopsApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication::setStyle(QStringLiteral("Fusion"));
    applyProgramFont(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
