#pragma once

#include "db/mem_table.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>

// Called after each catalogue row of a merge with the number of rows walked.
using MergeProgress = std::function<void(int walked)>;

// Text of a column -> first row (in the table's current row order) holding
// it; unset values are left out. Built once per statement result so a merge
// looks a code up instead of scanning the result for every catalogue row.
QHash<QString, int> firstRowByText(const MemTable &table, int field);

// The same over all records (record indexes, insertion order), whatever the
// table's sort order or filter.
QHash<QString, int> firstRecordByText(const MemTable &table, int field);

// A value rounded to two decimals with Arredonda; unset stays unset.
QVariant rounded2(const QVariant &value);

// The catalogue columns a merge reads, looked up once.
struct CatalogueColumns {
    explicit CatalogueColumns(const MemTable &catalogue);
    int tipo, codigo, chave, tag;
};
