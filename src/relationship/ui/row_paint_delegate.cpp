/*
 * Changes only the style option before painting. A selected or focused cell takes its model's
 * CurrentBackgroundRole colour and CurrentBoldRole weight. The selection, focus and hover states
 * are then cleared and text is forced black, so the style adds no highlight of its own. The style
 * sheet gives the grid and its headers their colours.
 */
#include "row_paint_delegate.h"

#include <QPalette>

void RowPaintDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
        const QVariant colour = index.data(CurrentBackgroundRole);
        // An invalid colour keeps the model's ordinary background. A missing bold role reads as
        // false, giving normal weight.
        if (colour.isValid())
            option->backgroundBrush = colour.value<QColor>();
        option->font.setBold(index.data(CurrentBoldRole).toBool());
    }
    // The colours above replace the style's own selection and focus marks.
    option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        option->palette.setColor(group, QPalette::Text, Qt::black);
        option->palette.setColor(group, QPalette::HighlightedText, Qt::black);
    }
}

QString relationshipGridStyleSheet()
{
    return QStringLiteral(
        "QTableView { background: #f9f9f7; gridline-color: #c8c8bc; }"
        "QHeaderView::section { color: white; font-weight: bold; border: none;"
        " border-right: 1px solid #6aa; border-bottom: 1px solid #055;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2a8f8f, stop:1 #005f5f);"
        " padding: 2px 4px; }"
        "QTableCornerButton::section { background: #005f5f; border: none; }");
}
