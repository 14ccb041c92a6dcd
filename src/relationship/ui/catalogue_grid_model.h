#pragma once

#include "db/mem_table_model.h"

#include <QColor>

// The lookup list's grid over a catalogue table: CODIGO ("Código") and
// DESCRICAO ("Descrição"), rows alternating by record number, headings (CHAVE
// empty or "N") teal; the current row light orange, bold on a heading.
class CatalogueGridModel : public MemTableModel {
    Q_OBJECT
public:
    static constexpr QRgb OddRow = 0xffdadac5;
    static constexpr QRgb EvenRow = 0xfff9f9f7;
    static constexpr QRgb Heading = 0xff6ab5b5;
    static constexpr QRgb CurrentRow = 0xffffb66c;

    using MemTableModel::MemTableModel;

    bool isHeading(int row) const;

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};
