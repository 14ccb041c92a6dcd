// The funding-source group dialog on a fixture database: the stored units
// read back into marks, saved from marks, cleared; the statement takes the
// text as a bound parameter.

#include "fixture_builder.h"

#include "app/message_service.h"
#include "config/installation_config.h"
#include "db/data_module.h"
#include "parameters/funding_groups.h"
#include "parameters/ui/vinculo_dialog.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One database serves the whole suite; SetUp clears SIOPS_VINCULO before each test, so no test
// sees a choice stored by an earlier one.
class Vinculo : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        s_dm = std::make_unique<Tdm>(InstallationConfig(buildInstallation(s_dir->filePath("inst"), {}, false)));
        // A group whose code starts like 201's: one stored unit marks both.
        s_dm->Conexao().execute(QStringLiteral("INSERT INTO VINGRUPO VALUES (2015, 'Convênios - Saúde')"));
        // Linking record 14 to group 2015 makes that group used by an account, which is what puts
        // it in the dialog's list.
        s_dm->Conexao().execute(QStringLiteral("UPDATE RECDIS SET VINGRUPO = 2015 WHERE FICHA = 14"));
    }
    static void TearDownTestSuite()
    {
        s_dm.reset();
        s_dir.reset();
    }
    void SetUp() override { store(QVariant()); }

    // Writes the choice as the bound parameter V; a null QVariant stores NULL.
    static void store(const QVariant &choice)
    {
        s_dm->Conexao().execute(QStringLiteral("UPDATE CADCLI SET SIOPS_VINCULO = :V"), {{QStringLiteral("V"), choice}});
    }
    static QVariant stored()
    {
        return s_dm->Conexao().query(QStringLiteral("SELECT SIOPS_VINCULO FROM CADCLI")).value(0, 0);
    }
    // The dialog as shown, and the entries it marks.
    static std::unique_ptr<TFrmVinculo> shown()
    {
        // A failed exposure is reported, but the dialog is still returned, so the calling test
        // goes on.
        auto dialog = std::make_unique<TFrmVinculo>(s_dm->Conexao());
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    static QStringList marked(const TFrmVinculo &d)
    {
        // Takes the first four characters of a checked entry, trimmed: "100 - Recursos Livres"
        // gives 100 and "2015 - Convênios - Saúde" gives 2015.
        QStringList out;
        for (int i = 0; i < d.CheckVINCULO->count(); ++i)
            if (d.CheckVINCULO->item(i)->checkState() == Qt::Checked)
                out << d.CheckVINCULO->item(i)->text().left(4).trimmed();
        return out;
    }
    static void mark(TFrmVinculo &d, const QStringList &codes)
    {
        // Matches the whole first word, so marking 201 leaves 2015 unmarked.
        for (int i = 0; i < d.CheckVINCULO->count(); ++i)
            d.CheckVINCULO->item(i)->setCheckState(
                codes.contains(d.CheckVINCULO->item(i)->text().section(QLatin1Char(' '), 0, 0)) ? Qt::Checked
                                                                                              : Qt::Unchecked);
    }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline std::unique_ptr<Tdm> s_dm;
};

TEST_F(Vinculo, ListsTheGroupsTheRevenueAccountsUse)
{
    const auto d = shown();
    QStringList entries;
    for (int i = 0; i < d->CheckVINCULO->count(); ++i)
        entries << d->CheckVINCULO->item(i)->text();
    // 400 is used by no account.
    EXPECT_EQ(entries, QStringList({"100 - Recursos Livres", "201 - Impostos e Transferências - Saúde",
                                    "202 - Transferências do SUS", "301 - Deduções - FUNDEB",
                                    "2015 - Convênios - Saúde"}));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("DESPESAS CUSTEADAS C/ RECURSO VINCULADO/"));
    EXPECT_EQ(d->lblNota->text(),
              QStringLiteral("Por padrão o sistema vai usar todos os VINCULOS que começarem  com 2 (dois)\nmesmo se não "
                             "escolher nenhum vinculo acima.\n\nSe escolher algum o sistema ignora o critério citado "
                             "acima e adota os vinculos selecionados."));
    EXPECT_TRUE(d->btnOk->isDefault());
    EXPECT_EQ(d->btnOk->text(), QStringLiteral("&Salvar"));
    EXPECT_EQ(d->BitBtn1->text(), QStringLiteral("&Cancela"));

    // Runs only when SIOPS_SCREENSHOT_DIR is set: it saves the dialog with 202 and 301 marked as
    // vinculos.png.
    if (const QString dir = qEnvironmentVariable("SIOPS_SCREENSHOT_DIR"); !dir.isEmpty()) {
        store(QStringLiteral("202301"));
        const auto marked = shown();
        EXPECT_TRUE(marked->grab().save(QDir(dir).filePath(QStringLiteral("vinculos.png"))));
    }
}

// What the stored text marks when the dialog opens.
TEST_F(Vinculo, StoredUnitsMarkTheEntries)
{
    // The stored text is read in three-character units, and each unit marks every entry whose code
    // begins with it. For example, 100301X gives 100 and 301, with X left over; 201 marks both 201
    // and 2015; 20 is not a whole unit and marks nothing.
    const struct {
        QVariant stored;
        QStringList marked;
    } cases[] = {
        {QVariant(), {}},
        {QStringLiteral(""), {}},
        {QStringLiteral("100301X"), {"100", "301"}},            // the seventh character is ignored
        {QStringLiteral("201"), {"201", "2015"}},               // one unit, two entries
        {QStringLiteral("400202"), {"202"}},                    // 400: no entry
        {QStringLiteral("20"), {}},                             // shorter than a unit
    };
    for (const auto &c : cases) {
        // The trace names the stored text, so a failing case shows which one it was.
        SCOPED_TRACE(qPrintable(c.stored.toString()));
        store(c.stored);
        const auto d = shown();
        EXPECT_EQ(marked(*d), c.marked);
    }
}

TEST_F(Vinculo, SavingStoresTheMarkedUnitsAndReopeningShowsThem)
{
    MessageRecorder messages;
    // 400 has no entry, so it cannot be marked and is lost at the next save.
    store(QStringLiteral("400202"));
    {
        auto d = shown();
        mark(*d, {"100", "202", "301"});
        d->btnOk->click();
        EXPECT_EQ(d->result(), QDialog::Accepted);
    }
    // The unit no entry had is gone.
    EXPECT_EQ(stored(), QVariant(QStringLiteral("100202301")));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Parâmetros Salvos Com Sucesso!"));
    EXPECT_EQ(messages.last().icon, MessageIcon::None);
    // Reopening reads back what was just stored.
    EXPECT_EQ(marked(*shown()), QStringList({"100", "202", "301"}));

    // Nothing marked: nothing written, the earlier choice stays, same message.
    {
        auto d = shown();
        mark(*d, {});
        d->btnOk->click();
    }
    EXPECT_EQ(stored(), QVariant(QStringLiteral("100202301")));
    EXPECT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.last().text, QStringLiteral("Parâmetros Salvos Com Sucesso!"));
}

TEST_F(Vinculo, CancelKeepsAndClearingRemovesTheStoredChoice)
{
    MessageRecorder messages;
    store(QStringLiteral("201"));
    {
        auto d = shown();
        mark(*d, {"100"});
        // Cancel rejects without writing, so the stored 201 stays although 100 was marked.
        d->BitBtn1->click();
        EXPECT_EQ(d->result(), QDialog::Rejected);
    }
    EXPECT_EQ(stored(), QVariant(QStringLiteral("201")));

    auto d = shown();
    // Button1 clears the stored value to NULL and removes all marks at once, without closing the
    // dialog or showing a message.
    d->Button1->click();
    EXPECT_TRUE(stored().isNull());
    EXPECT_EQ(marked(*d), QStringList());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(messages.count(), 0);
}

// The text goes to the database as it is, quote included: it is never part
// of the statement's text.
TEST_F(Vinculo, TheChoiceIsABoundParameter)
{
    // The single quote reaches the column unchanged.
    storeFundingChoice(s_dm->Conexao(), QStringLiteral("1'2"));
    EXPECT_EQ(stored(), QVariant(QStringLiteral("1'2")));
    // An empty choice writes nothing, so the earlier 1'2 is still read back.
    storeFundingChoice(s_dm->Conexao(), QString());
    EXPECT_EQ(storedFundingChoice(s_dm->Conexao()), QStringLiteral("1'2"));
}

} // namespace
