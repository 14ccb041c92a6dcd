#pragma once

#include <QStyledItemDelegate>

// Paints cells with the colours their model gives, black text, and the
// current row (the selected or focused one) in the colours the model gives
// for it under CurrentBackgroundRole / CurrentBoldRole instead of the
// style's own selection marks.
class RowPaintDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum Role {
        CurrentBackgroundRole = Qt::UserRole + 1,   // QColor of the cell on the current row
        CurrentBoldRole,                            // bool: bold on the current row
    };

    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// The style of the editor's and the list's grids: bold white titles on teal.
QString relationshipGridStyleSheet();
