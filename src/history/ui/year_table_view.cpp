/*
 * A QTreeWidget that shows a YearTable: one row per PeriodSituation, with the period, the deadline
 * text and, when the period has a last run, that run's details. showTable rebuilds all rows and
 * keeps m_lastRuns in step with them, so lastRunOfRow can map a row back to an entry id for the
 * history window.
 */
#include "year_table_view.h"

#include <QColor>
#include <QHeaderView>

namespace {

// Columns is the count of columns, 8, used to colour every column of a damaged row.
enum Column { Period, When, User, Entity, Findings, Generations, Change, Deadline, Columns };

} // namespace

YearTableView::YearTableView(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("lstExercicio"));
    setRootIsDecorated(false);
    setAlternatingRowColors(true);
    setHeaderLabels({QStringLiteral("Período"), QStringLiteral("Última geração"), QStringLiteral("Usuário"),
                     QStringLiteral("Entidade"), QStringLiteral("Inconsistências"), QStringLiteral("Gerações"),
                     QStringLiteral("Alterações"), QStringLiteral("Prazo")});
    header()->setStretchLastSection(true);
    // Seven widths, for the columns before Deadline; Deadline is the last section and stretches.
    const int widths[] = {80, 215, 70, 80, 95, 65, 140};
    for (int c = 0; c < Deadline; ++c)
        setColumnWidth(c, widths[c]);
}

void YearTableView::showTable(const YearTable &table, const QDate &today)
{
    clear();
    m_lastRuns.clear();
    for (const PeriodSituation &row : table.rows) {
        auto *item = new QTreeWidgetItem(this);
        item->setText(Period, row.label);
        item->setText(Deadline, deadlineColumn(row, today));
        // Whole in the hint where a scaled screen cuts the column.
        item->setToolTip(Deadline, item->text(Deadline));
        // The deadline turns red only when it is valid, has passed, and the period has no run.
        if (row.deadline.isValid() && today > row.deadline && !row.last)
            item->setForeground(Deadline, QColor(0xb0, 0x00, 0x00));
        // An id, empty where there is no run, is appended for every row, so m_lastRuns indexes
        // match the row indexes.
        m_lastRuns << (row.last ? row.last->id : QString());
        if (!row.last)
            continue;
        const HistoryEntry &e = *row.last;
        // Minutes are enough here; the list below has the seconds.
        const QString when = e.when.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        item->setText(When, when);
        item->setText(User, e.author.user);
        item->setText(Entity, e.run.entity.isEmpty() ? QStringLiteral("consolidado") : e.run.entity);
        item->setText(Findings, QString::number(e.findings));
        item->setText(Generations, QString::number(row.generations));
        item->setText(Change, row.change);
        item->setToolTip(Change, row.change);
        if (e.damaged()) {
            item->setText(When, when + QStringLiteral(" - COM PROBLEMAS"));
            // The damage hint replaces every column's hint, including the deadline and change
            // hints set above.
            for (int c = 0; c < Columns; ++c) {
                item->setForeground(c, QColor(0xb0, 0x00, 0x00));
                item->setToolTip(c, QStringLiteral("Com problemas: ") + e.damage());
            }
        }
    }
    // Every row in sight, no scrolling: the list of runs below takes the rest.
    setFixedHeight(sizeHintForRow(0) * topLevelItemCount() + header()->sizeHint().height() + 2 * frameWidth() + 2);
}

// QStringList::value gives an empty id for any row out of range, including -1 when nothing is
// current.
QString YearTableView::lastRunOfRow(int row) const { return m_lastRuns.value(row); }
