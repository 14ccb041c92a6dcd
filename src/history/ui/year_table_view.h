#pragma once

#include "history/year_table.h"

#include <QTreeWidget>

// The year's table of the history window (lstExercicio): one row per bimester
// and one for the annual run, a damaged last run in red with what is wrong.
class YearTableView : public QTreeWidget {
    Q_OBJECT
public:
    explicit YearTableView(QWidget *parent = nullptr);

    void showTable(const YearTable &table, const QDate &today);
    // The id of the last run of a row; empty when the period was never generated.
    QString lastRunOfRow(int row) const;

private:
    QStringList m_lastRuns;
};
