/*
 * Tests MemTable, an in-memory store of typed rows. Records keep their insertion order, while sort
 * fields and a filter build the view that rowCount, value and text read. Edits recompute that view
 * at once. Edits and appends stay in a change log until mergeChangeLog accepts them or
 * cancelChanges reverts them. Values are converted to the column type on entry, and bad text
 * raises ConversionError while leaving the old value in place.
 */
#include "db/mem_table.h"
#include "errors/app_error.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// SEQ equals the insertion position, 1 to 7, so seqs shows the view order directly. Merging the
// log leaves nothing pending.
MemTable codes()
{
    MemTable t({{QStringLiteral("CODIGO"), FieldType::String, 30},
                {QStringLiteral("SEQ"), FieldType::Integer, 0},
                {QStringLiteral("VALOR"), FieldType::Float, 0}});
    t.appendRow({QStringLiteral("b"), 1, 1.5});
    t.appendRow({QStringLiteral("B"), 2, 2.5});
    // This row's VALOR is left unset, which lets the VALOR sort show where unset values go.
    t.appendRow({QStringLiteral("a"), 3, {}});
    t.appendRow({QStringLiteral("B"), 4, 4.0});
    t.appendRow({QStringLiteral("\u00C1"), 5, -1.0});   // Á sorts after every ASCII letter
    t.appendRow({QStringLiteral("10"), 6, 0.1});
    t.appendRow({QStringLiteral("9"), 7, 0.0});
    t.mergeChangeLog();
    return t;
}

// Reads SEQ through the visible rows, so the list follows the current sort and filter.
QList<qlonglong> seqs(const MemTable &t)
{
    QList<qlonglong> out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << t.value(r, QStringLiteral("SEQ")).toLongLong();
    return out;
}

} // namespace

TEST(MemTable, SortIsStableAndOrdinalOnText)
{
    MemTable t = codes();
    // Lower-case "codigo" still finds the CODIGO field.
    t.setSortFields({QStringLiteral("codigo")});
    // "10" < "9" as text; upper case before lower case; equal keys keep insertion order.
    EXPECT_EQ(seqs(t), (QList<qlonglong>{6, 7, 2, 4, 3, 1, 5}));
    t.setSortFields({QStringLiteral("VALOR")});   // unset first, then by number
    // Traced: unset (3), -1.0 (5), 0.0 (7), 0.1 (6), 1.5 (1), 2.5 (2), 4.0 (4).
    EXPECT_EQ(seqs(t), (QList<qlonglong>{3, 5, 7, 6, 1, 2, 4}));
    t.clearSort();
    EXPECT_EQ(seqs(t), (QList<qlonglong>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(MemTable, FilterKeepsMatchingRowsAndFollowsEdits)
{
    MemTable t = codes();
    const int codigo = t.requireField(QStringLiteral("CODIGO"));
    t.setFilter([codigo](const MemTable::Row &r) { return r[codigo].toString() == QLatin1String("B"); });
    t.setSortFields({QStringLiteral("SEQ")});
    EXPECT_EQ(seqs(t), (QList<qlonglong>{2, 4}));
    // rowOfRecord maps a record index to its visible row. Record 3 (SEQ 4) is row 1 of the
    // filtered view, and record 0 ("b") is filtered out, giving -1.
    EXPECT_EQ(t.rowOfRecord(3), 1);
    EXPECT_EQ(t.rowOfRecord(0), -1);

    // Row 0 of the view is record 1 (SEQ 2). Its new code fails the filter, so the row drops out
    // at once.
    t.setValue(0, codigo, QStringLiteral("x"));   // edit moves the row out of the filter
    EXPECT_EQ(seqs(t), (QList<qlonglong>{4}));
    t.clearFilter();
    EXPECT_EQ(t.rowCount(), 7);
}

TEST(MemTable, ChangeLogRecordsEditsAndInsertsUntilMergedOrCancelled)
{
    MemTable t = codes();
    EXPECT_FALSE(t.hasPendingChanges());

    t.setValue(1, QStringLiteral("CODIGO"), QStringLiteral("Z"));
    t.setValue(1, QStringLiteral("VALOR"), QStringLiteral("7.25"));
    // Writing a value equal to the current one logs nothing, which leaves two changes.
    t.setValue(2, QStringLiteral("CODIGO"), QStringLiteral("a"));   // same value: no change
    const int added = t.appendRow({QStringLiteral("novo"), 8});

    const auto changes = t.pendingChanges();
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0].record, 1);
    EXPECT_EQ(changes[0].state, RowState::Modified);
    // A Modified entry keeps the whole row as it stood before its first edit, with "B" and 2.5,
    // even though two fields were changed.
    EXPECT_EQ(changes[0].original[0].toString(), QStringLiteral("B"));
    EXPECT_EQ(changes[0].original[2].toDouble(), 2.5);
    EXPECT_EQ(changes[1].record, added);
    EXPECT_EQ(changes[1].state, RowState::Inserted);
    EXPECT_EQ(t.value(1, 2).toDouble(), 7.25);

    t.cancelChanges();
    EXPECT_FALSE(t.hasPendingChanges());
    // Cancelling drops the inserted record, bringing the count back to 7, and restores the edited
    // values.
    EXPECT_EQ(t.recordCount(), 7);
    EXPECT_EQ(t.text(1, QStringLiteral("CODIGO")), QStringLiteral("B"));
    EXPECT_EQ(t.value(1, 2).toDouble(), 2.5);

    t.setValue(1, 0, QStringLiteral("Z"));
    // After the merge there is nothing left to revert, so the later cancel keeps "Z".
    t.mergeChangeLog();
    EXPECT_FALSE(t.hasPendingChanges());
    t.cancelChanges();
    EXPECT_EQ(t.text(1, QStringLiteral("CODIGO")), QStringLiteral("Z"));
}

TEST(MemTable, ValuesAreConvertedToTheColumnType)
{
    MemTable t({{QStringLiteral("N"), FieldType::Integer, 0},
                {QStringLiteral("F"), FieldType::Float, 0},
                {QStringLiteral("D"), FieldType::Date, 0}});
    // Integer text is taken with spaces around it (" 42 " gives 42), and dates are read in
    // year-month-day form.
    t.appendRow({QStringLiteral(" 42 "), QStringLiteral("-0.5"), QStringLiteral("2017-02-28")});
    EXPECT_EQ(t.value(0, 0).toLongLong(), 42);
    EXPECT_EQ(t.value(0, 1).toDouble(), -0.5);
    EXPECT_EQ(t.value(0, 2).toDate(), QDate(2017, 2, 28));

    // A failed conversion throws and leaves the stored value alone, as the check for 42 below
    // confirms.
    EXPECT_THROW(t.setValue(0, 0, QStringLiteral("4x")), ConversionError);
    // For Float, a comma as decimal separator is refused.
    EXPECT_THROW(t.setValue(0, 1, QStringLiteral("1,5")), ConversionError);
    EXPECT_THROW(t.setValue(0, 2, QStringLiteral("31/02/2017")), ConversionError);
    EXPECT_EQ(t.value(0, 0).toLongLong(), 42);

    // An invalid QVariant is stored as an unset value instead of being converted.
    t.setValue(0, 1, QVariant());
    EXPECT_FALSE(t.value(0, 1).isValid());
    EXPECT_THROW(t.requireField(QStringLiteral("X")), DatasetError);
    // The DatasetError text names the field that was asked for.
    try {
        t.requireField(QStringLiteral("TAG"));
    } catch (const DatasetError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Field 'TAG' not found"));
    }
}
