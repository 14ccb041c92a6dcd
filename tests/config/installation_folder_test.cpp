/*
 * Checks that locateInstallationFolder takes the folder from the named option first, then from the
 * kInstallationVariable environment variable, then from the program folder, and reports which of
 * the three it used. A blank value counts as not given, so the search moves on to the next source.
 * A relative value is made absolute against the current directory.
 */
#include "config/installation_folder.h"

#include "env_guard.h"

#include <QDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Case {
    const char *what;
    const char *named;
    std::optional<QByteArray> environment;
    QString expected;
    InstallationSource source;
};

TEST(InstallationFolderTest, OptionThenEnvironmentThenProgramFolder)
{
    const QString program = QStringLiteral("/usr/bin");
    const QString current = QDir::currentPath();
    // A trailing slash is dropped: "demo/" from the environment becomes the current path plus
    // "/demo". The option " " is blank, so the environment decides even though an option string
    // was passed.
    const Case cases[] = {
        {"nothing given", "", std::nullopt, program, InstallationSource::ProgramFolder},
        {"option wins over environment", "/srv/zopa", QByteArray("/srv/outra"), QStringLiteral("/srv/zopa"),
         InstallationSource::Option},
        {"environment", "", QByteArray("/srv/zopa"), QStringLiteral("/srv/zopa"), InstallationSource::Environment},
        {"blank environment", "", QByteArray("  "), program, InstallationSource::ProgramFolder},
        {"blank option", " ", QByteArray("/srv/zopa"), QStringLiteral("/srv/zopa"), InstallationSource::Environment},
        {"relative option", "demo", std::nullopt, current + QStringLiteral("/demo"), InstallationSource::Option},
        {"relative environment", "", QByteArray("demo/"), current + QStringLiteral("/demo"),
         InstallationSource::Environment},
    };
    for (const Case &c : cases) {
        // A fresh guard is made for each case, before the variable is set or unset, so each case
        // starts from its own environment.
        const EnvGuard guard(kInstallationVariable);
        if (c.environment)
            qputenv(kInstallationVariable, *c.environment);
        else
            qunsetenv(kInstallationVariable);
        const InstallationFolder found = locateInstallationFolder(QString::fromUtf8(c.named), program);
        EXPECT_EQ(found.path, c.expected) << c.what;
        EXPECT_EQ(found.source, c.source) << c.what;
    }
}

}  // namespace
