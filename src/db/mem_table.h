#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

// Type of a column of an in-memory table.
enum class FieldType { String, Integer, Float, Date, DateTime };

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int width = 0;   // characters, for String columns
};

// Change-log state of a record since the last merge.
enum class RowState { Unmodified, Inserted, Modified };

// A small in-memory table: typed columns, records, an optional sort order, a
// filter predicate and a change log. Unset values are invalid QVariants.
//
// "Rows" are the records the filter keeps, in sort order; "records" are all
// records in insertion order. Row indexes are what callers normally use; they
// stay valid until the data, the sort order or the filter changes.
class MemTable {
public:
    using Row = QVector<QVariant>;
    using Predicate = std::function<bool(const Row &)>;

    MemTable() = default;
    explicit MemTable(const QVector<FieldDef> &fields) { define(fields); }

    // Replaces the column list; drops every record, the sort order and the filter.
    void define(const QVector<FieldDef> &fields);
    const QVector<FieldDef> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    // Column index by name, compared without regard to case; -1 when absent.
    int fieldIndex(const QString &name) const;
    // As fieldIndex, but throws DatasetError "Field 'NAME' not found".
    int requireField(const QString &name) const;

    int rowCount() const;
    bool isEmpty() const { return rowCount() == 0; }
    QVariant value(int row, int field) const;
    QVariant value(int row, const QString &name) const { return value(row, requireField(name)); }
    QString text(int row, const QString &name) const { return value(row, name).toString(); }
    // Stores a value converted to the column's type (throws ConversionError
    // when a text does not convert); logs the original value.
    void setValue(int row, int field, const QVariant &value) { setRecordValue(recordOfRow(row), field, value); }
    void setValue(int row, const QString &name, const QVariant &v) { setValue(row, requireField(name), v); }
    // Appends a record (values in column order, missing ones unset) and returns
    // its record index.
    int appendRow(const Row &values = {});
    // Drops every record and the change log; keeps columns, order and filter.
    void clearRows();

    int recordCount() const { return int(m_records.size()); }
    const Row &record(int index) const { return m_records[index]; }
    QVariant recordValue(int record, int field) const { return m_records[record].at(field); }
    void setRecordValue(int record, int field, const QVariant &value);
    int recordOfRow(int row) const;
    // Row that shows the record; -1 when the filter hides it.
    int rowOfRecord(int record) const;

    // Ascending order by the named columns (text compared code unit by code
    // unit, numbers and dates by value, unset values first). Stable.
    void setSortFields(const QStringList &names);
    void clearSort();
    bool isSorted() const { return !m_sortFields.isEmpty(); }
    void setFilter(Predicate keep);
    void clearFilter();
    bool isFiltered() const { return bool(m_filter); }

    // Change log.
    struct Change {
        int record;
        RowState state;
        Row original;   // values at the last merge (empty for inserted records)
    };
    bool hasPendingChanges() const;
    QVector<Change> pendingChanges() const;
    RowState rowState(int record) const { return m_states[record]; }
    void mergeChangeLog();   // current values become the originals
    void cancelChanges();    // back to the originals; inserted records go

private:
    QVariant coerce(int field, const QVariant &v) const;
    void invalidateView() { m_viewValid = false; }
    void ensureView() const;

    QVector<FieldDef> m_fields;
    QVector<Row> m_records;
    QVector<RowState> m_states;
    QVector<Row> m_originals;   // per record; empty Row when unmodified or inserted
    QVector<int> m_sortFields;
    Predicate m_filter;
    mutable QVector<int> m_view;
    mutable bool m_viewValid = false;
};
