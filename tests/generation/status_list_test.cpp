/*
 * Exercises the `StatusList` widget and the `ESCREVE_ERRO` error log. The tests cover the tree's
 * headings, widths and flags, and the legend of texts and pictures. They also cover the
 * `ESCREVE_ESTATUS` protocol: a call with a name and `BeingFilled` appends a row that becomes
 * `ilst()`, and the next call fills that row according to the state given. `markNotWritten` then
 * relabels the rows a stopped run left unwritten. Each row keeps its state as an integer under
 * `StatusList::StateRole` in column 0.
 */
#include "qt_printers.h"

#include "generation/ui/error_log.h"
#include "generation/ui/status_list.h"
#include "generation/ui/status_pictures.h"

#include <QDate>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Reads the state number kept on column 0; the tests compare it with plain numbers.
int stateOf(const QTreeWidgetItem *item)
{
    return item->data(0, StatusList::StateRole).toInt();
}

// The four visible column texts, in heading order.
QStringList columns(const QTreeWidgetItem *item)
{
    return {item->text(0), item->text(1), item->text(2), item->text(3)};
}

TEST(StatusList, ColumnsAndLegend)
{
    StatusList list;
    QTreeWidget *lst = list.lstStatus();
    EXPECT_EQ(lst->objectName(), QStringLiteral("lstStatus"));
    const QStringList headings{lst->headerItem()->text(0), lst->headerItem()->text(1), lst->headerItem()->text(2),
                               lst->headerItem()->text(3)};
    EXPECT_EQ(headings, (QStringList{"Arquivo Gerado", "Ocorrência", "Data", "Erros"}));
    EXPECT_EQ((QList<int>{lst->columnWidth(0), lst->columnWidth(1), lst->columnWidth(2), lst->columnWidth(3)}),
              (QList<int>{440, 80, 80, 45}));
    EXPECT_EQ(lst->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(lst->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(lst->editTriggers(), QAbstractItemView::NoEditTriggers);

    QStringList legend;
    int pictures = 0;
    // Labels without a pixmap are the legend texts; labels with one are the pictures. There must
    // be five of each.
    for (const QLabel *label : list.findChildren<QLabel *>()) {
        if (label->pixmap().isNull())
            legend << label->text();
        else
            ++pictures;
    }
    EXPECT_EQ(legend, (QStringList{"Gerado com Sucesso", "Sendo Preenchido", "Nenhuma Informação Encontrada",
                                   "Dados incorretos no arquivo", "Gerado com inconsistências"}));
    EXPECT_EQ(pictures, 5);
}

TEST(StatusList, EntryProtocol)
{
    StatusList list;
    QTreeWidget *lst = list.lstStatus();

    // A name with `BeingFilled` appends a row, makes it current, leaves its columns empty, stores
    // state 2 and sets a picture.
    list.ESCREVE_ESTATUS(QStringLiteral("Receita - Bimestral"), EntryState::BeingFilled, 0, 0);
    ASSERT_EQ(lst->topLevelItemCount(), 1);
    QTreeWidgetItem *first = lst->topLevelItem(0);
    EXPECT_EQ(list.ilst(), first);
    EXPECT_EQ(columns(first), (QStringList{"Receita - Bimestral", "", "", ""}));
    EXPECT_EQ(stateOf(first), 2);
    EXPECT_FALSE(first->icon(0).isNull());

    // A completed entry gets its line count, today's date and its error count.
    list.ESCREVE_ESTATUS(QString(), EntryState::Generated, 37, 0);
    // The date column uses the dd/MM/yyyy form of the current day.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(columns(first), (QStringList{"Receita - Bimestral", "37", today, "0"}));
    EXPECT_EQ(stateOf(first), 1);

    // Nothing found: only the picture changes, the columns stay empty.
    list.ESCREVE_ESTATUS(QStringLiteral("Despesa"), EntryState::BeingFilled, 0, 0);
    QTreeWidgetItem *second = lst->topLevelItem(1);
    EXPECT_EQ(list.ilst(), second);
    // For `NothingFound` the name and both counts given are ignored; only the state (3) changes,
    // and the earlier row keeps its state 1.
    list.ESCREVE_ESTATUS(QStringLiteral("ignorado"), EntryState::NothingFound, 12, 4);
    EXPECT_EQ(columns(second), (QStringList{"Despesa", "", "", ""}));
    EXPECT_EQ(stateOf(second), 3);
    EXPECT_EQ(stateOf(first), 1);

    // The state is the number given.
    list.ESCREVE_ESTATUS(QString(), EntryState::WrongData, 5, 2);
    // `WrongData` fills the columns just as `Generated` does, with state 4.
    EXPECT_EQ(columns(second), (QStringList{"Despesa", "5", today, "2"}));
    EXPECT_EQ(stateOf(second), 4);

    // `clear` also drops the current row, so a later completion call has no row to fill.
    list.clear();
    EXPECT_EQ(lst->topLevelItemCount(), 0);
    EXPECT_EQ(list.ilst(), nullptr);
}

// A file written with findings does not look like a clean one, and entries
// whose files a stopped run never wrote say so.
TEST(StatusList, FindingsWarnAndUnwrittenFilesAreMarked)
{
    StatusList list;
    QTreeWidget *lst = list.lstStatus();
    // Icons are compared as 16-pixel images, so the tests compare pictures by their pixels.
    const auto picture = [](const QTreeWidgetItem *item) { return item->icon(0).pixmap(16).toImage(); };
    const QImage green = status_pictures::picture(status_pictures::Gerado, 16).toImage();
    const QImage warning = status_pictures::picture(status_pictures::ComInconsistencias, 16).toImage();
    // Guards the later checks: if the two pictures were equal, they could not tell a clean file
    // from one with findings.
    ASSERT_NE(green, warning);

    list.ESCREVE_ESTATUS(QStringLiteral("Receita - Bimestral"), EntryState::BeingFilled, 0, 0);
    list.ESCREVE_ESTATUS(QString(), EntryState::Generated, 37, 0);
    list.ESCREVE_ESTATUS(QStringLiteral("Despesas - Bimestral"), EntryState::BeingFilled, 0, 0);
    // Three errors on a generated file switch the picture to the warning one. The stored state
    // stays 1, as checked below.
    list.ESCREVE_ESTATUS(QString(), EntryState::Generated, 12, 3);
    list.ESCREVE_ESTATUS(QStringLiteral("Por SubFunção"), EntryState::BeingFilled, 0, 0);
    list.ESCREVE_ESTATUS(QString(), EntryState::WrongData, 4, 1);
    EXPECT_EQ(picture(lst->topLevelItem(0)), green);
    EXPECT_EQ(picture(lst->topLevelItem(1)), warning);
    EXPECT_EQ(columns(lst->topLevelItem(1)).mid(1, 1), QStringList(QStringLiteral("12")));
    EXPECT_EQ(lst->topLevelItem(1)->text(3), QStringLiteral("3"));
    EXPECT_EQ(stateOf(lst->topLevelItem(1)), 1);

    // Rows in state 1, with or without findings, get the " (não gravado)" suffix, the `NaoGravado`
    // state and its picture. The `WrongData` row is left as it was.
    list.markNotWritten();
    EXPECT_EQ(lst->topLevelItem(0)->text(0), QStringLiteral("Receita - Bimestral (não gravado)"));
    EXPECT_EQ(stateOf(lst->topLevelItem(0)), status_pictures::NaoGravado);
    EXPECT_EQ(stateOf(lst->topLevelItem(1)), status_pictures::NaoGravado);
    EXPECT_EQ(picture(lst->topLevelItem(1)), status_pictures::picture(status_pictures::NaoGravado, 16).toImage());
    // The file that could not be written keeps its own state.
    EXPECT_EQ(lst->topLevelItem(2)->text(0), QStringLiteral("Por SubFunção"));
    EXPECT_EQ(stateOf(lst->topLevelItem(2)), 4);
}

TEST(ErrorLog, ProblemAndSolutionBlocks)
{
    QPlainTextEdit memo;
    // "P" opens a problem block and "S" a solution block. The text sent with "X" appears nowhere
    // in the log.
    ESCREVE_ERRO(&memo, QStringLiteral("Conta 1112 sem código SIOPS"), QStringLiteral("P"));
    ESCREVE_ERRO(&memo, QStringLiteral("Relacione a conta"), QStringLiteral("S"));
    ESCREVE_ERRO(&memo, QStringLiteral("não aparece"), QStringLiteral("X"));

    const QStringList lines = memo.toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(lines, (QStringList{
                         "====================== PROBLEMA ===================================",
                         "Conta 1112 sem código SIOPS",
                         "SOLUCAO: ----------------------------------------------------------",
                         "Relacione a conta",
                         "-------------------------------------------------------------------",
                         "",
                     }));
    // The heading and both rule lines all have the same width of 67 characters.
    for (int i : {0, 2, 4})
        EXPECT_EQ(lines[i].size(), 67) << i;
}

} // namespace
