// generation_bench: a sixth-bimester generation (both sections, consolidated)
// on a fixture municipality 50 times the demo's size, with deductions of every
// kind, against the statements it sends run alone on the same connection: the
// program's own (target ratio <= 1.15) and the statements as first written
// (target ratio <= 0.08). Also what publishing the run's files as one set
// costs (target < 3 % of the run) and the data-packet reader on attributes
// out of field order (target within 2x of in order). Prints the times, the
// ratios, the page fetches of the two revenue statements and the peak memory
// (target < 200 MB).

#include "fixture_builder.h"
#include "quiet_run_user.h"

#include "config/installation_config.h"
#include "db/data_module.h"
#include "db/data_packet.h"
#include "files/atomic_file.h"
#include "generation/run/bimonthly_run.h"
#include "generation/statements/expense_statements.h"
#include "generation/statements/reconciliation_accounts.h"
#include "generation/statements/revenue_statements.h"
#include "generation/run/run_files.h"
#include "history/run_history.h"
#include "reference_statements.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Nobody watching: the run's own work only.
enum class RevenueForm { Program, Reference };

QString revenueBimester(Tdm &dm, RevenueForm form)
{
    const QString ano = QStringLiteral("2017"), fim = QStringLiteral("31.12.2017");
    return form == RevenueForm::Program ? revenueBimesterStatement(dm.fragments(), ano, fim, false)
                                        : referenceRevenueBimesterStatement(dm.fragments(), ano, fim, false);
}

const SqlParams kBimester{{"DATAINI", QDate(2017, 1, 1)}, {"DATAFIM", QDate(2017, 12, 31)}};

// The statements a sixth-bimester run sends, in its order, with its parameters.
double statementsAlone(Tdm &dm, RevenueForm form)
{
    const SqlParams nextYear{{"DATAINI", QDate(2018, 1, 1)}, {"DATAFIM", QDate(2018, 12, 31)}};
    const SqlParams nextNovember{{"DATAINI", QDate(2018, 11, 1)}, {"DATAFIM", QDate(2018, 12, 31)}};
    QElapsedTimer t;
    t.start();
    dm.qrCliente();
    if (form == RevenueForm::Program) {
        dm.Conexao().query(revenueCountStatement(QStringLiteral("2017"), false));
        dm.ConexaoSeg().query(revenueCountStatement(QStringLiteral("2017"), true));
        dm.Conexao().query(expenseCountStatement());
        dm.ConexaoSeg().query(expenseCountStatement());
    } else {
        const QString column = QStringLiteral("CONTA_SIOPS_2016");
        dm.Conexao().query(referenceRevenueCountStatement(QStringLiteral("2017"), false));
        dm.ConexaoSeg().query(referenceRevenueCountStatement(QStringLiteral("2017"), true));
        dm.Conexao().query(referenceExpenseCountStatement(column));
        dm.ConexaoSeg().query(referenceExpenseCountStatement(column));
    }
    dm.Conexao().query(revenueBimester(dm, form), kBimester);
    dm.ConexaoSeg().query(revenueFollowingStatement(dm.fragments(), false), nextYear);
    dm.Conexao().query(despesaBimesterStatement(false), kBimester);
    dm.ConexaoSeg().query(despesaFollowingStatement(false), nextNovember);
    dm.Conexao().query(subFuncBimesterStatement(false), kBimester);
    dm.ConexaoSeg().query(subFuncFollowingStatement(false), nextNovember);
    return t.nsecsElapsed() / 1e6;
}

// Page fetches of the attachment so far, from the monitoring tables (a fresh
// snapshot per transaction, and query() runs each statement in its own).
qint64 pageFetches(FbConnection &db)
{
    return db.query(QStringLiteral("SELECT I.MON$PAGE_FETCHES FROM MON$ATTACHMENTS A"
                                   " INNER JOIN MON$IO_STATS I ON I.MON$STAT_ID = A.MON$STAT_ID"
                                   " WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
        .value(0, 0)
        .toLongLong();
}

qint64 revenueFetches(Tdm &dm, RevenueForm form)
{
    const qint64 before = pageFetches(dm.Conexao());
    dm.Conexao().query(revenueBimester(dm, form), kBimester);
    return pageFetches(dm.Conexao()) - before;
}

double wholeRun(Tdm &dm, const QString &output)
{
    QuietUser user;
    BimonthlyRun run(dm, user);
    BimonthlyParams p;
    p.bimester = Bimester::fromIndex(5);
    p.municipality = QStringLiteral("431234");
    p.version = QStringLiteral("1.3.0");
    p.folder = output;
    QElapsedTimer t;
    t.start();
    const RunOutcome outcome = run.run(p);
    const double ms = t.nsecsElapsed() / 1e6;
    if (outcome != RunOutcome::Success) {
        std::fprintf(stderr, "a geração não terminou com sucesso: %s\n", qPrintable(user.messages.join(" | ")));
        std::exit(1);
    }
    return ms;
}

double fastest(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

// What publishing the run's files as one set adds to writing each in place:
// the same files (names and sizes as the run left them) staged and published
// with their journal, against one atomic write each.
void publishCost(const QString &folderD, const QString &output, double run)
{
    QVector<QPair<QString, QByteArray>> files;
    for (const QString &folder : {folderD, output})
        for (const QFileInfo &f : QDir(folder).entryInfoList({QStringLiteral("IMPORTAR_*"), QStringLiteral("*.IMPT")},
                                                             QDir::Files)) {
            QFile in(f.filePath());
            in.open(QIODevice::ReadOnly);
            files.push_back({f.filePath(), in.readAll()});
        }
    std::vector<double> staged, direct;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        {
            RunFiles set(folderD);
            for (const auto &[path, bytes] : files)
                set.stage(path, bytes);
            set.publish(QStringLiteral("bench"));
        }
        staged.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        for (const auto &[path, bytes] : files)
            writeFileAtomically(path, bytes);
        direct.push_back(t.nsecsElapsed() / 1e6);
    }
    const double extra = std::max(0.0, fastest(staged) - fastest(direct));
    std::printf("publicação dos %lld arquivos como um conjunto: %.1f ms (gravação direta de cada um: %.1f ms); "
                "acréscimo %.1f ms = %.2f %% da geração (meta < 3 %%)\n",
                qlonglong(files.size()), fastest(staged), fastest(direct), extra, 100 * extra / run);
}

// The data-packet reader on one row of 100,000 attributes, in the field
// list's order and in the reverse order (target: within 2x).
void readerOrder()
{
    const int n = 100000;
    QByteArray head = "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    for (int i = 0; i < n; ++i)
        head += "<FIELD attrname=\"F" + QByteArray::number(i) + "\" fieldtype=\"string\" WIDTH=\"10\"/>";
    head += "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW";
    QByteArray forward = head, reverse = head;
    for (int i = 0; i < n; ++i) {
        forward += " F" + QByteArray::number(i) + "=\"v\"";
        reverse += " F" + QByteArray::number(n - 1 - i) + "=\"v\"";
    }
    forward += "/></ROWDATA></DATAPACKET>";
    reverse += "/></ROWDATA></DATAPACKET>";
    std::vector<double> f, r;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        parseDataPacket(forward, QStringLiteral("ordem"));
        f.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        parseDataPacket(reverse, QStringLiteral("inversa"));
        r.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("leitor de pacotes, 100.000 atributos: na ordem dos campos %.1f ms, na ordem inversa %.1f ms "
                "(razão %.2f, meta <= 2)\n",
                fastest(f), fastest(r), fastest(r) / fastest(f));
}

// What the run history of the runs above takes on disk: each published
// entry (copies of the nine files and the summary), and six of them, a year
// of bimonthly runs generated once each.
void historySize(const QString &folderD)
{
    const RunHistory history(folderD);
    qint64 bytes = 0;
    int published = 0;
    for (const HistoryEntry &e : history.entries()) {
        if (e.failed())
            continue;
        ++published;
        for (const QFileInfo &f : QDir(history.entryFolder(e.id)).entryInfoList(QDir::Files))
            bytes += f.size();
    }
    if (published == 0)
        return;
    const double perEntry = double(bytes) / published;
    std::printf("histórico: %.1f KB por geração publicada (%d); um ano de gerações bimestrais (6): %.1f MB\n",
                perEntry / 1024, published, 6 * perEntry / (1024 * 1024));
}

// The cost of keeping a run's entry, against the run it follows.
void historyCost(const QString &folderD, const QString &output, double run)
{
    QStringList files;
    for (const QFileInfo &f : QDir(output).entryInfoList({QStringLiteral("*.IMPT")}, QDir::Files))
        files << f.filePath();
    for (const QFileInfo &f : QDir(folderD).entryInfoList({QStringLiteral("IMPORTAR_*.XML")}, QDir::Files))
        files << f.filePath();
    QTemporaryDir scratch;
    RunHistory history(scratch.path());
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        history.recordPublished({QStringLiteral("bimestral"), QStringLiteral("6º bimestre"), {}, {}, {}, output},
                                {QStringLiteral("bench"), QStringLiteral("bench"), QStringLiteral("0")}, files, 0,
                                QDateTime::currentDateTime().addSecs(i));
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("entrada do histórico (%lld arquivos): %.1f ms = %.2f %% da geração\n", qlonglong(files.size()),
                fastest(times), 100 * fastest(times) / run);
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("inst"));
    const int scale = 50;

    // Built in a child process, so the peak memory below is the generation's.
    QElapsedTimer build;
    build.start();
    const pid_t child = fork();
    if (child == 0) {
        FixtureOptions options;
        options.scale = scale;
        options.deductionCases = true;
        buildInstallation(folder, options);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "não foi possível montar a instalação de teste\n");
        return 1;
    }
    std::printf("instalação (escala %d): %.0f ms\n", scale, build.nsecsElapsed() / 1e6);

    QCoreApplication app(argc, argv);
    const QString output = dir.filePath(QStringLiteral("saida")) + QLatin1Char('/');
    QDir().mkpath(output);
    Tdm dm{InstallationConfig(folder)};

    const qint64 entries = dm.Conexao().query(QStringLiteral("SELECT COUNT(*) FROM RECEIT")).value(0, 0).toLongLong();
    const qint64 deductions =
        dm.Conexao().query(QStringLiteral("SELECT COUNT(*) FROM RECEIT WHERE FICHADEDUZ IS NOT NULL")).value(0, 0).toLongLong();
    std::printf("lançamentos de receita: %lld, dos quais deduções: %lld\n", entries, deductions);

    // A warm-up for the page cache, then two of each, alternated; the revenue
    // statement as first written takes seconds at this size.
    statementsAlone(dm, RevenueForm::Program);
    std::vector<double> runs, own, reference;
    for (int i = 0; i < 2; ++i) {
        runs.push_back(wholeRun(dm, output));
        own.push_back(statementsAlone(dm, RevenueForm::Program));
        reference.push_back(statementsAlone(dm, RevenueForm::Reference));
    }
    const double run = fastest(runs), statements = fastest(own), literal = fastest(reference);
    std::printf("geração do 6º bimestre (receitas e despesas): %.1f ms (menor de %zu)\n", run, runs.size());
    std::printf("as instruções SQL do programa sozinhas:       %.1f ms\n", statements);
    std::printf("as instruções SQL como escritas de início:     %.1f ms\n", literal);
    std::printf("razão geração / instruções do programa:       %.3f (meta <= 1,15)\n", run / statements);
    std::printf("razão geração / instruções de início:         %.3f (meta <= 0,08)\n", run / literal);
    std::printf("páginas lidas (fetches), instrução de receita do bimestre: de início %lld, do programa %lld\n",
                revenueFetches(dm, RevenueForm::Reference), revenueFetches(dm, RevenueForm::Program));

    // The reconciliation's own database work: the accounts behind the codes
    // this municipality leaves out of the files (the in-memory comparison of
    // the statements with the import tables is negligible beside it).
    const QDate from(2017, 1, 1), to(2017, 12, 31);
    const SqlParams dates{{QStringLiteral("DATAINI"), from}, {QStringLiteral("DATAFIM"), to}};
    std::vector<double> accounts;
    for (int i = 0; i < 2; ++i) {
        QElapsedTimer t;
        t.start();
        revenueAccounts(dm.Conexao(), dm.fragments(), dates, EntityChoice{}, {QString(), QStringLiteral("1722990000")});
        expenseAccounts(dm.Conexao(), EntityChoice{}, {QString()});
        subFunctionAccounts(dm.Conexao(), EntityChoice{}, {QStringLiteral("122")});
        accounts.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("reconciliação: contas dos códigos que ficam fora: %.1f ms (%.1f %% da geração)\n", fastest(accounts),
                100 * fastest(accounts) / run);

    historySize(dm.config().RetornaPasta(QStringLiteral("D")));
    historyCost(dm.config().RetornaPasta(QStringLiteral("D")), output, run);
    publishCost(dm.config().RetornaPasta(QStringLiteral("D")), output, run);
    readerOrder();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("memória máxima: %.1f MB (meta < 200 MB)\n", usage.ru_maxrss / 1024.0);
    return 0;
}
