// The editor when the database server dies under it: on a private Firebird
// server of the test, killed while edits are pending.

#include "relationship/ui/relacionar_window.h"

#include "server_test_support.h"

#include "fixture_builder.h"

#include "app/app_exception.h"
#include "app/message_service.h"
#include "app/siops_application.h"
#include "config/installation_config.h"
#include "db/data_module.h"
#include "db/fb_connection.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace fbserver;

namespace {

// Linear scan of the FICHA column, read as an int; returns the first matching row, or -1 when none
// matches.
int rowOfFicha(const RelationshipTable &t, int ficha)
{
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.table().value(r, QStringLiteral("FICHA")).toInt() == ficha)
            return r;
    return -1;
}

// Each test gets its own private Firebird server and a temporary directory for the installations
// it builds.
class LostConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a running server the test is skipped rather than failed, with the server's own
        // reason.
        if (!server.running())
            GTEST_SKIP() << "Servidor Firebird privado não iniciou: " << server.why().toStdString();
    }

    // The code of ficha 15 as a fresh attachment reads it.
    QVariant savedCode(const QString &root)
    {
        // Opens a new attachment, with the installation's login, to the 2017 database at the
        // server's address, so the value is what was committed; a NULL column comes back as an
        // invalid QVariant.
        const InstallationConfig config(root);
        FbConnection c;
        c.open(DbLogin::fromConfig(config).connectionTo(server.address() + QLatin1Char(':')
                                                        + installationDatabase(root, 2017)));
        return c.query(QStringLiteral("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 15")).value(0, 0);
    }

    PrivateServer server;
    QTemporaryDir dir;
};

// Each path starts on a fresh installation, so a code saved in one case cannot show up in the
// next.
TEST_F(LostConnection, EveryEditStaysAndTheGridShowsTheRowsHeld)
{
    enum class Path { Salvar, Fechar, SubPageYes, SubPageNo };
    struct Case {
        Path path;
        const char *name;
    };
    const Case cases[] = {
        {Path::Salvar, "Salvar"},
        {Path::Fechar, "Fechar, Sim"},
        {Path::SubPageYes, "subpágina, Sim"},
        {Path::SubPageNo, "subpágina, Não"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // ++n gives the directories inst1 through inst4, one for each case.
        const QString root = buildInstallation(dir.filePath(QStringLiteral("inst%1").arg(++n)));
        makeServerInstallation(root, server.address());
        Tdm dm{InstallationConfig(root)};
        MessageRecorder messages;
        installAppExceptionHandler();
        // Reconnect calls dm.reconnect, so once the server is back the next action runs on a new
        // attachment.
        TfrmAppException::instance()->setReconnect([&dm] { dm.reconnect(); });
        // Runs at the end of each iteration, clearing the hooks that reference this iteration's dm
        // before dm is destroyed.
        const auto unwire = qScopeGuard([] {
            TfrmAppException::instance()->setReconnect({});
            SiopsApplication::setUnhandledErrorHandler({});
        });

        TFRelacionar w(dm);
        prepareRelationshipEditor(w, RelationshipPage::Receita);
        w.show();
        // Both exercises' attachments open, so the dead link is met mid-read.
        w.RzPageControlR->setCurrentIndex(1);
        w.RzPageControlR->setCurrentIndex(0);
        ASSERT_EQ(0, messages.count()) << messages.last().text.toStdString();
        RelationshipTable &t = w.visibleTable();
        // A proposal on ficha 15 and an emptied ficha 14: the two pending changes checked after
        // the failure.
        t.proposeCode(rowOfFicha(t, 15), QStringLiteral("1721335000"));
        t.setCode(rowOfFicha(t, 14), QString());
        const auto act = [&] {
            messages.clear();
            // Queued before every act; only SubPageNo answers No, so the unsaved-changes question
            // on the other paths leads to a save.
            messages.queueAnswer(c.path == Path::SubPageNo ? MessageAnswer::No : MessageAnswer::Yes);
            switch (c.path) {
            case Path::Salvar: w.btnOK->click(); break;
            case Path::Fechar: QTest::keyClick(&w, Qt::Key_Escape); break;
            case Path::SubPageYes:
            case Path::SubPageNo: w.RzPageControlR->setCurrentIndex(1); break;
            }
        };

        // Every reset a grid is told of begins and ends.
        std::vector<std::pair<std::unique_ptr<QSignalSpy>, std::unique_ptr<QSignalSpy>>> resets;
        // Both grids' models are spied on for the start and end of a reset; equal counts
        // afterwards mean no reset was left half done.
        for (QTableView *grid : {w.DBGridR_BIM, w.DBGrid1})
            resets.emplace_back(std::make_unique<QSignalSpy>(grid->model(), &QAbstractItemModel::modelAboutToBeReset),
                                std::make_unique<QSignalSpy>(grid->model(), &QAbstractItemModel::modelReset));

        // Killed after the edits and just before the action, so the save meets the dead link.
        server.kill();
        act();
        if (c.path != Path::SubPageNo) {
            // The save's error: rule 21's message (the following exercise's
            // connection, opened only now, fails silently).
            EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!")))
                << messages.last().text.toStdString();
        }
        // Whatever the path, the failure leaves the editor open on tab 0 with 17 rows, both edits
        // pending, and ficha 15 still a proposal.
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(0, w.RzPageControlR->currentIndex());
        EXPECT_EQ(QStringLiteral("17 Registro Encontrados..."), w.StatusPanel->text());
        EXPECT_EQ(2, t.table().pendingChanges().size());
        EXPECT_TRUE(t.isProposal(rowOfFicha(t, 15)));
        EXPECT_EQ(17, w.DBGridR_BIM->verticalHeader()->count());
        for (const auto &[begun, ended] : resets)
            EXPECT_EQ(begun->count(), ended->count());
        const RelationshipTable &following = w.table(RelationshipPage::Receita, Exercise::Seguinte);
        EXPECT_EQ(following.rowCount(), w.DBGrid1->verticalHeader()->count());

        // Back up: the same action goes through on a new attachment.
        ASSERT_TRUE(server.start()) << server.why().toStdString();
        act();
        switch (c.path) {
        case Path::Salvar:
        case Path::Fechar:
        case Path::SubPageYes:
            EXPECT_EQ(QVariant(QStringLiteral("1721335000")), savedCode(root));
            // Once saved, Fechar closes the window while Salvar and the Yes tab switch leave it
            // open.
            EXPECT_EQ(c.path != Path::Fechar, w.isVisible());
            break;
        case Path::SubPageNo:
            // After No nothing is written, and the switch goes through to tab 1 with its 25 rows.
            EXPECT_FALSE(savedCode(root).isValid());
            EXPECT_EQ(1, w.RzPageControlR->currentIndex());
            EXPECT_EQ(QStringLiteral("25 Registro Encontrados..."), w.StatusPanel->text());
            EXPECT_EQ(25, w.DBGrid1->verticalHeader()->count());
            break;
        }
    }
}

} // namespace
