// Loading and sorting a SIOPS catalogue of 5,000 lines, and the valid-code
// test the relationship editor runs for every painted cell.
// Targets: load + sort under 50 ms; 100,000 valid-code tests under 20 ms.
// Prints wall-clock and CPU time: on a busy machine the CPU time is the
// steadier figure. Then the reader's peak memory per byte of file for the
// shapes that once made it grow (each loaded in a child process of its own).

#include "db/data_packet.h"
#include "relationship/catalogue.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kLines = 5000;
constexpr int kRuns = 15;
constexpr int kTests = 100000;

QString writeCatalogue(const QString &path, QStringList *codes)
{
    // The fixed seed makes every run write the same catalogue and the same pool of codes for the
    // probes.
    QRandomGenerator rng(2017);
    MemTable t(SiopsCatalogue::columns());
    for (int i = 0; i < kLines; ++i) {
        // Each code is 1,000,000,000 plus ten times a draw below 900,000,000, so it has ten digits
        // and ends in 0. A draw of 123,456,789 gives 2,234,567,890. Two lines can draw the same
        // code.
        const QString code = QString::number(1000000000ULL + rng.bounded(900000000U) * 10ULL);
        // Every seventh line (i = 0, 7, 14, …) gets "N" in the fourth column and an empty fifth,
        // where the other lines get "#R" and "#L" tags.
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

// The vector is taken by value because it is sorted in place. Index size/2 is the exact middle for
// an odd count; with kRuns of 15 that is index 7.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// This is the calling thread's CPU time, so work in other threads or processes is not counted.
// Seconds and nanoseconds are joined into milliseconds.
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
        // The CPU reading is taken before the wall timer starts, and both are read again right
        // after the work.
        const double cpuStart = cpuMs();
        timer.start();
        work();
        wall.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMs() - cpuStart);
    }
    // Wall and CPU are sorted apart, so the two medians may come from different runs.
    return {median(wall), median(cpu)};
}


// VmHWM or VmRSS of this process in kB.
long statusKb(const char *key)
{
    // Returns 0 if the file cannot be opened or the key is absent. A line such as "VmHWM:   30000
    // kB" yields 30000: the text after the key is trimmed, split on spaces, and its first piece is
    // taken.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    return 0;
}

// Builds the packet by hand: the catalogue columns are declared as 30-wide strings, then
// extraFields go inside FIELDS and rows inside ROWDATA, so each shape sets both freely.
QByteArray packetOf(const QByteArray &extraFields, const QByteArray &rows)
{
    QByteArray b = "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    for (const FieldDef &c : SiopsCatalogue::columns())
        b += "<FIELD attrname=\"" + c.name.toLatin1() + "\" fieldtype=\"string\" WIDTH=\"30\"/>";
    return b + extraFields + "</FIELDS><PARAMS/></METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
}

// Peak memory the load of the file adds, per byte of file, measured in a
// fresh process of this program (a forked child would inherit the parent's
// peak) so that each shape starts from the same baseline.
int measureLoad(const QString &path, bool asCatalogue, const char *shape)
{
    // The figure is (VmHWM after minus VmRSS before) in kB, times 1024, over the file's bytes. A
    // 10 MB file that raises the peak by 30,000 kB gives about 3.1 bytes per byte.
    const long before = statusKb("VmRSS:");
    const char *outcome = "lido";
    // A load that throws is reported as "recusado" instead of ending the child, and the peak is
    // still printed.
    try {
        if (asCatalogue)
            SiopsCatalogue::load(path);
        else
            loadDataPacket(path);
    } catch (const std::exception &) {
        outcome = "recusado";
    }
    const double bytes = double(QFileInfo(path).size());
    std::printf("leitor: %-50s %5.1f MB, %-8s pico de %5.1f bytes de memória por byte do arquivo\n", shape,
                bytes / 1e6, outcome, (statusKb("VmHWM:") - before) * 1024.0 / bytes);
    // The child's exit status.
    return 0;
}

void memoryPerByte(const char *shape, const QString &path, bool asCatalogue)
{
    // Flushing first makes the parent's buffered lines reach stdout before the child's line.
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        // The child replaces itself with this program, passing "--memoria", path, kind and shape:
        // the five arguments main checks for. _exit(1) is reached only if execl returns.
        const QByteArray file = QFile::encodeName(path);
        ::execl("/proc/self/exe", "catalogue_bench", "--memoria", file.constData(), asCatalogue ? "catalogo" : "pacote",
                shape, static_cast<char *>(nullptr));
        ::_exit(1);
    }
    ::waitpid(child, nullptr, 0);
}

// Four files are written into dir and measured in five children. The file with 100,000 fields is
// loaded both as a catalogue and as a plain packet.
void readerMemory(const QTemporaryDir &dir)
{
    const auto write = [&](const char *name, const QByteArray &bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    };
    QByteArray ordinary;
    // 100,000 rows with all five catalogue columns filled.
    for (int i = 0; i < 100000; ++i)
        ordinary += "<ROW TIPO=\"1\" CODIGO=\"" + QByteArray::number(1000000000 + i)
            + "\" DESCRICAO=\"Transferências de Recursos do SUS\" CHAVE=\"#R" + QByteArray::number(i) + "\" TAG=\"#L"
            + QByteArray::number(i) + "\"/>";
    // 100,000 field declarations added after the catalogue's own columns.
    QByteArray manyFields;
    for (int i = 0; i < 100000; ++i)
        manyFields += "<FIELD attrname=\"X" + QByteArray::number(i) + "\" fieldtype=\"string\" WIDTH=\"1\"/>";
    QByteArray emptyRows;
    for (int i = 0; i < 1900; ++i)
        emptyRows += "<ROW/>";
    QByteArray onlyEmptyRows;
    // Each "<ROW/>" is 6 bytes, so two million of them make 12,000,000 bytes of rows.
    for (int i = 0; i < 2000000; ++i)
        onlyEmptyRows += "<ROW/>";
    QByteArray wideRows;
    // 100 rows, each carrying one value for every one of the 20,000 fields X0 to X19999 declared
    // in wideFields.
    for (int r = 0; r < 100; ++r) {
        wideRows += "<ROW";
        for (int i = 0; i < 20000; ++i)
            wideRows += " X" + QByteArray::number(i) + "=\"v\"";
        wideRows += "/>";
    }
    QByteArray wideFields;
    for (int i = 0; i < 20000; ++i)
        wideFields += "<FIELD attrname=\"X" + QByteArray::number(i) + "\" fieldtype=\"string\" WIDTH=\"1\"/>";

    const QString a = write("ordinario.xml", packetOf({}, ordinary));
    const QString b = write("campos.xml", packetOf(manyFields, emptyRows));
    const QString c = write("linhas_vazias.xml", packetOf({}, onlyEmptyRows));
    const QString d = write("linhas_largas.xml", packetOf(wideFields, wideRows));
    memoryPerByte("catálogo comum (100.000 linhas)", a, true);
    memoryPerByte("100.000 campos e 1.900 linhas vazias, catálogo", b, true);
    memoryPerByte("100.000 campos e 1.900 linhas vazias, pacote", b, false);
    memoryPerByte("2.000.000 de linhas vazias, catálogo", c, true);
    memoryPerByte("100 linhas de 20.000 valores, pacote", d, false);
}

} // namespace

int main(int argc, char **argv)
{
    // Child mode needs exactly four arguments after the program name, the first being "--memoria".
    // A third argument of "catalogo" loads as a catalogue; anything else loads as a packet.
    if (argc == 5 && qstrcmp(argv[1], "--memoria") == 0)
        return measureLoad(QFile::decodeName(argv[2]), qstrcmp(argv[3], "catalogo") == 0, argv[4]);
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
        // The cases cycle by i % 3: the whole code; a prefix of 1 to 9 characters; or the code
        // with "9" appended, giving eleven digits. From "2234567890" the last two give, for
        // example, "22345" or "22345678909".
        switch (i % 3) {
        case 0: probes << code; break;
        case 1: probes << code.left(1 + int(rng.bounded(9U))); break;
        default: probes << code + QStringLiteral("9"); break;
        }
    }
    // The catalogue is loaded once, outside the timing, and is not ordered by CODIGO before the
    // tests.
    const SiopsCatalogue c = SiopsCatalogue::load(path);
    int valid = 0;
    const auto tests = measure([&] {
        // Reset at the start of each run, so after measure the count covers one pass over the
        // kTests probes.
        valid = 0;
        for (const QString &p : probes)
            valid += c.isValidStoredCode(p) ? 1 : 0;
    });

    std::printf("catalogue: %d lines loaded and ordered by CODIGO: median %.2f ms wall, %.2f ms CPU (target < 50 ms)\n",
                rows, load.first, load.second);
    std::printf("catalogue: %d valid-code tests (%d valid): median %.2f ms wall, %.2f ms CPU (target < 20 ms)\n",
                kTests, valid, tests.first, tests.second);
    // The memory figures come last, each printed by a child process of its own.
    readerMemory(dir);
    return 0;
}
