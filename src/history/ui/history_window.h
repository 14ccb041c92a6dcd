#pragma once

#include "history/run_history.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class YearTableView;

// "Histórico" of the generation windows: the installation's past runs,
// newest first (date, user, kind, bimester or year, entity, findings, files),
// a refused or failed run with its reason and an entry whose copies cannot be
// trusted with what is wrong, never hidden. "Abrir a Pasta" opens the chosen
// run's copies; "Comparar com a Anterior" shows what changed since the run
// of the same kind and period before it, in the report preview. Above the
// list, the exercise's table (YearTableView): choosing a period selects its
// last run in the list.
class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    // exercise: the year of the table above the list.
    HistoryWindow(const QString &folderD, int exercise, QWidget *parent = nullptr);

    // How a folder is opened: the system's file manager; tests record it.
    using FolderOpener = std::function<bool(const QString &folder)>;
    void setFolderOpener(FolderOpener opener) { m_openFolder = std::move(opener); }

    // The entry of a row of lstHistorico.
    const HistoryEntry &entryOfRow(int row) const { return m_entries.at(row); }

    YearTableView *lstExercicio;
    QLabel *lblPrazos;      // the deadline keys that could not be read
    QTreeWidget *lstHistorico;
    QPushButton *btnAbrirPasta;
    QPushButton *btnComparar;
    QPushButton *btnFechar;

private:
    void reload();
    const HistoryEntry *chosen() const;
    void openFolderClick();
    void compareClick();
    void selectLastRunOfPeriod();

    QString m_folderD;
    int m_exercise;
    RunHistory m_history;
    QList<HistoryEntry> m_entries;
    FolderOpener m_openFolder;
};
