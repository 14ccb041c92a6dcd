#pragma once

#include "generation/run/run_user.h"

#include <QPointer>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

// The status list of a generation window (lstStatus) with its legend strip:
// one entry per file of a run, four columns "Arquivo Gerado", "Ocorrência",
// "Data", "Erros", and the state picture in the first column.
class StatusList : public QWidget {
    Q_OBJECT
public:
    // Item data role that holds an entry's state number (1..4, 0 for none).
    static constexpr int StateRole = Qt::UserRole + 1;

    explicit StatusList(QWidget *parent = nullptr);

    QTreeWidget *lstStatus() const { return m_list; }
    // The entry being filled (ilst); null before the first "2" of a run.
    QTreeWidgetItem *ilst() const { return m_current; }

    // CONDICAO "2": appends an entry captioned ARQ in state 2, makes it the
    // current one, scrolls to it, lets window messages run and focuses the
    // list. "3": the current entry's state becomes 3. Any other: the current
    // entry gets QuantasLin, today's date (dd/mm/yyyy) and Erros, and the
    // state CONDICAO (ConversionError when it is not a whole number).
    void ESCREVE_ESTATUS(const QString &ARQ, EntryState CONDICAO, int QuantasLin, int Erros);
    // Removes every entry.
    void clear();
    // The run stopped before its files replaced the earlier run's: every
    // completed entry takes state 5 and says "(não gravado)" after its caption.
    void markNotWritten();

private:
    void setState(QTreeWidgetItem *item, int state);

    QTreeWidget *m_list;
    QTreeWidgetItem *m_current = nullptr;
};
