#include "app/program_font.h"
#include "app/siops_application.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

// The window tests run on the offscreen platform with the program's own
// locale, style and font, so the screenshots show what a user sees.
int main(int argc, char **argv)
{
    // Wine hands no QT_ variable to a Windows program: under Wine the
    // platform is asked for as SIOPS_QPA_PLATFORM.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("SIOPS_QPA_PLATFORM")
                                       ? QByteArray("offscreen")
                                       : qgetenv("SIOPS_QPA_PLATFORM"));
    SiopsApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication::setStyle(QStringLiteral("Fusion"));
    applyProgramFont(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
