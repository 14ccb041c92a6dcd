// annual_bench: an annual generation (both sections, consolidated) on a
// fixture municipality 50 times the demo's size, against its six statements
// run alone on the same connections. Prints the times, the run's own share
// outside the statements (target < 5 %) and the peak memory (target < 200 MB).

#include "fixture_builder.h"
#include "quiet_run_user.h"

#include "config/installation_config.h"
#include "db/data_module.h"
#include "generation/run/annual_run.h"
#include "generation/statements/annual_statements.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>

namespace {

// Nobody watching: the run's own work only.
double statementsAlone(Tdm &dm)
{
    const SqlParams current{{"DATAINI", QDate(2017, 1, 1)}, {"DATAFIM", QDate(2017, 12, 31)}};
    const SqlParams following{{"DATAINI", QDate(2018, 1, 1)}, {"DATAFIM", QDate(2018, 12, 31)}};
    QElapsedTimer t;
    t.start();
    dm.Conexao().query(annualRevenueCountStatement(), current);
    dm.Conexao().query(annualExpenseCountStatement());
    dm.Conexao().query(annualRevenueCurrentStatement(false), current);
    dm.ConexaoSeg().query(annualRevenueFollowingStatement(false), following);
    dm.Conexao().query(annualExpenseCurrentStatement(false), current);
    dm.ConexaoSeg().query(annualExpenseFollowingStatement(false), following);
    dm.Conexao().query(annualSubFuncCurrentStatement(false), current);
    dm.ConexaoSeg().query(annualSubFuncFollowingStatement(false), following);
    // Nanoseconds over 1e6 give fractional milliseconds: 12,345,678 ns is 12.35 ms.
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The scale comes from the first argument and is clamped to at least 1, so "0" or a non-number
    // (which atoi reads as 0) becomes 1. Without an argument the scale is 50.
    const int scale = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    // The temporary directory holds both the installation and the output folder, and it is removed
    // when main returns.
    QTemporaryDir dir;
    FixtureOptions options;
    options.scale = scale;
    options.deductionCases = true;
    QElapsedTimer build;
    build.start();
    // The configuration is opened on the path buildInstallation returns.
    const QString root = buildInstallation(dir.filePath(QStringLiteral("inst")), options);
    std::printf("fixture scale %d built in %.1f s\n", scale, build.elapsed() / 1000.0);

    Tdm dm{InstallationConfig(root)};
    QuietUser user;
    AnnualRun run(dm, user);
    AnnualParams p;
    p.municipality = QStringLiteral("431234");
    p.version = QStringLiteral("1.4.0");
    // The output folder path ends in a slash, and mkpath creates the folder before the first run.
    p.folder = dir.filePath(QStringLiteral("saida")) + QLatin1Char('/');
    QDir().mkpath(p.folder);

    // Its outcome is ignored.
    run.run(p);   // warm the caches
    double best = 1e300, alone = 1e300;
    // Each pass times one whole run and then the statements alone, keeping the minimum of each.
    // Best and alone may therefore come from different passes.
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        // A failed run ends the bench with exit code 1, after printing the messages QuietUser
        // collected.
        if (run.run(p) != RunOutcome::Success) {
            std::printf("run failed: %s\n", qPrintable(user.messages.join(QLatin1Char('\n'))));
            return 1;
        }
        best = std::min(best, t.nsecsElapsed() / 1e6);
        alone = std::min(alone, statementsAlone(dm));
    }
    rusage usage{};
    // On Linux ru_maxrss is the process's peak resident size in kilobytes, so dividing by 1024
    // gives MB.
    getrusage(RUSAGE_SELF, &usage);
    // Clamped at zero because the two figures are independent minima, and the statements alone can
    // come out slower than the run. For example, best 1000 ms and alone 970 ms give own 30 ms,
    // which is 3.0 %.
    const double own = std::max(0.0, best - alone);
    std::printf("annual run (best of 3):           %8.1f ms\n", best);
    std::printf("its statements alone (best of 3): %8.1f ms\n", alone);
    std::printf("run's own time outside them:      %8.1f ms = %.1f %% (target < 5 %%)\n", own, 100.0 * own / best);
    // The row counts are those of the last timed run.
    std::printf("revenue rows %d, expense rows %d, subfunction rows %d\n", run.cdsGERAR_REC().rowCount(),
                run.cdsGERAR_DES().rowCount(), run.cdsGERAR_DES_SUB().rowCount());
    std::printf("peak memory: %.1f MB (target < 200 MB)\n", usage.ru_maxrss / 1024.0);
    return 0;
}
