/*
 * Serves a RelationshipTable's rows to an editor grid through MemTableModel, overriding only the
 * roles that colour, embolden, align and explain cells, plus the horizontal header titles. The
 * code cell's background is chosen by codeIsMarked first, then by the table's proposal flags, and
 * the other cells alternate by row. RowPaintDelegate reads the two current-row roles. The
 * catalogue callbacks are asked on every paint, so codesChanged and codeChanged only need to emit
 * dataChanged to make views ask again.
 */
#include "relationship_grid_model.h"

#include "row_paint_delegate.h"
#include "relationship/catalogue.h"
#include "relationship/relationship_table.h"

#include <QColor>
#include <QFont>

RelationshipGridModel::RelationshipGridModel(RelationshipTable *table, std::function<bool()> catalogueExists,
                                             std::function<const SiopsCatalogue *()> catalogue, QObject *parent)
    : MemTableModel(&table->table(), parent),
      m_relationship(table),
      m_catalogueExists(std::move(catalogueExists)),
      m_catalogue(std::move(catalogue))
{
}

// The order of the checks matters. An empty code is marked even with no catalogue file, and with
// no file nothing else is marked. When the file exists but no catalogue is loaded (null), every
// non-empty code is marked.
bool RelationshipGridModel::codeIsMarked(int row) const
{
    const QString code = m_relationship->code(row);
    if (code.isEmpty())
        return true;
    if (!m_catalogueExists())
        return false;
    const SiopsCatalogue *catalogue = m_catalogue();
    return !catalogue || !catalogue->isValidStoredCode(code);
}

void RelationshipGridModel::codesChanged()
{
    // The guard is needed because an empty table would give index(-1, 0). Only column 0 is
    // announced, as only the code cell's colour depends on the catalogue.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

void RelationshipGridModel::codeChanged(int row)
{
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

QVariant RelationshipGridModel::proposalTip(int row) const
{
    const RelationshipTable::Proposal *proposal = m_relationship->proposal(row);
    if (!proposal)
        return {};
    // With no prefix the tip names the imported file as the source. Otherwise it names the prefix
    // and the row's local code, with a warning first when the proposal is weak.
    if (proposal->prefix.isEmpty())
        return QStringLiteral("Código proposto pelo arquivo importado: confira e salve.");
    const QString found = QStringLiteral("Código proposto pelo prefixo %1 do código %2")
                              .arg(proposal->prefix, m_relationship->localCode(row));
    return proposal->weak ? QStringLiteral("Proposta fraca: código de outro grupo.\n") + found
                                + QStringLiteral(": confira antes de salvar.")
                          : found + QStringLiteral(": confira e salve.");
}

QVariant RelationshipGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const bool codeColumn = index.column() == 0;
    switch (role) {
    case Qt::BackgroundRole:
        if (codeColumn && codeIsMarked(index.row()))
            return QColor::fromRgb(InvalidCode);
        if (codeColumn && m_relationship->isProposal(index.row()))
            return QColor::fromRgb(m_relationship->isWeakProposal(index.row()) ? WeakProposal : Proposal);
        // Row 0 gives (0 + 1) % 2 == 1 and so OddRow: the colours follow the 1-based record
        // number.
        return QColor::fromRgb((index.row() + 1) % 2 == 1 ? OddRow : EvenRow);
    case RowPaintDelegate::CurrentBackgroundRole:
        // On the current row the code cell keeps the colour this method gives for BackgroundRole,
        // so a red or blue code stays visible; every other cell turns CurrentRow.
        return codeColumn ? data(index, Qt::BackgroundRole) : QVariant(QColor::fromRgb(CurrentRow));
    case RowPaintDelegate::CurrentBoldRole:
        return true;
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::ToolTipRole:
        return codeColumn ? proposalTip(index.row()) : QVariant();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return MemTableModel::data(index, role);
    }
}

QVariant RelationshipGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return MemTableModel::headerData(section, orientation, role);
    const QString field = table()->fields().value(section).name;
    // Section 0 is always the code column, whatever its field. Any field other than FICHA, NOMRE
    // or NOME is titled CÓDIGO.
    if (section == 0)
        return QStringLiteral("Código SIOPS [F2]");
    if (field == QLatin1String("FICHA"))
        return QStringLiteral("FICHA");
    if (field == QLatin1String("NOMRE") || field == QLatin1String("NOME"))
        return QStringLiteral("DESCRIÇÃO");
    return QStringLiteral("CÓDIGO");
}
