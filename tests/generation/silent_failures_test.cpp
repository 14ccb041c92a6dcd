// What siops-gerar says and leaves behind where a run once failed silently,
// misled or wrote where it should not: one case per fault, each checked on
// the exit status, the two streams and the files.

#include "db/small_tmpfs.h"
#include "file_bytes.h"
#include "fixture_builder.h"

#include "cli/bimestral.h"
#include "cli/diagnostico.h"
#include "config/ini_file.h"
#include "db/data_module.h"
#include "killed_publish.h"
#include "generation/run/run_lock.h"
#include "history/run_history.h"

#include <QProcess>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Runs the siops-gerar commands bimestral and diagnostico in-process, once per row of kCases, each
// against a fault that row arranges, and checks the exit status, the text of both streams and the
// files left behind. The suite builds one installation that every row shares; each row gets a
// Scene with a fresh output folder and its own scratch folder. The row's arrange fills the Scene
// and returns the arguments, and it may also mount a small disk, keep a lock or process alive, or
// register a restore. The command then runs with string-backed streams. restore runs before any
// check, so rows that change the shared installation leave it as they found it for the rows after
// them.
const QString kRevenue = QStringLiteral("EXP_17_M431234_1714130_Receita.IMPT");
// Printed only by a run that ends well; rows that fail list it in lacks, so a failure shown as
// success is caught.
const QString kSuccess = QStringLiteral("Arquivos Gerados Com Sucesso!");
// The notice a failed run gives when the earlier set of files still stands; the test body also
// checks that it appears at most once in the error stream.
const QString kNothingReplaced =
    QStringLiteral("Nenhum arquivo foi substituído: os arquivos da geração anterior continuam como estavam.");

// Where one case runs: the shared installation, a fresh output folder and a
// scratch folder of its own.
struct Scene {
    // Installation whose ZOPA.INI the command reads; rows that build their own installation in
    // scratch point it there, which leaves the shared one untouched.
    QString root;
    // Rows add file names straight onto this path, as s.output + kRevenue, so it must keep its
    // trailing slash.
    QString output;   // ends with "/"
    // Removed with the Scene at the end of the test, together with everything a row put in it.
    QTemporaryDir scratch;
    // Kept here so the small disk stays mounted while the command runs and goes away with the
    // Scene.
    std::unique_ptr<SmallTmpfs> disk;
    // When non-empty, the test body skips the row after arrange and never runs the command.
    QString skip;     // set by an arrangement that cannot be made here
    // Called once, after the command and before the checks; blockHistory chains any restore
    // already set instead of overwriting it.
    std::function<void()> restore;
    // Type-erased so that a RunLock or a QProcess can be kept alive here alike; it is released
    // only when the Scene is destroyed, after every check.
    std::shared_ptr<void> held;   // whatever the case keeps alive while the command runs

    QString parameterFile() const
    {
        // Follows root, so a row that switches root also switches the parameter file it checks.
        return InstallationConfig(root).RetornaPasta(QStringLiteral("D")) + QStringLiteral("SIOPSZOPA.INI");
    }
};

// One row: how to arrange the fault, which command runs, and what must and must not be seen
// afterwards.
struct Case {
    const char *name;
    const char *command;   // "bimestral" or "diagnostico"
    // Returns the command's arguments; it may also set any Scene field, including output and root.
    std::function<QStringList(Scene &)> arrange;   // the command's arguments
    // Expected exit code; the rows here use 0 (done), 1 (refused or problems found), 2 (bad
    // usage), 3 (failure), 4 (missing following database) and 5 (busy).
    int status;
    // Each text must appear somewhere in the error stream, outHas likewise in the output stream,
    // and lacks in neither.
    QStringList errHas;
    QStringList outHas;
    QStringList lacks;     // in neither stream
    // Optional; runs last, after restore, against the files left behind.
    std::function<void(const Scene &)> check;
};

// Rows override arguments by position: [1] is the bimester, [3] the municipality and [7] the
// output folder, so reordering this list breaks those rows. An empty entity is still passed as
// "--entidade" with an empty value.
QStringList runArgs(const Scene &s, const QString &entity = QStringLiteral(""))
{
    return {"--bimestre", "2", "--municipio", "431234", "--versao", "1.3.0", "--saida", s.output, "--entidade", entity};
}

QString currentDatabase(const QString &root)
{
    // The 2017 exercise database in the installation's folder B.
    return InstallationConfig(root).RetornaPasta(QStringLiteral("B")) + QStringLiteral("ZOPA2017.FDB");
}

// Another program (isql-fb, through the embedded engine) holds the
// installation's database until the case ends; false, with the case
// skipped, where it cannot be started.
bool holdDatabase(Scene &s)
{
    // Shared so that both held and the restore lambda keep the same process alive.
    auto isql = std::make_shared<QProcess>();
    isql->start(QStringLiteral("isql-fb"),
                {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("KDTZOPA8"), currentDatabase(s.root)});
    // False when the program cannot be launched; the row is then skipped through skip rather than
    // failed.
    if (!isql->waitForStarted(5000)) {
        s.skip = QStringLiteral("isql-fb is not installed");
        return false;
    }
    // The query, and the wait for its reply of up to 10 s, make the engine actually open the
    // database before the command runs.
    isql->write("SELECT 1 FROM RDB$DATABASE;\n");
    isql->waitForReadyRead(10000);
    s.held = isql;
    // Closing its input ends the session; the wait gives it up to 5 s to release the database.
    s.restore = [isql] {
        isql->closeWriteChannel();
        isql->waitForFinished(5000);
    };
    return true;
}

QString historyFolder(const Scene &s)
{
    return InstallationConfig(s.root).RetornaPasta(QStringLiteral("D")) + QStringLiteral("HISTORICO");
}

// HISTORICO cannot be written (a file stands where it goes) until the case ends.
void blockHistory(Scene &s)
{
    // The real HISTORICO is moved aside and a plain file is written at its path, so creating
    // entries there fails.
    const QString history = historyFolder(s);
    QDir().rename(history, history + QStringLiteral("-guardado"));
    writeBytes(history, "não é uma pasta");
    // Runs the earlier restore first, for example releasing a held database, and then puts the
    // real folder back.
    s.restore = [history, before = s.restore] {
        if (before)
            before();
        QFile::remove(history);
        QDir().rename(history + QStringLiteral("-guardado"), history);
    };
}

// A leading-dot entry name; rows create it under HISTORICO to stand for an entry a killed run left
// unfinished.
const QString kUnfinishedEntry = QStringLiteral(".20170101-000000-000");
// Prefix of the notice given when a run's line cannot be added to the history.
const QString kLineLost = QStringLiteral("O registro desta geração no histórico não pôde ser gravado: ");

// A fresh installation whose folder D (which holds the database too) is a
// small disk with only `kib` KB left free when the run starts.
std::function<QStringList(Scene &)> fullFolderD(int kib)
{
    // The small disk is mounted at the database's folder before the installation is built, so the
    // whole installation lands on it; it is then filled until only kib × 1024 bytes are free. The
    // rows use 0, 4, 8, 12, 16 and 32, and their names say which step of the run each amount of
    // room lets it reach before it stops.
    return [kib](Scene &s) {
        const QString root = s.scratch.filePath(QStringLiteral("inst"));
        const QString d = QFileInfo(installationDatabase(root, 2017)).absolutePath();
        s.disk = std::make_unique<SmallTmpfs>(d, 64 * 1024);
        // No tmpfs here: the row is skipped with the disk's own reason.
        if (!s.disk->mounted()) {
            s.skip = s.disk->why();
            return QStringList();
        }
        // From here on the row uses this installation instead of the shared one.
        s.root = buildInstallation(root);
        // On failure the arguments are still returned, but the set skip stops the row.
        if (!s.disk->fill(kib * 1024))
            s.skip = QStringLiteral("the disk could not be left with free room");
        return runArgs(s);
    };
}

// One row per fault; the names become the test names, so they must be unique identifiers.
const Case kCases[] = {
    {"BlankOutputFolderIsRefusedBeforeAnythingIsWritten", "bimestral",
     [](Scene &s) {
         QStringList args = runArgs(s);
         // Blanks the value after --saida.
         args[7] = QString();
         return args;
     },
     1, {QStringLiteral("Informe a Pasta onde Salvar os Arquivos, Antes de Gerar o Arquivo!")}, {},
     {kSuccess, QStringLiteral("inconsistências")},
     [](const Scene &s) { EXPECT_FALSE(QFile::exists(s.parameterFile())); }},
    {"MissingOutputFolderIsRefusedNamingIt", "bimestral",
     [](Scene &s) {
         // Points at a folder that does not exist; the test body had created the earlier s.output,
         // which this row no longer uses.
         s.output = s.scratch.filePath(QStringLiteral("nao-criada/"));
         return runArgs(s);
     },
     1,
     {QStringLiteral("A Pasta onde Salvar os Arquivos não existe: \""),
      QStringLiteral("nao-criada/\".\nCrie a pasta ou informe outra, antes de gerar os arquivos.\n")},
     {QStringLiteral("Nenhum arquivo gerado.")},
     {kSuccess, QStringLiteral("SIOPS"), QStringLiteral("Não foi possivel"), QStringLiteral("inconsistências")},
     [](const Scene &s) {
         // The refusal must not create the missing folder.
         EXPECT_FALSE(QFileInfo::exists(s.output));
         EXPECT_FALSE(QFile::exists(s.parameterFile()));
     }},
    {"RelativeOutputFolderIsRememberedAbsolute", "bimestral",
     [](Scene &s) {
         // The working directory moves into scratch, so "relativa/" resolves there; restore
         // returns to the former directory.
         QDir().mkpath(s.scratch.filePath(QStringLiteral("relativa")));
         const QString before = QDir::currentPath();
         QDir::setCurrent(s.scratch.path());
         s.restore = [before] { QDir::setCurrent(before); };
         QStringList args = runArgs(s);
         args[7] = QStringLiteral("relativa/");
         // The absolute form that CAMINHO must hold afterwards.
         s.output = s.scratch.filePath(QStringLiteral("relativa/"));
         return args;
     },
     0, {kSuccess}, {}, {},
     [](const Scene &s) {
         EXPECT_EQ(IniFile(s.parameterFile()).readString("SIOPS", "CAMINHO"), s.output);
         EXPECT_TRUE(QFile::exists(s.output + kRevenue));
     }},
    {"LineBreakInAnOptionNeverReachesTheParameterFile", "bimestral",
     [](Scene &s) {
         // A known parameter file; the entity carries a line break and a second CAMINHO line,
         // which, if it were written, would change these bytes.
         writeBytes(s.parameterFile(), "[SIOPS]\r\nCAMINHO=/srv/siops/\r\n");
         return runArgs(s, QStringLiteral("1\nCAMINHO=/elsewhere/"));
     },
     1, {QStringLiteral("O valor de EMPRESA contém uma quebra de linha ou outro caractere de controle")}, {},
     {kSuccess},
     [](const Scene &s) { EXPECT_EQ(readAll(s.parameterFile()), QByteArray("[SIOPS]\r\nCAMINHO=/srv/siops/\r\n")); }},
    {"SecondRunIsBusyAndWritesNothing", "bimestral",
     [](Scene &s) {
         const QString d = InstallationConfig(s.root).RetornaPasta(QStringLiteral("D"));
         // This process holds the lock, and held keeps it taken until the Scene ends, so the
         // command sees a live run.
         auto lock = std::make_shared<RunLock>(d, QStringLiteral("ana no computador PREFEITURA-01"));
         s.held = lock;
         if (!lock->held())
             s.skip = QStringLiteral("the lock could not be taken for the case");
         return runArgs(s);
     },
     5, {QStringLiteral("Outra geração de arquivos está em andamento nesta instalação, iniciada por ana no computador "
                        "PREFEITURA-01 em ")},
     {QStringLiteral("Nenhum arquivo gerado.")}, {kSuccess, QStringLiteral("inconsistências")},
     [](const Scene &s) {
         EXPECT_FALSE(QFile::exists(s.parameterFile()));
         // Hidden is included so that even a dot-file written by the refused run fails the check.
         EXPECT_EQ(QDir(s.output).entryList(QDir::Files | QDir::Hidden), QStringList());
     }},
    {"DiagnosticoTellsOfAHeldLock", "diagnostico",
     [](Scene &s) {
         const QString d = InstallationConfig(s.root).RetornaPasta(QStringLiteral("D"));
         auto lock = std::make_shared<RunLock>(d, QStringLiteral("ana no computador PREFEITURA-01"));
         s.held = lock;
         if (!lock->held())
             s.skip = QStringLiteral("the lock could not be taken for the case");
         return QStringList();
     },
     0, {}, {QStringLiteral("Trava: Outra geração de arquivos está em andamento nesta instalação, iniciada por ana no "
                            "computador PREFEITURA-01 em ")},
     {}, {}},
    {"DiagnosticoLeavesAStaleLockUnsaid", "diagnostico",
     [](Scene &s) {
         const QString lock = RunLock::path(InstallationConfig(s.root).RetornaPasta(QStringLiteral("D")));
         // Nine hours old, past the 8 hours for which the lock test treats a lock as live, so
         // diagnostico must not report it as a lock.
         writeBytes(lock, "4242\nPREFEITURA-02\nrui no computador PREFEITURA-02\n"
                              + QDateTime::currentDateTimeUtc().addSecs(-9 * 3600).toString(Qt::ISODate).toUtf8()
                              + '\n');
         // Removed afterwards because the installation is shared with later rows.
         s.restore = [lock] { QFile::remove(lock); };
         return QStringList();
     },
     0, {}, {QStringLiteral("Pasta D: ")}, {QStringLiteral("Trava:")}, {}},
    // Before the publish, whichever step the full disk stops, the earlier set
    // stands and the user is told so.
    {"FullFolderDStopsTheLock", "bimestral", fullFolderD(0), 3,
     {QStringLiteral("SIOPSZOPA.LCK"), QStringLiteral("não há espaço livre no disco."), kNothingReplaced}, {},
     {kSuccess}, {}},
    {"FullFolderDStopsTheParameterFile", "bimestral", fullFolderD(4), 3,
     {QStringLiteral("SIOPSZOPA.INI\": não há espaço livre no disco."), kNothingReplaced}, {}, {kSuccess}, {}},
    {"FullFolderDStopsTheEmptyTable", "bimestral", fullFolderD(8), 3,
     {QStringLiteral("IMPORTAR_RECEITA_SIOPS.XML\": não há espaço livre no disco."), kNothingReplaced}, {}, {kSuccess},
     {}},
    {"FullFolderDStopsTheFirstEntrysTable", "bimestral", fullFolderD(12), 3,
     {QStringLiteral("IMPORTAR_RECEITA_SIOPS_BIM.XML\": não há espaço livre no disco."), kNothingReplaced}, {},
     {kSuccess}, {}},
    {"FullFolderDStopsATableAfterAnEntry", "bimestral", fullFolderD(16), 3,
     {QStringLiteral("IMPORTAR_DESPESA_SIOPS.XML\": não há espaço livre no disco."), kNothingReplaced}, {},
     {kSuccess}, {}},
    {"FullFolderDStopsTheJournal", "bimestral", fullFolderD(32), 3,
     {QStringLiteral("SIOPSZOPA_SUBSTITUINDO.TXT\": não há espaço livre no disco."), kNothingReplaced}, {},
     {kSuccess}, {}},
    {"DiagnosticoRollsBackAnInterruptedReplacement", "diagnostico",
     [](Scene &s) {
         const QString d = InstallationConfig(s.root).RetornaPasta(QStringLiteral("D"));
         // Earlier contents that diagnostico must restore after leaveKilledPublish leaves a
         // publish that stopped midway.
         writeBytes(d + QStringLiteral("IMPORTAR_RECEITA_SIOPS.XML"), "anterior 1");
         writeBytes(d + QStringLiteral("IMPORTAR_RECEITA_SIOPS_BIM.XML"), "anterior 2");
         leaveKilledPublish(d, d + QStringLiteral("IMPORTAR_RECEITA_SIOPS.XML"),
                            d + QStringLiteral("IMPORTAR_RECEITA_SIOPS_BIM.XML"));
         return QStringList();
     },
     0, {}, {QStringLiteral("Atenção: ") + kRolledBackText}, {},
     [](const Scene &s) {
         const QString d = InstallationConfig(s.root).RetornaPasta(QStringLiteral("D"));
         EXPECT_EQ(readAll(d + QStringLiteral("IMPORTAR_RECEITA_SIOPS.XML")), QByteArray("anterior 1"));
         EXPECT_EQ(readAll(d + QStringLiteral("IMPORTAR_RECEITA_SIOPS_BIM.XML")), QByteArray("anterior 2"));
         // The rollback also removes its journal.
         EXPECT_FALSE(QFile::exists(PublishJournal::path(d)));
     }},
    {"DiagnosticoSaysTheDatabaseIsInUse", "diagnostico",
     [](Scene &s) {
         // Another program holds the database, as the window program of the
         // installation does with the embedded engine.
         holdDatabase(s);
         // The result of holdDatabase is not needed: when it fails, skip is set and the row is
         // skipped.
         return QStringList();
     },
     1, {}, {QStringLiteral("ZOPA2017.FDB - o arquivo existe e está em uso por outro programa")},
     {QStringLiteral("ZOPA2017.FDB - não encontrado")}, {}},
    {"BusyLocalInstallationIsBusyNotMissing", "bimestral",
     [](Scene &s) {
         // The window program of a local installation holds the database
         // through the embedded engine, as isql-fb does here.
         return holdDatabase(s) ? runArgs(s) : QStringList();
     },
     5, {QStringLiteral("ZOPA2017.FDB\" está aberta em outro programa (isql-fb (processo ")}, {},
     {QStringLiteral("não encontrada"), kSuccess, kLineLost},
     [](const Scene &s) {
         // A refused busy run leaves the output folder empty, hidden files included.
         EXPECT_EQ(QDir(s.output).entryList(QDir::Files | QDir::Hidden), QStringList());
         // Refused like any other run: its line is kept.
         const QList<HistoryEntry> kept = RunHistory(InstallationConfig(s.root).RetornaPasta(QStringLiteral("D"))).entries();
         // An ASSERT inside the lambda ends only the lambda, but it keeps first() from running on
         // an empty list.
         ASSERT_FALSE(kept.isEmpty());
         EXPECT_TRUE(kept.first().failure.contains(QStringLiteral("está aberta em outro programa")))
             << qPrintable(kept.first().failure);
         EXPECT_EQ(QStringLiteral("2º bimestre"), kept.first().run.period);
         EXPECT_EQ(QStringLiteral("431234"), kept.first().run.municipality);
     }},
    {"BusyRunWhoseHistoryLineIsLostSaysSo", "bimestral",
     [](Scene &s) {
         // The database is held first and the history blocked second, so blockHistory's chained
         // restore undoes both.
         if (!holdDatabase(s))
             return QStringList();
         blockHistory(s);
         return runArgs(s);
     },
     5, {kLineLost, QStringLiteral("está aberta em outro programa")}, {}, {}, {}},
    {"RefusalWhoseHistoryLineIsLostSaysSo", "bimestral",
     [](Scene &s) {
         blockHistory(s);
         QStringList args = runArgs(s);
         // An invalid municipality gives a refusal; with the history blocked, the refusal must
         // also say its line was lost.
         args[3] = QStringLiteral("abc");
         return args;
     },
     1, {QStringLiteral("Código do Município inválido: \"abc\".")}, {kLineLost}, {kSuccess}, {}},
    {"HistoryOnAFullDiskLeavesNoHiddenEntry", "bimestral",
     [](Scene &s) {
         // Room for a few copies, not for the whole entry.
         s.disk = std::make_unique<SmallTmpfs>(historyFolder(s), 16);
         // Without a tmpfs the row is skipped with the disk's reason.
         if (!s.disk->mounted()) {
             s.skip = s.disk->why();
             return QStringList();
         }
         return runArgs(s);
     },
     0, {kSuccess}, {QStringLiteral("O histórico desta geração não pôde ser gravado: ")}, {},
     [](const Scene &s) {
         // A partial entry, hidden or not, must not remain after the history fails to be written.
         EXPECT_EQ(QDir(historyFolder(s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                   QStringList());
     }},
    {"DiagnosticoNamesAnUnfinishedHistoryEntry", "diagnostico",
     [](Scene &s) {
         // Only reported by diagnostico; the check makes sure it is left in place.
         QDir().mkpath(historyFolder(s) + QLatin1Char('/') + kUnfinishedEntry);
         return QStringList();
     },
     0, {}, {QStringLiteral("Histórico: entrada incompleta "), kUnfinishedEntry + QStringLiteral(" (de uma geração interrompida")},
     {}, [](const Scene &s) { EXPECT_TRUE(QFileInfo::exists(historyFolder(s) + QLatin1Char('/') + kUnfinishedEntry)); }},
    {"NextRunRemovesTheHiddenEntryAKilledRunLeft", "bimestral",
     [](Scene &s) {
         QDir().mkpath(historyFolder(s) + QLatin1Char('/') + kUnfinishedEntry);
         // The entry has a file inside, so the run has to remove a non-empty folder.
         writeBytes(historyFolder(s) + QLatin1Char('/') + kUnfinishedEntry + QStringLiteral("/RESUMO.TXT"), "Gera");
         return runArgs(s);
     },
     0, {kSuccess}, {}, {}, [](const Scene &s) {
         EXPECT_FALSE(QFileInfo::exists(historyFolder(s) + QLatin1Char('/') + kUnfinishedEntry));
     }},
    {"DiagnosticoSaysATruncatedDatabaseIsDamaged", "diagnostico",
     [](Scene &s) {
         // A second installation in scratch, made of a ZOPA.INI and a copy of the database cut to
         // its first 50000 bytes, so the database read is damaged without touching the shared one.
         const QString data = s.scratch.filePath(QStringLiteral("dados/"));
         QDir().mkpath(data + QStringLiteral("ARQ2017"));
         writeBytes(data + QStringLiteral("ARQ2017/ZOPA2017.FDB"), readAll(currentDatabase(s.root)).left(50000));
         writeBytes(s.scratch.filePath(QStringLiteral("ZOPA.INI")),
                    ("[ZOPA]\r\nAno=2017\r\nCaminho_Base_Dados=" + data + "\r\n").toUtf8());
         s.root = s.scratch.path();
         return QStringList();
     },
     1, {}, {QStringLiteral("ZOPA2017.FDB - o arquivo está incompleto ou danificado")},
     {QStringLiteral("em uso"), QStringLiteral("ZOPA2017.FDB - não encontrado")}, {}},
    {"FailedRunDoesNotCountFindingsItDidNotCheck", "bimestral",
     [](Scene &s) {
         QStringList args = runArgs(s);
         // The run stops before checking anything, so no count of findings may be printed.
         args[3] = QStringLiteral("abc");
         return args;
     },
     1, {}, {}, {QStringLiteral("inconsistências"), QStringLiteral("inconsistência")}, {}},
    {"FullDiskKeepsTheEarlierFilesAndSaysSo", "bimestral",
     [](Scene &s) {
         // The output folder becomes a small disk holding a good file from an earlier run and is
         // then filled, so the new files cannot be written.
         s.disk = std::make_unique<SmallTmpfs>(s.output, 64);
         if (!s.disk->mounted()) {
             s.skip = s.disk->why();
             return QStringList();
         }
         writeBytes(s.output + kRevenue, "01;arquivo bom de uma geração anterior;\r\n");
         s.disk->fill();
         return runArgs(s);
     },
     3, {QStringLiteral("não há espaço livre no disco.")},
     {QStringLiteral("| Dados incorretos no arquivo")}, {kSuccess},
     [](const Scene &s) {
         // The earlier file must keep its exact bytes.
         EXPECT_EQ(readAll(s.output + kRevenue), QByteArray("01;arquivo bom de uma geração anterior;\r\n"));
     }},
    {"SectionWithoutRowsRemovesTheStaleValueFile", "bimestral",
     [](Scene &s) {
         // Adds entity 3 to the shared database, and restore deletes it again; a value file from
         // another entity is left in the output, so a section with 0 rows must remove it.
         Tdm dm{InstallationConfig(s.root)};
         dm.Conexao().execute(QStringLiteral(
             "INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (3, 'Consórcio Intermunicipal', '01236')"));
         s.restore = [root = s.root] {
             Tdm again{InstallationConfig(root)};
             again.Conexao().execute(QStringLiteral("DELETE FROM TABEMPRESA WHERE EMPRESA = 3"));
         };
         writeBytes(s.output + kRevenue, "01;linhas de outra entidade;\r\n");
         return runArgs(s, QStringLiteral("3"));
     },
     0, {kSuccess},
     {QStringLiteral("Receita da Administração Direta - Bimestral - Exercicio 2017 | 0 linhas | ")}, {},
     [](const Scene &s) {
         // Not even the stale file may remain.
         EXPECT_EQ(QDir(s.output).entryList(QDir::Files), QStringList());
     }},
    {"FailedWriteIsNotShownAsGenerated", "bimestral",
     [](Scene &s) {
         // A plain file stands where the output folder should be, so the error must name that
         // cause rather than say the folder is missing.
         writeBytes(s.scratch.filePath(QStringLiteral("saida")), "um arquivo onde devia estar a pasta");
         s.output = s.scratch.filePath(QStringLiteral("saida")) + QLatin1Char('/');
         return runArgs(s);
     },
     3,
     {QStringLiteral("Não foi possivel inserir registro no arquivo de importação \"SIOPS\"."),
      QStringLiteral("há um arquivo no lugar da pasta.")},
     {QStringLiteral("| Dados incorretos no arquivo")},
     {QStringLiteral("a pasta não existe"), kSuccess}, {}},
    {"SixthBimesterWithoutTheFollowingDatabaseNamesIt", "bimestral",
     [](Scene &s) {
         // The following exercise's database in folder BS is renamed aside, and restore renames it
         // back; the sixth bimester needs it.
         const QString following = InstallationConfig(s.root).RetornaPasta(QStringLiteral("BS"))
             + QStringLiteral("ZOPA2018.FDB");
         QFile::rename(following, following + QStringLiteral(".fora"));
         s.restore = [following] { QFile::rename(following + QStringLiteral(".fora"), following); };
         QStringList args = runArgs(s);
         args[1] = QStringLiteral("6");
         return args;
     },
     4, {QStringLiteral("A base de dados do exercício seguinte não foi encontrada: "), QStringLiteral("ZOPA2018.FDB\n")},
     {}, {kSuccess}, {}},
    {"UnknownEntityIsRefusedByItsCode", "bimestral", [](Scene &s) { return runArgs(s, QStringLiteral("99")); }, 1,
     {QStringLiteral("A Entidade 99 não está cadastrada! Informe o código de uma entidade existente.")}, {}, {kSuccess},
     [](const Scene &s) { EXPECT_EQ(QDir(s.output).entryList(QDir::Files), QStringList()); }},
    {"MunicipalityCodeCannotLeaveTheFolder", "bimestral",
     [](Scene &s) {
         // The nested output lets the check look one level up, where "../x" would lead out of the
         // folder.
         s.output = s.scratch.filePath(QStringLiteral("a/b/"));
         QDir().mkpath(s.output);
         QStringList args = runArgs(s);
         args[3] = QStringLiteral("../x");
         return args;
     },
     1, {QStringLiteral("Código do Município inválido: \"../x\".")}, {}, {kSuccess},
     [](const Scene &s) {
         EXPECT_EQ(QDir(s.scratch.filePath(QStringLiteral("a"))).entryList(QDir::Files), QStringList());
         EXPECT_EQ(QDir(s.output).entryList(QDir::Files), QStringList());
     }},
    {"OmittedOptionsShowWhereTheyCameFrom", "bimestral",
     [](Scene &s) {
         // The test body removed the parameter file, so these values are the only ones there; with
         // --entidade omitted, the output must name the parameter file as the entity's source.
         const IniFile ini(s.parameterFile());
         ini.writeString("SIOPS", "EMPRESA", "2");
         ini.writeString("SIOPS", "NOME", "Fundo Municipal de Saúde");
         return QStringList{"--bimestre", "2", "--municipio", "431234", "--versao", "1.3.0", "--saida", s.output,
                            "--sem-despesas"};
     },
     0, {kSuccess},
     {QStringLiteral("  Entidade: 2 - Fundo Municipal de Saúde  (arquivo de parâmetros "),
      QStringLiteral("  Município: 431234  (opção --municipio)\n"), QStringLiteral("Arquivo: ")},
     {}, {}},
    {"HelpIsUsageOnTheOutput", "bimestral", [](Scene &) { return QStringList{"--help"}; }, 0, {},
     {QStringLiteral("uso: siops-gerar")}, {}, {}},
    {"BadBimesterSaysWhatIsWrong", "bimestral", [](Scene &) { return QStringList{"--bimestre", "x"}; }, 2,
     {QStringLiteral("Bimestre inválido: \"x\". Informe um número de 1 a 6.\nuso: ")}, {}, {}, {}},
    {"BimestralWithoutInstallationSaysWhereItLooked", "bimestral",
     [](Scene &s) {
         // Scratch has no ZOPA.INI, so the installation cannot be found.
         s.root = s.scratch.path();
         return runArgs(s);
     },
     3,
     {QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.\nConfiguração: "
                     "ZOPA.INI não encontrado (procurado em "),
      QStringLiteral("O que fazer: O programa deve estar na pasta da suíte, a que contém o ZOPA.INI")},
     {QStringLiteral("Nenhum arquivo gerado.")}, {QStringLiteral("is not a valid")}, {}},
    {"DamagedDatabaseFileGivesItsCause", "bimestral",
     [](Scene &s) {
         const QString data = s.scratch.filePath(QStringLiteral("dados/"));
         QDir().mkpath(data + QStringLiteral("ARQ2017"));
         // 8192 repeated bytes: a file of the right name that is not a database.
         writeBytes(data + QStringLiteral("ARQ2017/ZOPA2017.FDB"), QByteArray(8192, '\x5a'));
         writeBytes(s.scratch.filePath(QStringLiteral("ZOPA.INI")),
                    ("[ZOPA]\r\nAno=2017\r\nCaminho_Base_Dados=" + data + "\r\n").toUtf8());
         s.root = s.scratch.path();
         return runArgs(s);
     },
     3, {QStringLiteral("ARQ2017/ZOPA2017.FDB - o arquivo não é uma base de dados válida")}, {}, {}, {}},
    {"DiagnosticoWithoutInstallation", "diagnostico",
     [](Scene &s) {
         // No ZOPA.INI in scratch, so diagnostico must stop before reporting folder D.
         s.root = s.scratch.path();
         return QStringList();
     },
     1, {}, {QStringLiteral("Configuração: ZOPA.INI não encontrado (procurado em ")},
     {QStringLiteral("Pasta D:"), QStringLiteral("is not a valid")}, {}},
    {"DiagnosticoNamesTheWrongKey", "diagnostico",
     [](Scene &s) {
         // Ano is not a year, so the error must name that key and its section.
         writeBytes(s.scratch.filePath(QStringLiteral("ZOPA.INI")), "[ZOPA]\r\nAno=abc\r\nCaminho_Base_Dados=/x/\r\n");
         s.root = s.scratch.path();
         return QStringList();
     },
     1, {}, {QStringLiteral("Chave Ano da seção ZOPA inválida: \"abc\" (esperado o ano do exercício, como 2017)")},
     {QStringLiteral("Pasta D:"), QStringLiteral("is not a valid")}, {}},
};

// Parameterized over kCases; the static members are shared by all the rows.
class SilentFailures : public ::testing::TestWithParam<Case> {
protected:
    // The installation is built once for the whole suite, which is why rows undo their changes
    // through restore.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_root = buildInstallation(s_dir->filePath(QStringLiteral("inst")));
    }
    // Deleting the temporary folder removes the installation and every output folder with it.
    static void TearDownTestSuite() { delete s_dir; }

    static inline QTemporaryDir *s_dir = nullptr;
    static inline QString s_root;
    // Numbers the output folders saida-1, saida-2 and so on, so no row sees another row's files.
    static inline int s_count = 0;
};

TEST_P(SilentFailures, SaysWhatHappenedAndLeavesNoMisleadingFile)
{
    const Case &c = GetParam();
    Scene s;
    s.root = s_root;
    s.output = s_dir->filePath(QStringLiteral("saida-%1").arg(++s_count)) + QLatin1Char('/');
    QDir().mkpath(s.output);
    // Each row starts without a parameter file, even though the installation is shared.
    QFile::remove(s.parameterFile());
    const QStringList args = c.arrange(s);
    // Checked only after arrange, because rows decide inside it whether they can run here.
    if (!s.skip.isEmpty())
        GTEST_SKIP() << qPrintable(s.skip);

    QString out;
    QString err;
    int status = -1;
    {
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const InstallationConfig config(s.root);
        CliContext context{config, args, outStream, errStream};
        // Any command other than "diagnostico" runs bimestral.
        status = QLatin1String(c.command) == QLatin1String("diagnostico") ? diagnostico(context) : bimestral(context);
    }
    // Done before the checks, so a check sees the installation as it was put back, for example
    // HISTORICO returned to its place.
    if (s.restore)
        s.restore();

    // Both streams are printed on failure, so a wrong exit code can be traced to what the command
    // said.
    EXPECT_EQ(status, c.status) << "saída:\n" << qPrintable(out) << "\nerros:\n" << qPrintable(err);
    for (const QString &text : c.errHas)
        EXPECT_TRUE(err.contains(text)) << "falta nos erros: " << qPrintable(text) << "\n" << qPrintable(err);
    for (const QString &text : c.outHas)
        EXPECT_TRUE(out.contains(text)) << "falta na saída: " << qPrintable(text) << "\n" << qPrintable(out);
    for (const QString &text : c.lacks)
        EXPECT_FALSE(out.contains(text) || err.contains(text)) << "não devia aparecer: " << qPrintable(text);
    // One failure, one notice that the earlier files stand.
    EXPECT_LE(err.count(QStringLiteral("Nenhum arquivo foi substituído")), 1) << qPrintable(err);
    // Runs last, after the stream checks and after restore.
    if (c.check)
        c.check(s);
}

// Names each instance after the row's name field.
INSTANTIATE_TEST_SUITE_P(Cases, SilentFailures, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
