#pragma once

#include "installation.h"
#include "qt_printers.h"
#include "run_recorder.h"
#include "success_text.h"

#include "generation/run/bimonthly_run.h"

#include "config/ini_file.h"

#include <gtest/gtest.h>

#include <memory>

// Tests that run generations on one fixture installation shared by the suite.
// Each test starts without parameter file, import tables or value files.
class SharedInstallationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_inst = std::make_unique<Installation>(); }
    static void TearDownTestSuite() { s_inst.reset(); }

    void SetUp() override
    {
        QFile::remove(inst().parameterFile());
        for (const QString &f : inst().importFiles())
            QFile::remove(inst().folderD() + f);
        QDir(inst().output).removeRecursively();
        QDir().mkpath(inst().output);
    }

    static Installation &inst() { return *s_inst; }

    // Second bimester, consolidated, both sections, into the output folder.
    static BimonthlyParams params(int bimesterIndex = 1, const QString &entity = {})
    {
        BimonthlyParams p;
        p.bimester = Bimester::fromIndex(bimesterIndex);
        p.entity = entity;
        p.entityName = entity.isEmpty() ? QString() : QStringLiteral("Fundo Municipal de Saúde");
        p.municipality = QStringLiteral("431234");
        p.version = QStringLiteral("1.3.0");
        p.folder = inst().output;
        return p;
    }

    static QString ini(const QString &key) { return IniFile(inst().parameterFile()).readString("SIOPS", key); }

    static inline std::unique_ptr<Installation> s_inst;
};

inline QString successText(const RunRecorder &user)
{
    return successText(user.findings.size());
}

inline const QString kNothingReplaced =
    QStringLiteral("Nenhum arquivo foi substituído: os arquivos da geração anterior continuam como estavam.");

// The promises every run keeps, whatever its end.
inline void expectFinalStep(const RunRecorder &user)
{
    EXPECT_EQ(user.started, 1);
    EXPECT_EQ(user.finished, 1);
    EXPECT_EQ(user.waitDepth, 0);
    EXPECT_FALSE(user.barAboveMaximum);
    EXPECT_EQ(user.partPosAtFinish, 0);
    EXPECT_EQ(user.totalPosAtFinish, 0);
    EXPECT_EQ(user.statusTextAtFinish, QString());
}
