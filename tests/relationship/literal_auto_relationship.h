#pragma once

#include "relationship/catalogue.h"
#include "relationship/relationship_table.h"

// The automatic relationship walked the long way, as first written: for each
// row up to nine attempts, each one refiltering the catalogue (ordered by
// CODIGO) by a prefix and walking the filtered lines. An attempt whose
// filter keeps every assignable line of several ends the row without code.
// The reference the tests and the benchmark compare autoRelate with.
inline void literalAutoRelate(RelationshipTable &table, SiopsCatalogue &catalogue)
{
    catalogue.orderByCodigo();
    MemTable &lines = catalogue.table();
    const auto assignableCodes = [&lines] {
        QStringList codes;
        for (int line = 0; line < lines.rowCount(); ++line)
            if (lines.text(line, QStringLiteral("CHAVE")) != QLatin1String("N"))
                codes << lines.text(line, QStringLiteral("CODIGO"));
        codes.removeDuplicates();
        return codes;
    };
    catalogue.clearFilters();
    const int allAssignable = int(assignableCodes().size());
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString dotless = QString(table.localCode(row)).remove(QLatin1Char('.'));
        for (int attempt = 0; attempt <= 8; ++attempt) {
            const int length = dotless.size() - attempt;
            const QString prefix = attempt >= dotless.size() ? QString() : dotless.left(length);
            catalogue.setPrefixFilter(prefix);
            if (prefix.isEmpty() || (allAssignable > 1 && assignableCodes().size() == allAssignable))
                break;
            for (int line = 0; line < lines.rowCount(); ++line) {
                if (lines.text(line, QStringLiteral("CHAVE")) == QLatin1String("N"))
                    continue;
                if (table.code(row).isEmpty())
                    table.proposeCode(row, lines.text(line, QStringLiteral("CODIGO")));
                break;
            }
            if (!table.code(row).isEmpty())
                break;
        }
    }
    catalogue.clearFilters();
}
