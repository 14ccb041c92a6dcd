// siops-gerar situacao on a history of 300 entries: what the command costs
// when it reads every summary, checks every copy's SHA-256 and compares the
// last two runs of each period. Prints the median wall-clock and CPU time.

#include "cli/situacao.h"
#include "config/installation_config.h"
#include "history/run_history.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// With the failure test in the loop (i % 25 == 24, so entries 24, 49, …, 299), 12 of the 300
// entries are failures and 288 are published.
constexpr int kEntries = 300;
// Entries the size of the demo's sixth-bimester generation (about 23 KB:
// three value files and six import tables).
constexpr int kCodes = 60;      // lines of a value file
// An odd count lets median() return a real middle sample: index 4 of the 9 sorted timings.
constexpr int kRuns = 9;

// Truncates the file and returns its path so a call can go straight into a file list.
QString write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

// Only the line whose code equals seed % kCodes gets seed added to its first value, so files built
// from different seeds differ in one value; for example seed 61 changes code 1 from 1037 to 1098.
QByteArray valueFile(int seed)
{
    QByteArray bytes;
    for (int code = 0; code < kCodes; ++code)
        bytes += QStringLiteral("01;1.7.%1.%2.00.00;V0:[>%3,00<]:-(Previsão Atualizada 2017);V1:[>%4,50<]:-(Receitas "
                                "Realizadas 2017);#R%5;#L%5;\r\n")
                     .arg(10 + code / 90)
                     .arg(code % 90, 2, 10, QLatin1Char('0'))
                     .arg(1000 + code * 37 + (code == seed % kCodes ? seed : 0))
                     .arg(500 + code * 11)
                     .arg(code)
                     .toLatin1();
    return bytes;
}

// CPU time of the whole process in milliseconds; the difference of two calls is the CPU time spent
// between them.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Takes the vector by value so sorting leaves the caller's samples untouched; with an even count
// it returns the upper of the two middle values, and the vector must not be empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("dados/"));
    const QString folderD = data + QStringLiteral("ARQ2017/");
    const QString out = dir.filePath(QStringLiteral("saida/"));
    QDir().mkpath(folderD);
    QDir().mkpath(out);
    // The INI sits in the temporary root, names 2017 as the year and the data folder as the
    // database path; InstallationConfig below is built on that same root.
    write(dir.filePath(QStringLiteral("ZOPA.INI")), ("[ZOPA]\r\nAno=2017\r\nCaminho_Base_Dados=" + data + "\r\n").toUtf8());

    // Five exercises of runs, each period generated several times; every
    // published entry with three value files and three import tables.
    RunHistory history(folderD);
    const RunAuthor author{QStringLiteral("ana"), QStringLiteral("PREFEITURA-01"), QStringLiteral("8.17.1.0")};
    for (int i = 0; i < kEntries; ++i) {
        const int period = i % 7;       // 0..5 bimesters, 6 annual
        RunDescription run{QStringLiteral("bimestral"), QString(), QStringLiteral("431234"), QString(),
                           QStringLiteral("1.3.0"), out};
        // Integer division spreads the years evenly: entries 0..59 fall in 2013, 60..119 in 2014,
        // and so on up to 240..299 in 2017.
        run.year = 2013 + i * 5 / kEntries;
        if (period == 6) {
            run.kind = QStringLiteral("anual");
            run.period = QString::number(run.year);
            run.runKind = RunKind::Annual;
        } else {
            run.bimester = Bimester::fromNumber(period + 1);
            run.period = run.bimester.period();
            run.runKind = RunKind::Bimonthly;
        }
        // Spreads the runs over the year: for example i = 61 gives January 16 (10 + 1 × 6) at
        // 09:01.
        const QDateTime when(QDate(run.year, 1, 10).addDays(i % 60 * 6), QTime(8 + i % 10, i % 60));
        if (i % 25 == 24) {
            history.recordFailure(run, author, QStringLiteral("Informe o Código do Município"), when);
            continue;
        }
        QStringList files;
        // Each role writes one value file into out and two XML tables into folderD, so a published
        // entry lists nine files; the names do not depend on i, so each entry overwrites the files
        // of the one before.
        for (const char *role : {"Receita", "Despesa", "SubFunc"}) {
            files << write(out + QStringLiteral("EXP_17_M431234_1702130_%1.IMPT").arg(QLatin1String(role)),
                           valueFile(i));
            for (const char *table : {"BIM", "ANO"})
                files << write(folderD + QStringLiteral("IMPORTAR_%1_SIOPS_%2.XML").arg(QLatin1String(role), QLatin1String(table)),
                               "<DATAPACKET Version=\"2.0\">" + valueFile(i + 1).left(600) + "</DATAPACKET>");
        }
        history.recordPublished(run, author, files, i % 4, when);
    }
    qint64 bytes = 0;
    int fileCount = 0;
    // Totals the size and count of every file under the history root for the summary line, where
    // bytes are shown in MB of 1048576.
    for (QDirIterator it(history.root(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        it.next();
        bytes += it.fileInfo().size();
        ++fileCount;
    }

    const InstallationConfig config(dir.path());
    std::vector<double> wall, cpu;
    int status = 0;
    QString shown;
    // Each run gets fresh output and error streams, so text holds only that run's output; the last
    // run's text is the one printed.
    for (int r = 0; r < kRuns; ++r) {
        QString text, errors;
        QTextStream outStream(&text), errStream(&errors);
        CliContext context{config, {}, outStream, errStream};
        QElapsedTimer timer;
        const double cpuStart = cpuMs();
        timer.start();
        status = situacao(context);
        // Flushed before the timers are read, so moving the buffered text into the QString counts
        // in the measured time.
        outStream.flush();
        wall.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMs() - cpuStart);
        shown = text;
    }
    std::printf("siops-gerar situacao, histórico de %d entradas (%d arquivos, %.1f MB): "
                "mediana de %d execuções %.1f ms (CPU %.1f ms), saída %d\n",
                kEntries, fileCount, bytes / 1048576.0, kRuns, median(wall), median(cpu), status);
    // Only the first five lines of the last run's output (sections 0 to 4 split on newlines).
    std::printf("%s", qPrintable(shown.section(QLatin1Char('\n'), 0, 4)));
    std::printf("\n");
    // The command's exit status from the last run becomes the program's, so a failing situacao
    // fails the benchmark.
    return status;
}
