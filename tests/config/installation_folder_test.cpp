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
};

TEST(InstallationFolderTest, OptionThenEnvironmentThenProgramFolder)
{
    const QString program = QStringLiteral("/usr/bin");
    const QString current = QDir::currentPath();
    const Case cases[] = {
        {"nothing given", "", std::nullopt, program},
        {"option wins over environment", "/srv/zopa", QByteArray("/srv/outra"), QStringLiteral("/srv/zopa")},
        {"environment", "", QByteArray("/srv/zopa"), QStringLiteral("/srv/zopa")},
        {"blank environment", "", QByteArray("  "), program},
        {"blank option", " ", QByteArray("/srv/zopa"), QStringLiteral("/srv/zopa")},
        {"relative option", "demo", std::nullopt, current + QStringLiteral("/demo")},
        {"relative environment", "", QByteArray("demo/"), current + QStringLiteral("/demo")},
    };
    for (const Case &c : cases) {
        const EnvGuard guard(kInstallationVariable);
        if (c.environment)
            qputenv(kInstallationVariable, *c.environment);
        else
            qunsetenv(kInstallationVariable);
        EXPECT_EQ(installationFolder(QString::fromUtf8(c.named), program), c.expected) << c.what;
    }
}

}  // namespace
