#include "config/installation_folder.h"

#include <QDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Sets ZOPA_INSTALACAO (or removes it) for one case and restores it after.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(const std::optional<QByteArray> &value)
        : m_old(qgetenv(kInstallationVariable)), m_had(qEnvironmentVariableIsSet(kInstallationVariable))
    {
        if (value)
            qputenv(kInstallationVariable, *value);
        else
            qunsetenv(kInstallationVariable);
    }
    ~EnvironmentGuard()
    {
        if (m_had)
            qputenv(kInstallationVariable, m_old);
        else
            qunsetenv(kInstallationVariable);
    }

private:
    QByteArray m_old;
    bool m_had;
};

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
        const EnvironmentGuard guard(c.environment);
        EXPECT_EQ(installationFolder(QString::fromUtf8(c.named), program), c.expected) << c.what;
    }
}

}  // namespace
