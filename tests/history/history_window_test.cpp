/*
 * Drives the history window against a real run history in a temporary folder. The first test
 * records two published runs with a refusal between them. It then checks the list rows newest
 * first, the replaceable folder opener and the compare button being disabled on a refusal.
 * Comparing opens a report preview whose table lists appeared, vanished and changed codes with the
 * file's total. The second test fills the current year's table of periods and checks that choosing
 * a period selects its last run in the list. Both save screenshots when SIOPS_SCREENSHOT_DIR is
 * set.
 */
#include "history/ui/history_window.h"

#include "generation/modal.h"
#include "generation/report_text.h"

#include "app/imprime_relatorio.h"
#include "app/message_service.h"
#include "app/paged_report.h"

#include "history/ui/year_table_view.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The run description both tests start from, filled in RunDescription's field order with its
// fourth field left empty.
const RunDescription Sixth{QStringLiteral("bimestral"), QStringLiteral("6º bimestre"), QStringLiteral("431234"),
                           QString(), QStringLiteral("1.3.0"), QStringLiteral("/srv/siops")};

// Returns the path it wrote so the call can sit inside a recordPublished file list; the result of
// open is not checked.
QString write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

} // namespace

// The runs newest first, a refusal with its reason; the comparison with the
// run before in the report preview; the chosen run's folder opened.
TEST(HistoryWindow, ListsTheRunsComparesAndOpensTheFolder)
{
    QTemporaryDir dir;
    const QString folderD = dir.filePath(QStringLiteral("D"));
    QDir().mkpath(folderD);
    // One value file path is rewritten before each publication, so each entry's copy holds
    // different bytes from the same source file.
    const QString value = dir.filePath(QStringLiteral("EXP_17_M431234_1702130_Receita.IMPT"));
    RunHistory history(folderD);
    // Each record gets its own time; the entry id checked further down, 20180105-160207-000, comes
    // from the third record's time.
    history.recordPublished(Sixth, {QStringLiteral("ana"), QStringLiteral("PREFEITURA-01"), QStringLiteral("8.17.1.0")},
                            {write(value, "0A;1.1.12.02.00.00;V0:[>850.000,00<];V1:[>2.500,00<];\r\n"
                                          "0A;1.7.22.99.00.00;V0:[>150.000,00<];\r\n")},
                            7, QDateTime(QDate(2017, 12, 28), QTime(9, 30)));
    // A refusal recorded between the two publications must appear in the list, with an empty
    // findings cell and the reason in the last column.
    history.recordFailure(Sixth, {QStringLiteral("ana"), QStringLiteral("PREFEITURA-01"), QStringLiteral("8.17.1.0")},
                          QStringLiteral("Escolha o Bimestre de Referência !"), QDateTime(QDate(2018, 1, 4), QTime(8, 0)));
    history.recordPublished(Sixth, {QStringLiteral("bruno"), QStringLiteral("PREFEITURA-02"), QStringLiteral("8.17.1.0")},
                            {write(value, "0A;1.1.12.02.00.00;V0:[>850.000,00<];V1:[>2.600,00<];\r\n"
                                          "0A;1.7.22.01.13.00;V0:[>150.000,00<];\r\n")},
                            5, QDateTime(QDate(2018, 1, 5), QTime(16, 2, 7)));

    MessageRecorder messages;
    // The window opens on folder D for the year 2017.
    HistoryWindow window(folderD, 2017);
    window.show();
    QTreeWidget *list = window.lstHistorico;
    ASSERT_EQ(3, list->topLevelItemCount());
    // Collects every column's text of one list row so whole rows can be compared at once.
    const auto row = [list](int r) {
        QStringList texts;
        for (int c = 0; c < list->columnCount(); ++c)
            texts << list->topLevelItem(r)->text(c);
        return texts;
    };
    // Row 0 is the last run recorded, so the list is newest first; the columns are time, user,
    // kind, period, the text consolidado, findings and the file column, which for a refusal holds
    // "nenhum" and the reason.
    EXPECT_EQ((QStringList{"05/01/2018 16:02:07", "bruno", "bimestral", "6º bimestre", "consolidado", "5", "1"}), row(0));
    EXPECT_EQ((QStringList{"04/01/2018 08:00:00", "ana", "bimestral", "6º bimestre", "consolidado", "",
                           "nenhum (não gerou: Escolha o Bimestre de Referência !)"}),
              row(1));

    QString opened;
    // The opener is replaced so no real file manager starts; the lambda keeps the folder it was
    // asked to open and reports success.
    window.setFolderOpener([&opened](const QString &folder) {
        opened = folder;
        return true;
    });
    // Before any row is chosen here, the button opens the folder of the newest entry, whose id is
    // 20180105-160207-000.
    window.btnAbrirPasta->click();
    EXPECT_EQ(history.entryFolder(QStringLiteral("20180105-160207-000")), opened);

    // A refusal has nothing to compare.
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_FALSE(window.btnComparar->isEnabled());

    list->setCurrentItem(list->topLevelItem(0));
    QList<QList<QStringList>> tables;
    QStringList paragraphs;
    // The handler must be registered before the click that shows the preview; it reads the
    // report's tables and paragraphs, then closes the preview so the test can go on.
    onNextModal([&](QWidget *modal) {
        auto *preview = qobject_cast<ReportPreview *>(modal);
        ASSERT_NE(nullptr, preview);
        const ReportText text(preview->report().body());
        tables = text.tables;
        paragraphs = text.paragraphs;
        if (const QString shots = qEnvironmentVariable("SIOPS_SCREENSHOT_DIR"); !shots.isEmpty()) {
            window.grab().save(QDir(shots).filePath(QStringLiteral("historico.png")));
            preview->report().pageImage(0, 100).save(QDir(shots).filePath(QStringLiteral("historico_comparacao.png")));
        }
        preview->close();
    });
    window.btnComparar->click();
    // No message box may appear; the last message's text is printed only when one did.
    EXPECT_EQ(0, messages.count()) << qPrintable(messages.last().text);
    ASSERT_EQ(1, tables.size());
    // Rows come as header, appeared, vanished, changed column, then the file total. Before:
    // 850.000,00 + 2.500,00 + 150.000,00 = 1.002.500,00; after: 850.000,00 + 2.600,00 + 150.000,00
    // = 1.002.600,00. The net is +100,00 because the swapped codes carry the same 150.000,00.
    EXPECT_EQ((QList<QStringList>{
                  {"Código", "Coluna", "Anterior", "Atual", "Diferença"},
                  {"1.7.22.01.13.00", "apareceu", "", "150.000,00", "+150.000,00"},
                  {"1.7.22.99.00.00", "desapareceu", "150.000,00", "", "-150.000,00"},
                  // The column by the bimonthly report's caption, the tag beside it.
                  {"1.1.12.02.00.00", "Outras Deduções das Receitas (b) [V1]", "2.500,00", "2.600,00", "+100,00"},
                  {"Total do arquivo", "", "1.002.500,00", "1.002.600,00", "+100,00"},
              }),
              tables.first());
    // The preview also names the compared value file in a paragraph of its own.
    EXPECT_TRUE(paragraphs.contains(QStringLiteral("Arquivo EXP_17_M431234_1702130_Receita.IMPT")));
}

// The exercise's table above the list: a period generated twice with a
// change, one whose copy was altered, one never generated; choosing a period
// selects its last run in the list. The year is this one, so the picture the
// documentation shows has deadlines still open.
TEST(HistoryWindow, TheYearsTableSelectsThePeriodsLastRun)
{
    QTemporaryDir dir;
    const QString folderD = dir.filePath(QStringLiteral("D"));
    QDir().mkpath(folderD);
    // The current year is used, so only deadlines fixed relative to that year are asserted below.
    const int year = QDate::currentDate().year();
    const QString value = dir.filePath(QStringLiteral("EXP_17_M431234_1702130_Receita.IMPT"));
    RunHistory history(folderD);
    // Publishes a bimonthly run for a bimester at a given day of the year; the findings are
    // bimester % 3, so the fifth bimester gets 2, as column 5 shows below.
    const auto publish = [&](int bimester, int month, int day, const QByteArray &bytes, const char *user) {
        RunDescription run = Sixth;
        run.period = Bimester::fromNumber(bimester).period();
        run.runKind = RunKind::Bimonthly;
        run.bimester = Bimester::fromNumber(bimester);
        run.year = year;
        return history.recordPublished(run, {QString::fromLatin1(user), QStringLiteral("PREFEITURA-01"),
                                             QStringLiteral("8.17.1.0")},
                                       {write(value, bytes)}, bimester % 3, QDateTime(QDate(year, month, day), QTime(9, 30)));
    };
    const QByteArray lines = "0A;1.1.12.02.00.00;V0:[>850.000,00<];V1:[>2.500,00<];\r\n"
                             "0A;1.7.22.99.00.00;V0:[>150.000,00<];\r\n";
    publish(1, 3, 20, lines, "ana");
    publish(2, 5, 25, lines, "ana");
    // The third run's copy is then overwritten with other bytes, so its recorded hash no longer
    // matches and its row must be flagged.
    const HistoryEntry third = publish(3, 7, 28, lines, "bruno");
    write(history.entryFolder(third.id) + QStringLiteral("/EXP_17_M431234_1702130_Receita.IMPT"), "alterado");
    publish(4, 9, 22, lines, "ana");
    publish(5, 11, 18, lines, "ana");
    // A second run of the fifth bimester nine days later, with V1 raised from 2.500,00 to
    // 2.600,00; the table shows this newer run, with one changed code.
    const HistoryEntry fifth = publish(5, 11, 27, "0A;1.1.12.02.00.00;V0:[>850.000,00<];V1:[>2.600,00<];\r\n"
                                                  "0A;1.7.22.99.00.00;V0:[>150.000,00<];\r\n", "bruno");

    HistoryWindow window(folderD, year);
    window.show();
    YearTableView *table = window.lstExercicio;
    // Seven rows; the seventh's deadline column reads "sem prazo informado".
    ASSERT_EQ(7, table->topLevelItemCount());
    const auto text = [table](int row, int column) { return table->topLevelItem(row)->text(column); };
    // Row 4 is the fifth bimester: its latest run's time, user and findings, and its change
    // against the run before it.
    EXPECT_EQ(QStringLiteral("5º bimestre"), text(4, 0));
    EXPECT_EQ(QStringLiteral("27/11/%1 09:30").arg(year), text(4, 1));
    EXPECT_EQ(QStringLiteral("bruno"), text(4, 2));
    EXPECT_EQ(QStringLiteral("2"), text(4, 5));
    EXPECT_EQ(QStringLiteral("1 código alterado"), text(4, 6));
    // The first bimester has no earlier run to compare with.
    EXPECT_EQ(QStringLiteral("primeira geração"), text(0, 6));
    EXPECT_TRUE(text(2, 1).endsWith(QStringLiteral(" - COM PROBLEMAS"))) << qPrintable(text(2, 1));
    EXPECT_TRUE(table->topLevelItem(2)->toolTip(0).contains(QStringLiteral("SHA-256 não confere")));
    // Never generated: only its deadline.
    EXPECT_EQ(QString(), text(5, 1));
    // Row 5, the sixth bimester, was never generated, and its deadline falls on 30 January of the
    // following year.
    EXPECT_TRUE(text(5, 7).contains(QStringLiteral("30/01/%1").arg(year + 1))) << qPrintable(text(5, 7));
    EXPECT_EQ(QStringLiteral("sem prazo informado"), text(6, 7));
    EXPECT_FALSE(window.lblPrazos->isVisible());

    // Choosing a period moves the list's current row to that period's newest run, and entryOfRow
    // maps the list row back to its entry.
    table->setCurrentItem(table->topLevelItem(4));
    ASSERT_NE(nullptr, window.lstHistorico->currentItem());
    const int chosen = window.lstHistorico->indexOfTopLevelItem(window.lstHistorico->currentItem());
    EXPECT_EQ(fifth.id, window.entryOfRow(chosen).id);
    // A damaged entry is still selected through its period.
    table->setCurrentItem(table->topLevelItem(2));
    EXPECT_EQ(third.id,
              window.entryOfRow(window.lstHistorico->indexOfTopLevelItem(window.lstHistorico->currentItem())).id);
    // The fifth period is chosen again so the screenshot shows that selection.
    table->setCurrentItem(table->topLevelItem(4));

    if (const QString shots = qEnvironmentVariable("SIOPS_SCREENSHOT_DIR"); !shots.isEmpty()) {
        // Pending events are processed so the selection is painted before the window is grabbed.
        QApplication::processEvents();
        window.grab().save(QDir(shots).filePath(QStringLiteral("historico_exercicio.png")));
    }
}
