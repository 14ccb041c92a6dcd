#pragma once

#include "db/mem_table_model.h"

#include <QColor>

#include <functional>

class RelationshipTable;
class SiopsCatalogue;

// The model of an editor grid over one RelationshipTable: the table's
// columns with the grid's titles, and the editor's colours: rows
// alternating by record number, the code cell red when the code is empty
// or, while the catalogue file exists, not a valid stored code, else blue
// while the code is a proposal not yet saved (lilac when the proposal is
// weak: a line of another group); on the current row the other cells orange
// and every cell bold. A proposal's tooltip says where it came from.
class RelationshipGridModel : public MemTableModel {
    Q_OBJECT
public:
    static constexpr QRgb OddRow = 0xffdfdfce;
    static constexpr QRgb EvenRow = 0xfff9f9f7;
    static constexpr QRgb InvalidCode = 0xffff8080;
    static constexpr QRgb CurrentRow = 0xffffb164;
    static constexpr QRgb Proposal = 0xff9fd0f5;
    static constexpr QRgb WeakProposal = 0xffd9b8f0;

    // catalogueExists is asked for every painted code cell; catalogue gives the
    // loaded catalogue (null when none is loaded).
    RelationshipGridModel(RelationshipTable *table, std::function<bool()> catalogueExists,
                          std::function<const SiopsCatalogue *()> catalogue, QObject *parent = nullptr);

    RelationshipTable *relationshipTable() const { return m_relationship; }
    // True when the code cell of the row is painted red.
    bool codeIsMarked(int row) const;
    // The code column changed on every row.
    void codesChanged();
    void codeChanged(int row);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant proposalTip(int row) const;

    RelationshipTable *m_relationship;
    std::function<bool()> m_catalogueExists;
    std::function<const SiopsCatalogue *()> m_catalogue;
};
