// The window program's data paths on an installation made elsewhere: the
// folder named by SIOPS_TEST_INSTALLATION, a server installation on the
// fixture's databases (scripts/windows-test makes one for each platform).
// Skipped without it.

#include "relationship/ui/relacionar_window.h"

#include "app/visible_main_window.h"
#include "env_guard.h"
#include "fixture_data.h"

#include "app/qt_print.h"
#include "generation/modal.h"

#include "shell/main_window.h"
#include "app/message_service.h"
#include "app/siops_application.h"
#include "shell/startup.h"
#include "config/installation_config.h"
#include "config/installation_folder.h"
#include "db/data_module.h"
#include "db/fb_connection.h"
#include "relationship/ui/lista_window.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The exact text recorded after a successful save for the current exercise. The save steps compare
// the last message against it.
const QString SavedCurrent = QStringLiteral("Alteração Salva Com Sucesso [Bimestral/Anual - Exercicio Atual]");

// The name a server database has for every workstation, built from the keys
// as written, not by the program's own folder resolution.
QString serverDatabase(const InstallationConfig &config, int year)
{
    // Built from the key values exactly as written, for example Servidor "srv", Caminho_Base_Dados
    // "/dados/" and year 2017 give "srv:/dados/ARQ2017/ZOPA2017.FDB". Nothing is inserted between
    // the path and "ARQ", so the path must end with a separator.
    return config.value(QStringLiteral("Servidor")) + QLatin1Char(':') + config.value(QStringLiteral("Caminho_Base_Dados"))
        + QStringLiteral("ARQ%1/ZOPA%1.FDB").arg(year);
}

// Linear scan for the first row whose FICHA matches. Returns -1 when there is none.
int rowOfFicha(const RelationshipTable &t, int ficha)
{
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.table().value(r, QStringLiteral("FICHA")).toInt() == ficha)
            return r;
    return -1;
}

// Every revenue ficha's code, as another workstation reads it.
QMap<int, QVariant> storedCodes(FbConnection &c)
{
    // One map entry per ficha. If a ficha appeared twice, the later row would replace the earlier
    // one.
    const MemTable rows = c.query(QStringLiteral("SELECT FICHA, CONTA_SIOPS_2016 FROM RECDIS"));
    QMap<int, QVariant> codes;
    for (int r = 0; r < rows.rowCount(); ++r)
        codes.insert(rows.value(r, 0).toInt(), rows.value(r, 1));
    return codes;
}

// The codes as "ficha=code" lines, readable in a failure.
QStringList listed(const QMap<int, QVariant> &codes)
{
    // QMap iterates in ascending key order, so two listings of the same codes always compare line
    // by line.
    QStringList lines;
    for (auto it = codes.cbegin(); it != codes.cend(); ++it)
        lines << QStringLiteral("%1=%2").arg(it.key()).arg(it.value().isValid() ? it.value().toString()
                                                                                : QStringLiteral("NULL"));
    return lines;
}

class GivenInstallation : public ::testing::Test {
protected:
    // GTEST_SKIP returns from SetUp, so the tests run only when the variable names a folder. That
    // folder must also have a non-empty Servidor key.
    void SetUp() override
    {
        const QString named = qEnvironmentVariable("SIOPS_TEST_INSTALLATION");
        if (named.isEmpty())
            GTEST_SKIP() << "SIOPS_TEST_INSTALLATION não definida: sem instalação de servidor para testar "
                            "(scripts/windows-test define)";
        root = installationFolder(named, {});
        const InstallationConfig config(root);
        ASSERT_FALSE(config.value(QStringLiteral("Servidor")).isEmpty()) << "não é uma instalação de servidor: "
                                                                         << config.iniPath().toStdString();
    }

    QString root;
};

TEST_F(GivenInstallation, StartUpShowsTheFixturesClient)
{
    MessageRecorder recorder;
    QStringList panels;
    QTimer poll;
    // Every 20 ms, looks for the main window. Once it is found, reads its first two status panels
    // and closes it, which lets runApplication return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (TfrmPrincipalSIOPS2017 *main = visibleMainWindow()) {
            panels = {main->statusPanel(0)->text(), main->statusPanel(1)->text()};
            main->close();
        }
    });
    poll.start(20);
    const int status = runApplication({QStringLiteral("Zs"), QStringLiteral("ana")}, InstallationConfig(root));
    // Clears the process-wide hooks after the run so later tests do not inherit them.
    InstallationConfig::setBeforeLocateHook({});
    SiopsApplication::setUnhandledErrorHandler({});

    EXPECT_EQ(0, status);
    // Startup must not show any message.
    EXPECT_EQ(0, recorder.count()) << recorder.last().text.toStdString();
    // The first panel shows the INI's Ano and the second the fixture client's name.
    EXPECT_EQ(QStringList({InstallationConfig(root).value(QStringLiteral("Ano")), QString::fromUtf8(fixture::client().name)}),
              panels);
}

TEST_F(GivenInstallation, TheDataModuleOpensBothExercisesThroughTheServer)
{
    const InstallationConfig config(root);
    const int year = config.value(QStringLiteral("Ano")).toInt();
    Tdm dm{config};
    // Both connections go through the server: Conexao to the Ano database and ConexaoSeg to the
    // one for the following year.
    EXPECT_EQ(serverDatabase(config, year), dm.Conexao().database());
    EXPECT_EQ(QString::fromUtf8(fixture::client().name), dm.qrCliente().text(0, QStringLiteral("clnt1")));
    EXPECT_EQ(serverDatabase(config, year + 1), dm.ConexaoSeg().database());
    EXPECT_TRUE(dm.ConexaoSeg().isOpen());
}

TEST_F(GivenInstallation, ACodePickedAndSavedInTheEditorIsWhatAnotherAttachmentReads)
{
    const InstallationConfig config(root);
    FbConnection other;
    // A separate attachment, independent of the editor's Tdm, used both to check and to restore
    // what was stored.
    other.open(DbLogin::fromConfig(config).connectionTo(serverDatabase(config, config.value(QStringLiteral("Ano")).toInt())));
    // Ficha 15 must exist and have no code, so that the later cleared save can be compared against
    // this snapshot.
    const QMap<int, QVariant> before = storedCodes(other);
    ASSERT_TRUE(before.contains(15));
    ASSERT_FALSE(before.value(15).isValid()) << "a ficha 15 da instalação já tem código";
    // Whatever fails below, the following checks of the run find the
    // fixture's codes.
    const auto restore = qScopeGuard([&] {
        try {
            const QMap<int, QVariant> now = storedCodes(other);
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                if (now.value(it.key()) != it.value())
                    other.execute(QStringLiteral("UPDATE RECDIS SET CONTA_SIOPS_2016 = :CODE WHERE FICHA = :FICHA"),
                                  {{QStringLiteral("CODE"), it.value()}, {QStringLiteral("FICHA"), it.key()}});
        } catch (const AppError &e) {
            ADD_FAILURE() << "códigos originais não repostos: " << e.text().toStdString();
        }
    });

    MessageRecorder messages;
    Tdm dm{config};
    TFRelacionar w(dm);
    prepareRelationshipEditor(w, RelationshipPage::Receita);
    w.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(0, messages.count()) << messages.last().text.toStdString();
    RelationshipTable &t = w.visibleTable();
    const int row = rowOfFicha(t, 15);
    ASSERT_GE(row, 0);

    // F2 on the row, the code typed and chosen in the list.
    w.DBGridR_BIM->setCurrentIndex(w.DBGridR_BIM->model()->index(row, 0));
    // Registered before F2, because F2 opens the list as a modal. The handler types prefix 1721,
    // selects the 1721335000 row and clicks OK. The ASSERT inside the handler can only return from
    // the lambda.
    onNextModal([](QWidget *modal) {
        auto *lista = qobject_cast<TFLista *>(modal);
        ASSERT_NE(nullptr, lista);
        lista->edCodigo->setText(QStringLiteral("1721"));
        const MemTable &lines = lista->cdsDados();
        for (int r = 0; r < lines.rowCount(); ++r)
            if (lines.text(r, QStringLiteral("CODIGO")) == QLatin1String("1721335000"))
                lista->DBGrid1->setCurrentIndex(lista->DBGrid1->model()->index(r, 0));
        lista->btnOK->click();
    });
    QTest::keyClick(w.DBGridR_BIM, Qt::Key_F2);
    // At this point the code is only in the editor's table; it is stored when btnOK is clicked.
    ASSERT_EQ(QStringLiteral("1721335000"), t.code(row));

    w.btnOK->click();
    EXPECT_EQ(SavedCurrent, messages.last().text);
    // Only ficha 15 should differ from the snapshot. Comparing the listed lines prints every ficha
    // when something does not match.
    QMap<int, QVariant> expected = before;
    expected[15] = QStringLiteral("1721335000");
    EXPECT_EQ(listed(expected), listed(storedCodes(other)));

    // Cleared by hand and saved again: NULL, as the fixture had it.
    w.DBGridR_BIM->setCurrentIndex(w.DBGridR_BIM->model()->index(row, 0));
    w.LimparaCampo1->trigger();
    // Emptied so that the last message comes from this second save.
    messages.clear();
    w.btnOK->click();
    EXPECT_EQ(SavedCurrent, messages.last().text);
    EXPECT_EQ(listed(before), listed(storedCodes(other)));
}

TEST_F(GivenInstallation, AWrongPasswordIsRefusedWithoutShowingIt)
{
    // EnvGuard puts the password variable back as it was when the test ends.
    EnvGuard guard("ZOPA_DB_PASSWORD");
    const InstallationConfig config(root);
    const QString right = DbLogin::fromConfig(config).password;
    ASSERT_FALSE(right.isEmpty());
    // Holds the right one, so a message without it has neither.
    qputenv("ZOPA_DB_PASSWORD", (QStringLiteral("errada-") + right).toUtf8());

    try {
        // Opening the database must throw FatalStartupError.
        Tdm dm{config};
        FAIL() << "a senha errada foi aceita";
    } catch (const FatalStartupError &e) {
        EXPECT_EQ(QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado."), e.text());
        EXPECT_EQ(QStringLiteral("usuário ou senha do banco de dados recusados"), e.cause());
        EXPECT_EQ(serverDatabase(config, config.value(QStringLiteral("Ano")).toInt()), e.database());
        EXPECT_FALSE(e.clientLibraryFailed());
        // Each part of the error is checked, including the what() text.
        for (const QString &text : {e.text(), e.cause(), e.database(), QString::fromUtf8(e.what())})
            EXPECT_FALSE(text.contains(right)) << "a senha apareceu na mensagem";
    }

    // The window says the same, and what to do, under the fatal text.
    MessageRecorder recorder;
    // The window path returns 1 and records exactly one message. Its lines are separated by
    // "\r\n", with an empty second line under the fatal text.
    EXPECT_EQ(1, runApplication({QStringLiteral("Zs")}, config));
    InstallationConfig::setBeforeLocateHook({});
    SiopsApplication::setUnhandledErrorHandler({});
    ASSERT_EQ(1, recorder.count());
    EXPECT_EQ(QStringList({QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado."),
                           QString(),
                           QStringLiteral("Banco de dados: ") + serverDatabase(config, config.value(QStringLiteral("Ano")).toInt()),
                           QStringLiteral("Motivo: usuário ou senha do banco de dados recusados."),
                           QStringLiteral("O que fazer: Confira o usuário e a senha do banco de dados: chaves Usuario_Banco e "
                                          "Senha_Banco do ZOPA.INI, ou as variáveis ZOPA_DB_USER e ZOPA_DB_PASSWORD.")}),
              recorder.last().text.split(QStringLiteral("\r\n")));
    EXPECT_FALSE(recorder.last().text.contains(right)) << "a senha apareceu na janela";
}

} // namespace
