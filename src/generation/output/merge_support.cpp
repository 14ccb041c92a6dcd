/*
 * Maps a column's text to the first row or record that holds it, rounds values to two decimals
 * while keeping unset ones unset, and looks up once the catalogue columns a merge reads.
 */
#include "merge_support.h"

#include "db/shared_ops.h"

QHash<QString, int> firstRowByText(const MemTable &table, int field)
{
    QHash<QString, int> index;
    const int rows = table.rowCount();
    index.reserve(rows);
    // Backwards, so the first row of a repeated text is the one that stays.
    for (int r = rows - 1; r >= 0; --r) {
        const QVariant v = table.value(r, field);
        if (v.isValid() && !v.isNull())
            index[v.toString()] = r;
    }
    return index;
}

QHash<QString, int> firstRecordByText(const MemTable &table, int field)
{
    QHash<QString, int> index;
    const int records = table.recordCount();
    index.reserve(records);
    // Walks backwards like firstRowByText: if records 2 and 5 hold the same text, record 5 is
    // written first and record 2 then overwrites it, so record 2 stays.
    for (int r = records - 1; r >= 0; --r) {
        const QVariant v = table.recordValue(r, field);
        if (v.isValid() && !v.isNull())
            index[v.toString()] = r;
    }
    return index;
}

QVariant rounded2(const QVariant &value)
{
    // An invalid or null value gives back a default QVariant rather than 0.00, so a missing amount
    // can still be told apart from a zero one.
    if (!value.isValid() || value.isNull())
        return {};
    return Arredonda(2, value.toDouble());
}

CatalogueColumns::CatalogueColumns(const MemTable &c)
    : tipo(c.requireField(QStringLiteral("TIPO"))),
      codigo(c.requireField(QStringLiteral("CODIGO"))),
      chave(c.requireField(QStringLiteral("CHAVE"))),
      tag(c.requireField(QStringLiteral("TAG")))
{
}
