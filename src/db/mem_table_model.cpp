/*
 * Exposes a MemTable to Qt views as a flat table whose rows are the table's visible rows. Reads
 * come straight from the table on every call, so any change made elsewhere needs reload or the
 * begin/end pair to reset attached views.
 */
#include "mem_table_model.h"

MemTableModel::MemTableModel(MemTable *table, QObject *parent) : QAbstractTableModel(parent), m_table(table) {}

void MemTableModel::setTable(MemTable *table)
{
    beginResetModel();
    m_table = table;
    endResetModel();
}

void MemTableModel::reload()
{
    beginResetModel();
    endResetModel();
}

int MemTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_table ? 0 : m_table->rowCount();
}

int MemTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_table ? 0 : m_table->fieldCount();
}

QVariant MemTableModel::data(const QModelIndex &index, int role) const
{
    if (!m_table || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_table->value(index.row(), index.column());
}

QVariant MemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_table)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_table->fieldCount() ? QVariant(m_table->fields()[section].name) : QVariant();
    return section + 1;
}

Qt::ItemFlags MemTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_editable && index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

bool MemTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_table || !index.isValid() || role != Qt::EditRole || !m_editable)
        return false;
    // The row count and the edited record are taken before the edit; if setValue throws, no signal
    // is sent.
    const int rows = m_table->rowCount();
    const int record = m_table->recordOfRow(index.row());
    m_table->setValue(index.row(), index.column(), value);
    // A filter that now hides the record, or a sort that moves it, changes row indexes, so only a
    // full reset keeps views consistent.
    if (m_table->rowCount() != rows || m_table->rowOfRecord(record) != index.row()) {
        reload();
        return true;
    }
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}
