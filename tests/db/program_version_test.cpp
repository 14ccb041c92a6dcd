#include "db/program_version.h"
#include "db/shared_ops.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace {

QString program(const char *fileName)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf8(fileName));
}

// Windows keeps the version in the executable's resource, which the build
// fills from the project version; this test program carries none.
TEST(ProgramVersion, TheProgramsCarryTheProjectVersion)
{
    const QString project = QStringLiteral(SIOPS_PROJECT_VERSION);
#ifdef _WIN32
    EXPECT_EQ(fileVersionOf(program(SIOPS_GERAR_FILE)), project);
    EXPECT_EQ(fileVersionOf(program(SIOPS_ZOPA_FILE)), project);
#else
    EXPECT_EQ(fileVersionOf(program(SIOPS_GERAR_FILE)), QString());
#endif
    EXPECT_EQ(fileVersionOf(QCoreApplication::applicationFilePath()), QString());
    EXPECT_EQ(fileVersionOf(program("nao-existe.exe")), QString());
    // Without a resource VersaoPrograma still says the build's version.
    EXPECT_EQ(VersaoPrograma(), project);
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
