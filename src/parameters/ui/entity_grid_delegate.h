#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// Row colours of the entity search grid: black text on light grey-beige
// (odd rows, counting from 1) or a lighter tone (even rows); the selected or
// focused row in light orange.
class EntityGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr QRgb OddRow = 0xffefefe6;
    static constexpr QRgb EvenRow = 0xfff7f7ef;
    static constexpr QRgb Current = 0xfff7de9c;

    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
