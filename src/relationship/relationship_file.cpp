#include "relationship_file.h"

#include "relationship_table.h"
#include "db/data_packet.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace relationship_file {

namespace {

const QString CodeColumn = QStringLiteral("CONTA_SIOPS_2016");
const QString LocalColumn = QStringLiteral("CODIGO");

} // namespace

QString withExtension(const QString &chosen)
{
    return chosen.toUpper().contains(QLatin1String(".XML")) ? chosen : chosen + QStringLiteral(".xml");
}

MemTable exportTable(const RelationshipTable &table)
{
    MemTable out({{CodeColumn, FieldType::String, 30}, {LocalColumn, FieldType::String, 30}});
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString code = table.code(row);
        if (!code.isEmpty())
            out.appendRow({code, table.localCode(row)});
    }
    out.mergeChangeLog();
    return out;
}

void write(const RelationshipTable &table, const QString &path)
{
    saveDataPacket(exportTable(table), path);
}

MemTable read(const QString &path)
{
    MemTable file = loadDataPacket(path);
    file.requireField(CodeColumn);
    file.requireField(LocalColumn);
    return file;
}

int import(RelationshipTable &table, const MemTable &file)
{
    const int codeField = file.requireField(CodeColumn);
    const int localField = file.requireField(LocalColumn);

    // The rows in the table's order, by local code.
    std::vector<std::pair<QString, int>> byLocal;
    byLocal.reserve(size_t(table.rowCount()));
    for (int row = 0; row < table.rowCount(); ++row)
        byLocal.emplace_back(table.localCode(row), row);
    std::stable_sort(byLocal.begin(), byLocal.end(), [](const auto &a, const auto &b) {
        return QString::compare(a.first, b.first, Qt::CaseSensitive) < 0;
    });
    const auto firstAtOrAfter = [&byLocal](const QString &local) {
        return std::lower_bound(byLocal.begin(), byLocal.end(), local, [](const auto &entry, const QString &key) {
            return QString::compare(entry.first, key, Qt::CaseSensitive) < 0;
        });
    };

    const bool revenue = table.definition().page != RelationshipPage::Despesa;
    int changed = 0;
    for (int r = 0; r < file.recordCount(); ++r) {
        const QString code = file.recordValue(r, codeField).toString();
        if (code.isEmpty())
            continue;
        const QString local = file.recordValue(r, localField).toString();
        auto it = firstAtOrAfter(local);
        if (revenue) {
            // Equal keys keep the table's order: the first is the table's first.
            if (it != byLocal.end() && it->first == local) {
                table.setCode(it->second, code);
                ++changed;
            }
            continue;
        }
        for (; it != byLocal.end() && it->first.startsWith(local); ++it) {
            if (table.code(it->second).isEmpty()) {
                table.setCode(it->second, code);
                ++changed;
            }
        }
    }
    return changed;
}

} // namespace relationship_file
