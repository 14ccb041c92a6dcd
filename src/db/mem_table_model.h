#pragma once

#include "mem_table.h"

#include <QAbstractTableModel>

// Qt table model over a MemTable the caller owns: one column per field
// (header title = field name), one row per row of the table (filter and sort
// order applied). Call reload() after changing the table behind the model's
// back (new data, sort order, filter).
class MemTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MemTableModel(MemTable *table, QObject *parent = nullptr);

    MemTable *table() const { return m_table; }
    // Points the model at another table (or nullptr) and resets it.
    void setTable(MemTable *table);
    void reload();
    // Around a change of the table's rows made behind the model's back.
    void beginReload() { beginResetModel(); }
    void endReload() { endResetModel(); }
    // Cells are read-only unless the model is made editable.
    void setEditable(bool editable) { m_editable = editable; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Stores through MemTable::setValue (so the change log sees it). A text
    // that does not convert throws ConversionError for the application's
    // handler. When the edit moves or hides the row (sort order, filter) the
    // model is reset; otherwise dataChanged is emitted for the cell.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    MemTable *m_table;
    bool m_editable = false;
};
