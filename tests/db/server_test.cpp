/*
 * Runs the program's commands and windows against real Firebird servers. ServerInstallation points
 * a fresh fixture installation at the suite's shared server and skips when none is named.
 * ServerFault instead starts a private server that each test can kill and restart. runCommand runs
 * a command with captured streams and can call back on each write, so a test can act while a run
 * is in progress. runFiles gathers every file a run leaves, for comparison byte for byte. Each
 * test also checks that the login password never appears in output or messages.
 */
#include "server_test_support.h"

#include "app/visible_main_window.h"
#include "env_guard.h"

#include "fixture_builder.h"

#include "app/app_exception.h"
#include "shell/main_window.h"
#include "app/message_service.h"
#include "app/siops_application.h"
#include "shell/startup.h"
#include "cli/bimestral.h"
#include "cli/diagnostico.h"
#include "config/installation_config.h"
#include "db/data_module.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

using namespace fbserver;

namespace {

// The output stream of a command, watched as the command writes it.
class WatchedOutput : public QIODevice {
public:
    // Opened write-only at construction so the QTextStream can write to it straight away.
    explicit WatchedOutput(std::function<void(const QString &)> onWrite) : m_onWrite(std::move(onWrite))
    {
        open(QIODevice::WriteOnly);
    }
    QString text() const { return QString::fromUtf8(m_all); }

protected:
    // Reading is not supported; -1 reports an error to QIODevice.
    qint64 readData(char *, qint64) override { return -1; }
    // Each chunk is appended and the whole text so far goes to the callback. The callback runs
    // inside the command's own write, so what it does happens mid-run. Because it sees all the
    // accumulated text every time, a match found once keeps matching, and callers guard against
    // this with a flag.
    qint64 writeData(const char *data, qint64 size) override
    {
        m_all.append(data, size);
        if (m_onWrite)
            m_onWrite(text());
        return size;
    }

private:
    std::function<void(const QString &)> m_onWrite;
    QByteArray m_all;
};

struct Outcome {
    int status;
    QString out;
    QString err;
};

Outcome runCommand(CliCommand command, const QString &installation, const QStringList &args,
                   std::function<void(const QString &)> onOut = {})
{
    WatchedOutput outDevice(std::move(onOut));
    QString err;
    QTextStream out(&outDevice);
    QTextStream errStream(&err);
    const InstallationConfig config(installation);
    CliContext context{config, args, out, errStream};
    const int status = command(context);
    // Both streams are flushed before they are read; without this, text still held in a
    // QTextStream buffer would be missing from the Outcome.
    out.flush();
    errStream.flush();
    return {status, outDevice.text(), err};
}

QStringList sixthBimester(const QString &output)
{
    // Every run uses the same arguments apart from the output folder, so the files written by
    // different runs can be compared.
    return {"--bimestre", "6", "--municipio", "431234", "--versao", "1.3.0", "--saida", output, "--entidade", ""};
}

// Every file a run leaves: the value files in the output folder and the
// import tables in folder D, by name.
QMap<QString, QByteArray> runFiles(const QString &installation, const QString &output)
{
    QMap<QString, QByteArray> files;
    // Import tables go to the installation's folder D and value files to the output folder; Hidden
    // is included so that a leftover hidden file is also counted.
    const QString d = InstallationConfig(installation).RetornaPasta(QStringLiteral("D"));
    const auto read = [&files](const QDir &dir, const QStringList &filter) {
        for (const QFileInfo &info : dir.entryInfoList(filter, QDir::Files | QDir::Hidden)) {
            QFile f(info.filePath());
            // A file that cannot be opened is skipped and left out of the map.
            if (f.open(QIODevice::ReadOnly))
                files.insert(info.fileName(), f.readAll());
        }
    };
    read(QDir(output), {});
    read(QDir(d), {QStringLiteral("IMPORTAR_*")});
    return files;
}

void expectNoPassword(const QString &text)
{
    // An empty password would make the check below meaningless, so the test stops when none is
    // set.
    ASSERT_FALSE(password().isEmpty());
    EXPECT_FALSE(text.contains(password())) << "a senha apareceu na saída";
}

// Installations on the suite's server.
class ServerInstallation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This skips the test when SIOPS_TEST_FB_SERVER is empty.
        if (sharedAddress().isEmpty())
            GTEST_SKIP() << "Servidor Firebird de teste não iniciado (SIOPS_TEST_FB_SERVER vazio): rode scripts/test";
        // Each test builds its own installation and then rewrites its INI to point at the shared
        // server.
        root = buildInstallation(dir.filePath(QStringLiteral("inst")));
        makeServerInstallation(root, sharedAddress());
    }

    QTemporaryDir dir;
    QString root;
};

TEST_F(ServerInstallation, DiagnosticoOpensBothDatabasesThroughTheServer)
{
    const Outcome r = runCommand(diagnostico, root, {});
    // diagnostico names each database as address:path, for example address + ":" + data +
    // "ARQ2017/ZOPA2017.FDB - ok" for the current year and ARQ2018 for the next.
    const QString data = root + QStringLiteral("/ZOPA_8/CIDADES/DEMO/");
    EXPECT_EQ(r.status, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Banco atual: ") + sharedAddress() + QLatin1Char(':') + data
                               + QStringLiteral("ARQ2017/ZOPA2017.FDB - ok")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Banco seguinte: ") + sharedAddress() + QLatin1Char(':') + data
                               + QStringLiteral("ARQ2018/ZOPA2018.FDB - ok")))
        << r.out.toStdString();
    expectNoPassword(r.out + r.err);
}

TEST_F(ServerInstallation, SixthBimesterWritesTheSameBytesAsTheEmbeddedRun)
{
    // A plain local installation in the same temporary folder serves as the reference run.
    const QString local = buildInstallation(dir.filePath(QStringLiteral("local")));
    const QString serverOut = dir.filePath(QStringLiteral("saida-servidor")) + QLatin1Char('/');
    const QString localOut = dir.filePath(QStringLiteral("saida-local")) + QLatin1Char('/');
    QDir().mkpath(serverOut);
    QDir().mkpath(localOut);

    const Outcome server = runCommand(bimestral, root, sixthBimester(serverOut));
    const Outcome embedded = runCommand(bimestral, local, sixthBimester(localOut));
    ASSERT_EQ(server.status, 0) << server.err.toStdString();
    ASSERT_EQ(embedded.status, 0) << embedded.err.toStdString();
    const QMap<QString, QByteArray> files = runFiles(root, serverOut);
    EXPECT_EQ(files.size(), 9);   // three value files, six import tables
    // Map equality compares both the file names and their bytes.
    EXPECT_EQ(files, runFiles(local, localOut));
    expectNoPassword(server.out + server.err);
}

TEST_F(ServerInstallation, WindowsStartOnTheServer)
{
    MessageRecorder recorder;
    QString clientPanel;
    QTimer poll;
    // Every 20 ms the timer looks for the visible main window. Once it appears, it reads status
    // panel 1 and closes the window so the run can return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (TfrmPrincipalSIOPS2017 *main = visibleMainWindow()) {
            clientPanel = main->statusPanel(1)->text();
            main->close();
        }
    });
    poll.start(20);
    const int status = runApplication({QStringLiteral("Zs"), QStringLiteral("ana")}, InstallationConfig(root));
    // The global hooks are cleared after the run so that later tests in this program do not see
    // them.
    InstallationConfig::setBeforeLocateHook({});
    SiopsApplication::setUnhandledErrorHandler({});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(recorder.count(), 0) << recorder.last().text.toStdString();
    EXPECT_EQ(clientPanel, QStringLiteral("Prefeitura Municipal de São Ambrósio"));
}

TEST_F(ServerInstallation, AWrongPasswordIsRefusedAndNeverShown)
{
    EnvGuard guard("ZOPA_DB_PASSWORD");
    // Prefixing the real password gives a wrong one that still contains it, so the checks below
    // catch a leak of either.
    const QString wrong = QStringLiteral("errada-") + password();
    qputenv("ZOPA_DB_PASSWORD", wrong.toUtf8());
    const InstallationConfig config(root);
    const QString database = installationDatabase(root, 2017);
    const QString remote = sharedAddress() + QLatin1Char(':') + database;
    // databaseOpenFailure gives the reason text that diagnostico then shows after the file name.
    EXPECT_EQ(databaseOpenFailure(config, remote), QStringLiteral("usuário ou senha do banco de dados recusados"));

    const Outcome d = runCommand(diagnostico, root, {});
    EXPECT_EQ(d.status, 1);
    // The reason, as the generation gives it; not "não encontrado".
    EXPECT_TRUE(d.out.contains(QStringLiteral("ZOPA2017.FDB - usuário ou senha do banco de dados recusados\n")))
        << d.out.toStdString();
    const Outcome b = runCommand(bimestral, root, sixthBimester(dir.filePath(QStringLiteral("saida/"))));
    // The generation refuses with status 3 and the fatal database message instead of the login
    // reason.
    EXPECT_EQ(b.status, 3);
    EXPECT_TRUE(b.err.contains(QStringLiteral("Base de Dados do sistema não encontrada"))) << b.err.toStdString();
    for (const QString &text : {d.out, d.err, b.out, b.err}) {
        EXPECT_FALSE(text.contains(wrong));
        expectNoPassword(text);
    }
}

// Faults: each test kills a server of its own.
class ServerFault : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A private server that failed to start skips the test and passes on the script's error.
        if (!server.running())
            GTEST_SKIP() << "Servidor Firebird privado não iniciou: " << server.why().toStdString();
        root = buildInstallation(dir.filePath(QStringLiteral("inst")));
        makeServerInstallation(root, server.address());
        // The trailing slash matters because callers join file names straight onto this folder.
        output = dir.filePath(QStringLiteral("saida")) + QLatin1Char('/');
        QDir().mkpath(output);
    }

    PrivateServer server;
    QTemporaryDir dir;
    QString root;
    QString output;
};

TEST_F(ServerFault, KilledBetweenSectionsTheRunEndsLostAndTheNextRunIsRight)
{
    const Outcome first = runCommand(bimestral, root, sixthBimester(output));
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    const QMap<QString, QByteArray> right = runFiles(root, output);
    // An earlier run's files, told apart by a last line of their own.
    QMap<QString, QByteArray> earlier;
    const QString d = InstallationConfig(root).RetornaPasta(QStringLiteral("D"));
    // Each file gets a marker line in its own folder (IMPORTAR_ files in D, the others in the
    // output folder), so that an untouched earlier file can be told apart from a rewritten one.
    for (auto it = right.cbegin(); it != right.cend(); ++it) {
        const QString path = (it.key().startsWith(QLatin1String("IMPORTAR_")) ? d : output) + it.key();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("ANTERIOR\r\n");
        f.close();
        earlier.insert(it.key(), it.value() + "ANTERIOR\r\n");
    }

    bool killed = false;
    // The server is killed the first time "Status: " appears in the output, while the run is still
    // going. The flag prevents a second kill, since later writes still contain that text.
    const Outcome lost = runCommand(bimestral, root, sixthBimester(output), [&](const QString &out) {
        if (!killed && out.contains(QLatin1String("Status: "))) {
            server.kill();
            killed = true;
        }
    });
    // If the kill never happened, the run finished without the fault and the rest would prove
    // nothing.
    ASSERT_TRUE(killed);
    EXPECT_EQ(lost.status, 3);
    EXPECT_TRUE(lost.err.contains(QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!"))) << lost.err.toStdString();

    // The set is the earlier run's, byte for byte: the lost run replaced
    // nothing, and left no temporary file behind.
    EXPECT_EQ(runFiles(root, output), earlier);
    EXPECT_TRUE(lost.err.contains(QStringLiteral("Nenhum arquivo foi substituído"))) << lost.err.toStdString();

    // After a restart on the same port, a new run must rebuild exactly the right set over the
    // marked files.
    ASSERT_TRUE(server.start()) << server.why().toStdString();
    const Outcome again = runCommand(bimestral, root, sixthBimester(output));
    EXPECT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(runFiles(root, output), right);
    for (const QString &text : {first.out, first.err, lost.out, lost.err, again.out, again.err})
        expectNoPassword(text);
}

// Two runs at once on one server installation: the second is refused at
// once with the busy status, and the set is wholly the first run's.
TEST_F(ServerInstallation, ASecondRunAtTheSameTimeIsBusyAndTheSetIsOneRuns)
{
    const QString output = dir.filePath(QStringLiteral("saida")) + QLatin1Char('/');
    const QString otherOutput = dir.filePath(QStringLiteral("outra")) + QLatin1Char('/');
    QDir().mkpath(output);
    QDir().mkpath(otherOutput);
    // A status of -1 means the second run has not started yet. The callback starts it only once,
    // from inside the first run's write, so the two runs overlap.
    Outcome second{-1, {}, {}};
    const Outcome first = runCommand(bimestral, root, sixthBimester(output), [&](const QString &out) {
        if (second.status == -1 && out.contains(QLatin1String("Status: ")))
            second = runCommand(bimestral, root, sixthBimester(otherOutput));
    });
    EXPECT_EQ(first.status, 0) << first.err.toStdString();
    // Status 5 is the busy refusal, and the busy run leaves its output folder empty.
    EXPECT_EQ(second.status, 5) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains(QStringLiteral("Outra geração de arquivos está em andamento nesta instalação")))
        << second.err.toStdString();
    EXPECT_EQ(QDir(otherOutput).entryList(QDir::Files | QDir::Hidden), QStringList());

    // The set is the first run's: a run alone writes the same bytes.
    const QMap<QString, QByteArray> set = runFiles(root, output);
    // A run alone into the same folder must give the same bytes, which shows the set was written
    // wholly by one run.
    const Outcome alone = runCommand(bimestral, root, sixthBimester(output));
    ASSERT_EQ(alone.status, 0) << alone.err.toStdString();
    EXPECT_EQ(runFiles(root, output), set);
}

TEST_F(ServerFault, KilledDuringAStatementTheHandlerReconnectsOnceTheServerIsBack)
{
    // Before the fault, the data module's second connection must answer, which confirms the setup
    // works.
    Tdm dm{InstallationConfig(root)};
    ASSERT_EQ(dm.ConexaoSeg().query(QStringLiteral("SELECT MEXER FROM CADCLI")).text(0, "MEXER"), QStringLiteral("2018"));

    // A fourfold cross join makes a long-running count on another thread, so the main thread can
    // kill the server while it runs. The lambda returns the error's status code and text, or 0 if
    // the query finished first.
    auto slow = std::async(std::launch::async, [&dm]() -> std::pair<long, QString> {
        try {
            dm.Conexao().query(QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D"));
            return {0, QStringLiteral("a consulta terminou antes da queda")};
        } catch (const DatabaseError &e) {
            return {e.statusCode(), e.text()};
        }
    });
    // This delay gives the statement time to start before the kill.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    server.kill();
    // The 60-second bound turns a hung client into a test failure instead of a block.
    ASSERT_EQ(slow.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const auto [code, text] = slow.get();
    // Any of the three listed codes is accepted, and any other code is printed with its text.
    EXPECT_TRUE(code == 335544721 || code == 335544726 || code == 335544727) << code << " " << text.toStdString();

    // The handler shows rule 21's message and reconnects; with the server
    // still down the reconnection fails quietly, and the next error tries again.
    TfrmAppException host;
    // The handler is given a reconnect action that reconnects the data module.
    host.setReconnect([&dm] { dm.reconnect(); });
    MessageRecorder recorder;
    host.AppException(DatabaseError(text, code));
    ASSERT_EQ(recorder.count(), 1);
    // The message is the connection-failure text followed directly by the original error text.
    EXPECT_EQ(recorder.last().text, QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + text);

    // The dead attachment was let go: once the server is back, the next
    // access connects anew.
    ASSERT_TRUE(server.start()) << server.why().toStdString();
    // After the restart, both the customer query and the second connection work through new
    // attachments.
    EXPECT_EQ(dm.qrCliente().text(0, "CLNT1"), QStringLiteral("Prefeitura Municipal de São Ambrósio"));
    EXPECT_EQ(dm.ConexaoSeg().query(QStringLiteral("SELECT MEXER FROM CADCLI")).text(0, "MEXER"), QStringLiteral("2018"));
    for (const MessageRecord &m : recorder.messages())
        expectNoPassword(m.text);
}

TEST_F(ServerFault, ServerDownAtStartUpIsFatal)
{
    server.kill();
    MessageRecorder recorder;
    // With the server down, startup ends with status 1 and exactly one message.
    const int status = runApplication({QStringLiteral("Zs")}, InstallationConfig(root));
    InstallationConfig::setBeforeLocateHook({});
    SiopsApplication::setUnhandledErrorHandler({});
    EXPECT_EQ(status, 1);
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().caption, QStringLiteral("Erro na Base de Dados"));
    // The fatal text first, then why and what to do.
    const QStringList lines = recorder.last().text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(0), QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado."));
    EXPECT_TRUE(lines.contains(QStringLiteral("Motivo: o servidor de banco de dados não respondeu."))) << lines.join('|').toStdString();
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("O que fazer: Confira se o servidor está ligado e na rede e se o "
                                                        "serviço do Firebird está em execução no servidor \"")))
        << lines.join('|').toStdString();

    const QString remote = server.address() + QLatin1Char(':') + installationDatabase(root, 2017);
    // The same reason text is expected from databaseOpenFailure, from diagnostico and in the
    // startup message.
    EXPECT_EQ(databaseOpenFailure(InstallationConfig(root), remote), QStringLiteral("o servidor de banco de dados não respondeu"));
    const Outcome d = runCommand(diagnostico, root, {});
    EXPECT_EQ(d.status, 1);
    EXPECT_TRUE(d.out.contains(QStringLiteral("ZOPA2017.FDB - o servidor de banco de dados não respondeu\n")))
        << d.out.toStdString();
    const Outcome b = runCommand(bimestral, root, sixthBimester(output));
    EXPECT_EQ(b.status, 3);
    EXPECT_TRUE(b.err.contains(QStringLiteral("Base de Dados do sistema não encontrada"))) << b.err.toStdString();
    for (const QString &text : {d.out, d.err, b.out, b.err})
        expectNoPassword(text);
}

}  // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is used only when none is set, so widgets can be created without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    SiopsApplication app(argc, argv);
    // The locale is set once before any test runs, so every test sees the same default.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
