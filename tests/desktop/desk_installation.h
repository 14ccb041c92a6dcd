#pragma once

#include "generation/installation.h"

#include "config/installation_folder.h"

#include <gtest/gtest.h>

#include <optional>

// The installation the windows work on: the one SIOPS_TEST_INSTALLATION
// names (a server installation on the fixture's databases: the Windows run
// under Wine, which has no embedded engine), else a fixture built here.
// Ficha 15 has no code in both; the cases that save one clear it again.
class DeskInstallation {
public:
    DeskInstallation()
    {
        const QString named = qEnvironmentVariable("SIOPS_TEST_INSTALLATION");
        if (named.isEmpty()) {
            m_built.emplace();
            dm = m_built->dm.get();
        } else {
            m_given.emplace(InstallationConfig(installationFolder(named, {})));
            dm = &*m_given;
        }
    }
    ~DeskInstallation()
    {
        try {
            dm->Conexao().execute(QStringLiteral("UPDATE RECDIS SET CONTA_SIOPS_2016 = NULL WHERE FICHA = 15"));
        } catch (const AppError &e) {
            ADD_FAILURE() << "ficha 15 não reposta: " << e.text().toStdString();
        }
    }

    Tdm *dm = nullptr;

private:
    std::optional<Installation> m_built;
    std::optional<Tdm> m_given;
};
