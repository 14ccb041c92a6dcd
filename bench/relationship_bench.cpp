// The relationship editor on a large chart of accounts: 20,000 revenue fichas
// and a 5,000-line revenue catalogue. Prints, in milliseconds (median of
// several runs; CPU time beside wall time, the steadier figure on a shared
// machine):
//   editor shown to first paint            target < 300
//   painting one screen of rows            target < 16
//   a lookup-list keystroke search         target < 30
//   "Limpar Todos" over every row          target < 100
//   a propagation over every row           target < 100
//   automatic relationship over every row  target < 100, and at least 20
//                                          times faster than the literal
//                                          refilter walk (same result)
//   export and import of every row         target < 200 each
//   the printed list of 2,000 rows         target < 2,000 (built and paginated)

#include "fixture_builder.h"

#include "app/message_service.h"
#include "config/installation_config.h"
#include "db/data_module.h"
#include "db/data_packet.h"
#include "db/fb_connection.h"
#include "relationship/auto_relationship.h"
#include "relationship/catalogue.h"
#include "relationship/relationship_file.h"
#include "relationship/ui/relationship_report.h"
#include "app/paged_report.h"
#include "literal_auto_relationship.h"
#include "relationship/ui/lista_window.h"
#include "relationship/ui/relacionar_window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// The fixture gets 20,000 extra fichas and a 5,000-line catalogue. Each figure is the median of 7
// runs, which is index 3 once sorted.
constexpr int kFichas = 20000;
constexpr int kLines = 5000;
constexpr int kRuns = 7;

// The calling thread's CPU time in milliseconds.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Figure {
    double wall;
    double cpu;
};

// Median of kRuns runs of work; prepare runs before each, untimed.
template <typename Prepare, typename Work>
Figure measure(Prepare prepare, Work work)
{
    std::vector<double> wall, cpu;
    for (int run = 0; run < kRuns; ++run) {
        // prepare runs outside both clocks, so resetting state between runs is not counted.
        prepare();
        QElapsedTimer timer;
        const double c0 = cpuMs();
        timer.start();
        work();
        wall.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMs() - c0);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    // Wall and CPU are sorted apart, so the two medians may come from different runs.
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

void print(const char *what, Figure f, double target)
{
    std::printf("%-42s %8.1f ms wall %8.1f ms CPU   (target < %.0f)\n", what, f.wall, f.cpu, target);
}

// 20,000 budgetary revenue fichas with a code, and the account "1." above
// all of them, so that a pick on it propagates over every row.
void addFichas(const QString &database)
{
    FbConnection c;
    ConnectionParams p;
    p.database = database;
    p.user = QStringLiteral("KDTZOPA8");
    c.open(p);
    FbTransaction t = c.begin();
    // Both statements are prepared once and executed for each of the 20,001 rows, all within one
    // transaction committed at the end.
    FbStatement account = t.prepare(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES (:CODRE, :NOMRE)"));
    FbStatement ficha = t.prepare(QStringLiteral(
        "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, VINGRUPO, CONTA_SIOPS_2016)"
        " VALUES (:FICHA, :CODRE, 1, 'N', 100, '1000170000')"));
    // The account "1." and its ficha 99999 go in first; every generated code below starts with
    // "1.".
    account.execute({{QStringLiteral("CODRE"), QStringLiteral("1.")}, {QStringLiteral("NOMRE"), QStringLiteral("Receitas")}});
    ficha.execute({{QStringLiteral("FICHA"), 99999}, {QStringLiteral("CODRE"), QStringLiteral("1.")}});
    for (int i = 0; i < kFichas; ++i) {
        // The code is "1." plus i/100 in three digits and i%100 in two. For example, i = 1234
        // gives "1.012.34": 200 groups of 100 codes.
        const QString codre = QStringLiteral("1.%1.%2").arg(i / 100, 3, 10, QLatin1Char('0')).arg(i % 100, 2, 10, QLatin1Char('0'));
        account.execute({{QStringLiteral("CODRE"), codre}, {QStringLiteral("NOMRE"), QStringLiteral("Receita %1").arg(i)}});
        // Fichas are numbered 100000 to 119999, after ficha 99999 on "1.".
        ficha.execute({{QStringLiteral("FICHA"), 100000 + i}, {QStringLiteral("CODRE"), codre}});
    }
    t.commit();
}

void writeCatalogue(const QString &path)
{
    MemTable t(SiopsCatalogue::columns());
    for (int i = 0; i < kLines; ++i) {
        const bool grouping = i % 7 == 0;
        t.appendRow({QString::number(i % 3), QString::number(1000000000LL + qint64(i) * 170000),
                     QStringLiteral("Transferências de Recursos do Sistema Único de Saúde - SUS, linha %1").arg(i),
                     grouping ? QStringLiteral("N") : QStringLiteral("#R%1").arg(i),
                     grouping ? QString() : QStringLiteral("#L%1").arg(i)});
    }
    saveDataPacket(t, path);
}

} // namespace

int main(int argc, char **argv)
{
    // Unless a platform is already set, Qt uses the offscreen one, so widgets can be shown and
    // grabbed without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MessageRecorder messages;   // no box may stop the bench

    QTemporaryDir dir;
    std::printf("Building the installation (%d extra fichas, %d catalogue lines)...\n", kFichas, kLines);
    // The installation is built with default options, and then the fichas go into its 2017
    // database.
    const QString root = buildInstallation(dir.filePath(QStringLiteral("inst")));
    addFichas(installationDatabase(root, 2017));
    const QString catalogue = installationCatalogueFolder(root) + QStringLiteral("/SIOPS_RECEITA_2017.XML");
    writeCatalogue(catalogue);
    Tdm dm{InstallationConfig(root)};

    // Each run builds, prepares, shows and grabs a fresh editor. The grab makes the editor paint,
    // so the figure runs to the first paint.
    const Figure show = measure([] {}, [&] {
        TFRelacionar editor(dm);
        prepareRelationshipEditor(editor, RelationshipPage::Receita);
        editor.resize(1000, 700);
        editor.show();
        editor.grab();
    });
    print("editor shown to first paint", show, 300);

    // This editor stays alive for the rest of the bench, and every later step works on its table.
    TFRelacionar editor(dm);
    prepareRelationshipEditor(editor, RelationshipPage::Receita);
    editor.resize(1000, 700);
    editor.show();
    QTableView *grid = editor.DBGridR_BIM;
    std::printf("rows in the editor: %d\n", editor.visibleTable().rowCount());
    // Grabbing the grid's viewport paints only the rows that fit on screen.
    print("painting one screen of rows", measure([] {}, [&] { grid->viewport()->grab(); }), 16);

    {
        TFLista lista;
        lista.setArquivo(catalogue);
        lista.show();
        int n = 0;
        // prepare resets the search text to "1", and each timed keystroke sets "1" plus a digit
        // from 1 to 9 (n = 8 gives "19", n = 9 gives "11"). n carries on into the next
        // measurement.
        print("lookup keystroke search (file unchanged)",
              measure([&] { lista.edCodigo->setText(QStringLiteral("1")); },
                      [&] { lista.edCodigo->setText(QStringLiteral("1") + QString::number(++n % 9 + 1)); }),
              30);
        // Before each keystroke the catalogue file is written again with the same content, outside
        // the timing.
        print("lookup keystroke search (file rewritten)",
              measure([&] { writeCatalogue(catalogue); },
                      [&] { lista.edCodigo->setText(QStringLiteral("1") + QString::number(++n % 9 + 1)); }),
              30);
    }

    RelationshipTable &table = editor.visibleTable();
    // cancelChanges before each run undoes the clearing of the run before.
    print("\"Limpar Todos\" over every row", measure([&] { table.table().cancelChanges(); },
                                                     [&] { editor.LimparTodosSIOPS1->trigger(); }),
          100);
    // first is the row whose local code is "1.", or row 0 if no row has it.
    const int first = [&] {
        for (int r = 0; r < table.rowCount(); ++r)
            if (table.localCode(r) == QLatin1String("1."))
                return r;
        return 0;
    }();
    int changed = 0;
    // prepare sets the code on first and merges the change log, so that code is the baseline. The
    // timed work sets it again and propagates, and changed keeps the last run's count of changed
    // rows.
    print("propagation over every row", measure([&] {
                                               table.table().cancelChanges();
                                               table.clearAll();
                                               table.setCode(first, QStringLiteral("1000000000"));
                                               table.table().mergeChangeLog();
                                           },
                                           [&] {
                                               table.setCode(first, QStringLiteral("1000000000"));
                                               changed = table.propagateFrom(first);
                                           }),
          100);
    std::printf("rows changed by the propagation: %d\n", changed);

    // The automatic relationship on every row without a code.
    SiopsCatalogue ordered = SiopsCatalogue::load(catalogue);
    // The automatic relationship works with this catalogue ordered by CODIGO.
    ordered.orderByCodigo();
    // emptyCodes copies table into work, clears every code and merges the log, so each run starts
    // from a table with empty codes.
    RelationshipTable work = table;
    const auto emptyCodes = [&] {
        work = table;
        work.clearAll();
        work.table().mergeChangeLog();
    };
    int related = 0;
    const Figure fast = measure(emptyCodes, [&] { related = autoRelate(work, ordered); });
    print("automatic relationship over every row", fast, 100);
    // The fast result is kept before work is emptied again for the literal walk.
    const RelationshipTable fastResult = work;
    emptyCodes();
    QElapsedTimer literalTimer;
    literalTimer.start();
    // The literal walk is timed once, outside measure, on the same emptied table and ordered
    // catalogue.
    literalAutoRelate(work, ordered);
    const double literalMs = literalTimer.nsecsElapsed() / 1e6;
    bool same = true;
    // same stays false after the first row whose code differs.
    for (int r = 0; r < work.rowCount(); ++r)
        same = same && work.code(r) == fastResult.code(r);
    // The speed-up is the literal walk's time over the fast median wall time, and its target is at
    // least 20.
    std::printf("%-42s %8.1f ms wall (once)   rows related: %d, same result: %s, %.0f times faster\n",
                "literal refilter walk", literalMs, related, same ? "yes" : "NO", literalMs / fast.wall);

    QTemporaryDir files;
    const QString exported = files.filePath(QStringLiteral("relacionamento.xml"));
    // Each run overwrites the same file with every row of the editor's table.
    print("export of every row", measure([] {}, [&] { relationship_file::write(table, exported); }), 200);
    // Each run imports into a freshly emptied work, and reading the file is inside the timed work.
    print("import of every row", measure(emptyCodes, [&] {
                                    relationship_file::import(work, relationship_file::read(exported));
                                }),
          200);

    // The first 2,000 rows in row order are copied into a table with the same definition.
    RelationshipTable twoThousand(table.definition());
    for (int r = 0; r < 2000; ++r)
        twoThousand.table().appendRow(table.table().record(table.table().recordOfRow(r)));
    const RelationshipReportHeader header = RelationshipReportHeader::read(dm.qrCliente(), MemTable());
    int pages = 0;
    print("printed list of 2,000 rows", measure([] {}, [&] {
                                           // pages holds the page count of the last run's report.
                                           pages = buildRelationshipReport(header, twoThousand)->pageCount();
                                       }),
          2000);
    std::printf("pages of the printed list: %d\n", pages);
    return 0;
}
