/*
 * Feeds the lookup list's grid from a catalogue MemTable. It shows two columns, Codigo and
 * Descricao, and colours each row by whether it is a heading. RowPaintDelegate reads the two
 * custom roles for the current row.
 */
#include "catalogue_grid_model.h"

#include "row_paint_delegate.h"
#include "relationship/catalogue.h"

#include <QColor>

// Any CHAVE value other than empty or "N" marks a line that is not a heading.
bool CatalogueGridModel::isHeading(int row) const
{
    const QString chave = table()->value(row, SiopsCatalogue::Chave).toString();
    return chave.isEmpty() || chave == QLatin1String("N");
}

int CatalogueGridModel::columnCount(const QModelIndex &parent) const
{
    // The model is flat, so a valid parent has no children. With no table set it reports zero
    // columns, so the view draws nothing.
    return parent.isValid() || !table() ? 0 : 2;
}

QVariant CatalogueGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !table())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return table()->value(row, index.column() == 0 ? SiopsCatalogue::Codigo : SiopsCatalogue::Descricao);
    case Qt::BackgroundRole:
        if (isHeading(row))
            return QColor::fromRgb(Heading);
        // (row + 1) % 2 == 1 holds for rows 0, 2, 4 (records 1, 3, 5), which get OddRow. Row 1
        // gets EvenRow.
        return QColor::fromRgb((row + 1) % 2 == 1 ? OddRow : EvenRow);
    case RowPaintDelegate::CurrentBackgroundRole:
        return QColor::fromRgb(CurrentRow);
    case RowPaintDelegate::CurrentBoldRole:
        // True on a heading, so the delegate bolds the current row only there.
        return isHeading(row);
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    default:
        return {};
    }
}

QVariant CatalogueGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section == 0 ? QStringLiteral("Código") : QStringLiteral("Descrição");
    return MemTableModel::headerData(section, orientation, role);
}
