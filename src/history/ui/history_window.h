#pragma once

#include "history/run_history.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QTreeWidget;

// "Histórico" of the generation windows: the installation's past runs,
// newest first (date, user, kind, bimester or year, entity, findings, files),
// a refused or failed run with its reason and an entry whose copies cannot be
// trusted with what is wrong, never hidden. "Abrir a Pasta" opens the chosen
// run's copies; "Comparar com a Anterior" shows what changed since the run
// of the same kind and period before it, in the report preview.
class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    explicit HistoryWindow(const QString &folderD, QWidget *parent = nullptr);

    // How a folder is opened: the system's file manager; tests record it.
    using FolderOpener = std::function<bool(const QString &folder)>;
    void setFolderOpener(FolderOpener opener) { m_openFolder = std::move(opener); }

    // The entry of a row of lstHistorico.
    const HistoryEntry &entryOfRow(int row) const { return m_entries.at(row); }

    QTreeWidget *lstHistorico;
    QPushButton *btnAbrirPasta;
    QPushButton *btnComparar;
    QPushButton *btnFechar;

private:
    void reload();
    const HistoryEntry *chosen() const;
    void openFolderClick();
    void compareClick();

    RunHistory m_history;
    QList<HistoryEntry> m_entries;
    FolderOpener m_openFolder;
};
