// Loading and sorting a SIOPS catalogue of 5,000 lines, and the valid-code
// test the relationship editor runs for every painted cell.
// Targets: load + sort under 50 ms; 100,000 valid-code tests under 20 ms.
// Prints wall-clock and CPU time: on a busy machine the CPU time is the
// steadier figure.

#include "db/data_packet.h"
#include "relationship/catalogue.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kLines = 5000;
constexpr int kRuns = 15;
constexpr int kTests = 100000;

QString writeCatalogue(const QString &path, QStringList *codes)
{
    QRandomGenerator rng(2017);
    MemTable t(SiopsCatalogue::columns());
    for (int i = 0; i < kLines; ++i) {
        const QString code = QString::number(1000000000ULL + rng.bounded(900000000U) * 10ULL);
        const bool grouping = i % 7 == 0;
        codes->push_back(code);
        t.appendRow({QString::number(i % 3), code,
                     QStringLiteral("Transferências de Recursos do Sistema Único de Saúde - SUS, linha %1").arg(i),
                     grouping ? QStringLiteral("N") : QStringLiteral("#R%1").arg(i),
                     grouping ? QString() : QStringLiteral("#L%1").arg(i)});
    }
    saveDataPacket(t, path);
    return path;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Median wall-clock and CPU milliseconds of kRuns runs of work.
template <typename Work>
std::pair<double, double> measure(Work work)
{
    std::vector<double> wall, cpu;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        const double cpuStart = cpuMs();
        timer.start();
        work();
        wall.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMs() - cpuStart);
    }
    return {median(wall), median(cpu)};
}


} // namespace

int main()
{
    QTemporaryDir dir;
    QStringList codes;
    const QString path = writeCatalogue(dir.filePath(QStringLiteral("SIOPS_RECEITA_2017.XML")), &codes);

    int rows = 0;
    const auto load = measure([&] {
        SiopsCatalogue c = SiopsCatalogue::load(path);
        c.orderByCodigo();
        rows = c.table().rowCount();   // the order is applied here
    });

    // Whole codes, leading parts and codes absent from the catalogue.
    QStringList probes;
    QRandomGenerator rng(8);
    for (int i = 0; i < kTests; ++i) {
        const QString &code = codes[int(rng.bounded(quint32(codes.size())))];
        switch (i % 3) {
        case 0: probes << code; break;
        case 1: probes << code.left(1 + int(rng.bounded(9U))); break;
        default: probes << code + QStringLiteral("9"); break;
        }
    }
    const SiopsCatalogue c = SiopsCatalogue::load(path);
    int valid = 0;
    const auto tests = measure([&] {
        valid = 0;
        for (const QString &p : probes)
            valid += c.isValidStoredCode(p) ? 1 : 0;
    });

    std::printf("catalogue: %d lines loaded and ordered by CODIGO: median %.2f ms wall, %.2f ms CPU (target < 50 ms)\n",
                rows, load.first, load.second);
    std::printf("catalogue: %d valid-code tests (%d valid): median %.2f ms wall, %.2f ms CPU (target < 20 ms)\n",
                kTests, valid, tests.first, tests.second);
    return 0;
}
