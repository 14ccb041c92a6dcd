/*
 * Keeps typed records in three parallel vectors indexed by record: the values, each record's
 * change state, and its values as of the last merge. Callers see rows through a cached view, a
 * list of record indexes that the filter keeps, stably sorted by the sort fields. Every change
 * that could alter that view calls invalidateView, and ensureView rebuilds it lazily on the next
 * row access. Values pass through coerce on the way in, so each column holds its type's QVariant
 * or an unset value.
 */
#include "mem_table.h"

#include "errors/app_error.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <vector>

void MemTable::define(const QVector<FieldDef> &fields)
{
    m_fields = fields;
    m_records.clear();
    m_states.clear();
    m_originals.clear();
    m_sortFields.clear();
    m_filter = nullptr;
    invalidateView();
}

// Linear scan; with two fields whose names differ only in case, the first one wins.
int MemTable::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int MemTable::requireField(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DatasetError(QStringLiteral("Field '%1' not found").arg(name));
    return i;
}

int MemTable::rowCount() const
{
    ensureView();
    return int(m_view.size());
}

int MemTable::recordOfRow(int row) const
{
    ensureView();
    return m_view.at(row);
}

// Linear search of the view, so it costs one pass over the visible rows.
int MemTable::rowOfRecord(int record) const
{
    ensureView();
    const auto it = std::find(m_view.cbegin(), m_view.cend(), record);
    return it == m_view.cend() ? -1 : int(it - m_view.cbegin());
}

QVariant MemTable::value(int row, int field) const
{
    return m_records[recordOfRow(row)].at(field);
}

QVariant MemTable::coerce(int field, const QVariant &v) const
{
    // Null values of any type are stored unset, so later equality checks need not tell an invalid
    // value from a typed null.
    if (!v.isValid() || v.isNull())
        return {};
    const FieldType type = m_fields[field].type;
    bool ok = true;
    switch (type) {
    case FieldType::String:
        return v.toString();
    case FieldType::Integer: {
        // A double truncates toward zero (2.9 gives 2, -2.9 gives -2); everything else goes
        // through its text, so " 42 " gives 42.
        if (v.typeId() == QMetaType::Double) {
            const double d = v.toDouble();
            return qlonglong(d);
        }
        const qlonglong n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
        return n;
    }
    case FieldType::Float: {
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            return v.toDouble();
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
        return d;
    }
    case FieldType::Date: {
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().date();
        const QDate d = v.toDate();
        if (!d.isValid())
            throw ConversionError(QStringLiteral("'%1' is not a valid date").arg(v.toString()));
        return d;
    }
    case FieldType::DateTime: {
        // A bare date widens to midnight of that day.
        if (v.typeId() == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        const QDateTime d = v.toDateTime();
        if (!d.isValid())
            throw ConversionError(QStringLiteral("'%1' is not a valid date and time").arg(v.toString()));
        return d;
    }
    }
    return v;
}

void MemTable::setRecordValue(int rec, int field, const QVariant &v)
{
    QVariant stored = coerce(field, v);
    Row &r = m_records[rec];
    // The validity check keeps an unset value and a set one from counting as equal, so clearing a
    // cell still logs a change.
    if (r[field] == stored && r[field].isValid() == stored.isValid())
        return;
    // Originals are saved only on the first edit since the merge, so they stay the merged values;
    // an Inserted record stays Inserted and keeps no original.
    if (m_states[rec] == RowState::Unmodified) {
        m_states[rec] = RowState::Modified;
        m_originals[rec] = r;
    }
    r[field] = std::move(stored);
    // Edits outside the sort columns with no filter cannot move or hide a row, so the view is
    // kept.
    if (m_filter || m_sortFields.contains(field))
        invalidateView();
}

int MemTable::appendRow(const Row &values)
{
    Row r(m_fields.size());
    // Values beyond the column count are dropped. A failing coerce throws before the push, leaving
    // the table unchanged.
    for (int i = 0; i < values.size() && i < m_fields.size(); ++i)
        r[i] = coerce(i, values[i]);
    m_records.push_back(std::move(r));
    m_states.push_back(RowState::Inserted);
    m_originals.push_back({});
    invalidateView();
    return int(m_records.size()) - 1;
}

void MemTable::clearRows()
{
    m_records.clear();
    m_states.clear();
    m_originals.clear();
    invalidateView();
}

void MemTable::setSortFields(const QStringList &names)
{
    m_sortFields.clear();
    for (const QString &n : names)
        m_sortFields.push_back(requireField(n));
    invalidateView();
}

void MemTable::clearSort()
{
    m_sortFields.clear();
    invalidateView();
}

void MemTable::setFilter(Predicate keep)
{
    m_filter = std::move(keep);
    invalidateView();
}

void MemTable::clearFilter()
{
    m_filter = nullptr;
    invalidateView();
}

namespace {

// One sort column's values in comparable form, read once per record rather
// than once per comparison.
struct SortColumn {
    FieldType type;
    std::vector<bool> set;
    std::vector<QString> text;
    std::vector<double> number;
    std::vector<qint64> whole;   // integers, dates (Julian day), date-times (ms)

    // Only the vector for the column's kind is sized; integers, dates and date-times share the
    // whole-number vector. The vectors are indexed by record, not by view row.
    SortColumn(FieldType t, const QVector<MemTable::Row> &records, int field) : type(t)
    {
        const size_t n = size_t(records.size());
        set.resize(n);
        if (type == FieldType::String)
            text.resize(n);
        else if (type == FieldType::Float)
            number.resize(n);
        else
            whole.resize(n);
        for (size_t r = 0; r < n; ++r) {
            const QVariant &v = records[qsizetype(r)].at(field);
            set[r] = v.isValid();
            if (!set[r])
                continue;
            switch (type) {
            case FieldType::String: text[r] = v.toString(); break;
            case FieldType::Float: number[r] = v.toDouble(); break;
            case FieldType::Integer: whole[r] = v.toLongLong(); break;
            case FieldType::Date: whole[r] = v.toDate().toJulianDay(); break;
            case FieldType::DateTime: whole[r] = v.toDateTime().toMSecsSinceEpoch(); break;
            }
        }
    }

    // Unset first; then by value within the column's type.
    int compare(int a, int b) const
    {
        // Unset sorts before set: with a unset and b set, 0 - 1 gives -1; two unset values give 0.
        if (!set[a] || !set[b])
            return int(set[a]) - int(set[b]);
        switch (type) {
        case FieldType::String: return QString::compare(text[a], text[b], Qt::CaseSensitive);
        case FieldType::Float: return number[a] < number[b] ? -1 : (number[b] < number[a] ? 1 : 0);
        default: return whole[a] < whole[b] ? -1 : (whole[b] < whole[a] ? 1 : 0);
        }
    }
};

} // namespace

void MemTable::ensureView() const
{
    if (m_viewValid)
        return;
    m_view.clear();
    m_view.reserve(m_records.size());
    // Filtering runs in record order; the stable sort below then keeps insertion order among
    // records with equal keys.
    for (int i = 0; i < m_records.size(); ++i)
        if (!m_filter || m_filter(m_records[i]))
            m_view.push_back(i);
    if (!m_sortFields.isEmpty()) {
        std::vector<SortColumn> keys;
        keys.reserve(m_sortFields.size());
        for (int f : m_sortFields)
            keys.emplace_back(m_fields[f].type, m_records, f);
        std::stable_sort(m_view.begin(), m_view.end(), [&keys](int x, int y) {
            for (const SortColumn &k : keys) {
                const int c = k.compare(x, y);
                if (c != 0)
                    return c < 0;
            }
            // Equal on every key reports false, as a strict ordering needs.
            return false;
        });
    }
    m_viewValid = true;
}

bool MemTable::hasPendingChanges() const
{
    return std::any_of(m_states.cbegin(), m_states.cend(), [](RowState s) { return s != RowState::Unmodified; });
}

QVector<MemTable::Change> MemTable::pendingChanges() const
{
    QVector<Change> out;
    for (int i = 0; i < m_records.size(); ++i)
        if (m_states[i] != RowState::Unmodified)
            out.push_back({i, m_states[i], m_originals[i]});
    return out;
}

void MemTable::mergeChangeLog()
{
    // Inserted and modified records both become Unmodified and lose their originals.
    std::fill(m_states.begin(), m_states.end(), RowState::Unmodified);
    for (Row &o : m_originals)
        o.clear();
}

void MemTable::cancelChanges()
{
    // Walks backwards so that removeAt shifts only records already visited. With records 0
    // (Modified), 1 (Inserted) and 2 (Inserted), 2 and then 1 are removed, and 0 gets its original
    // back.
    for (int i = int(m_records.size()) - 1; i >= 0; --i) {
        if (m_states[i] == RowState::Inserted) {
            m_records.removeAt(i);
            m_states.removeAt(i);
            m_originals.removeAt(i);
        } else if (m_states[i] == RowState::Modified) {
            m_records[i] = m_originals[i];
            m_states[i] = RowState::Unmodified;
            m_originals[i].clear();
        }
    }
    invalidateView();
}
