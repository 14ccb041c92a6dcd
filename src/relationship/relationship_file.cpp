/*
 * Converts a relationship table to and from a two-column data packet matched on the local code.
 * Export copies each coded row in table order, and read loads a file and checks its columns.
 * Import matches file rows to table rows through a sorted copy of the local codes and sets the
 * codes as proposals. It remembers each touched row's earlier code, so a row that ends with the
 * code it began with is set back by hand and not counted.
 */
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
    // The test is contains, not endsWith, so any name holding ".xml" keeps its name unchanged.
    return chosen.toUpper().contains(QLatin1String(".XML")) ? chosen : chosen + QStringLiteral(".xml");
}

MemTable exportTable(const RelationshipTable &table)
{
    MemTable out({{CodeColumn, FieldType::String, 30}, {LocalColumn, FieldType::String, 30}});
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString code = table.code(row);
        // Uncoded rows are left out, so importing this file never clears a code.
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
    // A stable sort keeps rows with equal local codes in table order, which the revenue branch
    // relies on to pick the table's first one.
    std::stable_sort(byLocal.begin(), byLocal.end(), [](const auto &a, const auto &b) {
        return QString::compare(a.first, b.first, Qt::CaseSensitive) < 0;
    });
    // Uses the same comparison as the sort; rows whose local code begins with the key follow
    // contiguously from here (for example, "3.1" finds "3.1", then "3.1.90", and stops at "3.2").
    const auto firstAtOrAfter = [&byLocal](const QString &local) {
        return std::lower_bound(byLocal.begin(), byLocal.end(), local, [](const auto &entry, const QString &key) {
            return QString::compare(entry.first, key, Qt::CaseSensitive) < 0;
        });
    };

    // Every page except Despesa uses the exact-match rule.
    const bool revenue = table.definition().page != RelationshipPage::Despesa;
    // The code of each row the file touches, as it was before.
    QHash<int, QString> before;
    // The earlier code is recorded only at a row's first change, so later file rows touching the
    // same row keep the true original.
    const auto propose = [&table, &before](int row, const QString &code) {
        if (table.code(row) == code)
            return;
        if (!before.contains(row))
            before.insert(row, table.code(row));
        table.proposeCode(row, code);
    };
    for (int r = 0; r < file.recordCount(); ++r) {
        const QString code = file.recordValue(r, codeField).toString();
        if (code.isEmpty())
            continue;
        const QString local = file.recordValue(r, localField).toString();
        auto it = firstAtOrAfter(local);
        if (revenue) {
            // Equal keys keep the table's order: the first is the table's first.
            if (it != byLocal.end() && it->first == local)
                propose(it->second, code);
            continue;
        }
        // Only rows still without a code take the code, so for each row the first matching file
        // row wins; after "3.1", a later "3.1.90" finds those rows already coded.
        for (; it != byLocal.end() && it->first.startsWith(local); ++it)
            if (table.code(it->second).isEmpty())
                propose(it->second, code);
    }
    int changed = 0;
    // For example, a row holding A that the file changes to B and then back to A holds A again
    // here; setCode then drops its proposal mark, and the row is not counted.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (table.code(it.key()) != it.value())
            ++changed;
        else
            table.setCode(it.key(), it.value());   // back where it was: no proposal
    }
    return changed;
}

} // namespace relationship_file
