/*
 * Paints the entity grid's rows with fixed colours, chosen by row parity or by the row being
 * selected or focused.
 */
#include "entity_grid_delegate.h"

#include <QPalette>

void EntityGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const bool current = option->state & (QStyle::State_Selected | QStyle::State_HasFocus);
    // One-based: the first row, index 0, is record 1 and takes OddRow.
    const int recordNumber = index.row() + 1;
    option->backgroundBrush = QColor::fromRgb(current ? Current : (recordNumber % 2 == 1 ? OddRow : EvenRow));
    // The colours above replace the style's own selection and focus marks.
    option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    // Black text in every colour group keeps rows readable on the light colours, whatever state
    // the view is in.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        option->palette.setColor(group, QPalette::Text, Qt::black);
        option->palette.setColor(group, QPalette::HighlightedText, Qt::black);
    }
}
