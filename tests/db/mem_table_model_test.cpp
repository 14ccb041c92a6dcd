/*
 * Tests MemTableModel as a Qt item model over a MemTable. The model shows the table's current
 * sorted and filtered rows under the field names as headers. It reports changes through
 * dataChanged or modelReset, and it sends edits through the table so that the table's type
 * conversion and change log apply.
 */
#include "db/mem_table_model.h"
#include "errors/app_error.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Rows are inserted as 2, 1, 3 so that a sort visibly changes their order. The merged log means no
// change is pending at the start.
MemTable sample()
{
    MemTable t({{QStringLiteral("CODIGO"), FieldType::String, 30}, {QStringLiteral("VALOR"), FieldType::Float, 0}});
    t.appendRow({QStringLiteral("2"), 2.0});
    t.appendRow({QStringLiteral("1"), 1.0});
    t.appendRow({QStringLiteral("3"), 3.0});
    t.mergeChangeLog();
    return t;
}

} // namespace

TEST(MemTableModel, ShowsRowsInTableOrderWithFieldTitles)
{
    MemTable t = sample();
    t.setSortFields({QStringLiteral("CODIGO")});
    MemTableModel m(&t);
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.columnCount(), 2);
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("VALOR"));
    // After sorting by CODIGO the first row shows "1", so the model reads the table's sorted view
    // and not the insertion order.
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), QStringLiteral("1"));
    EXPECT_FALSE(m.data(m.index(0, 0), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(m.flags(m.index(0, 0)).testFlag(Qt::ItemIsEditable));

    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    t.setFilter([](const MemTable::Row &r) { return r[1].toDouble() > 1.5; });
    // A new filter only takes effect in the model after reload, which emits a single reset. Rows
    // with VALOR above 1.5 leave two.
    m.reload();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(m.rowCount(), 2);
}

TEST(MemTableModel, SetDataGoesThroughTheTable)
{
    MemTable t = sample();
    MemTableModel m(&t);
    m.setEditable(true);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);

    // The table converts the text "9.5" to the Float column's 9.5, and dataChanged names only that
    // one cell.
    EXPECT_TRUE(m.setData(m.index(1, 1), QStringLiteral("9.5")));
    EXPECT_EQ(t.value(1, 1).toDouble(), 9.5);
    EXPECT_TRUE(t.hasPendingChanges());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>(), m.index(1, 1));
    // Text that does not convert throws the table's ConversionError out of setData.
    EXPECT_THROW(m.setData(m.index(1, 1), QStringLiteral("abc")), ConversionError);

    // An edit that moves the row in the sort order resets the model.
    t.setSortFields({QStringLiteral("CODIGO")});
    m.reload();
    reset.clear();
    // With the order 1, 2, 3, renaming row 0 to "9" moves it to the end. The model therefore
    // resets instead of signalling one cell, and the edited row then sits at index 2.
    EXPECT_TRUE(m.setData(m.index(0, 0), QStringLiteral("9")));
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(m.data(m.index(2, 0)).toString(), QStringLiteral("9"));
}
