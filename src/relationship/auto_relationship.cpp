#include "auto_relationship.h"

#include "catalogue.h"
#include "relationship_table.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int Attempts = 9;

// The catalogue in CODIGO order (as text, code unit by code unit, stable),
// with, for every position, the first line at or after it that may be
// assigned.
class OrderedCatalogue {
public:
    explicit OrderedCatalogue(const SiopsCatalogue &catalogue)
    {
        const MemTable &t = catalogue.table();
        std::vector<int> records(size_t(t.recordCount()));
        for (int r = 0; r < t.recordCount(); ++r)
            records[size_t(r)] = r;
        std::stable_sort(records.begin(), records.end(), [&t](int a, int b) {
            return QString::compare(t.recordValue(a, SiopsCatalogue::Codigo).toString(),
                                    t.recordValue(b, SiopsCatalogue::Codigo).toString(), Qt::CaseSensitive)
                < 0;
        });
        for (int r : records) {
            m_codes.push_back(t.recordValue(r, SiopsCatalogue::Codigo).toString());
            m_assignable.push_back(t.recordValue(r, SiopsCatalogue::Chave).toString() != QLatin1String("N"));
        }
        m_nextAssignable.assign(m_codes.size() + 1, int(m_codes.size()));
        for (int i = int(m_codes.size()) - 1; i >= 0; --i)
            m_nextAssignable[size_t(i)] = m_assignable[size_t(i)] ? i : m_nextAssignable[size_t(i) + 1];
    }

    // The code of the first assignable line beginning with prefix; empty
    // when there is none.
    QString firstAssignable(const QString &prefix) const
    {
        const auto begin = std::lower_bound(m_codes.begin(), m_codes.end(), prefix,
                                            [](const QString &code, const QString &p) {
                                                return QString::compare(code, p, Qt::CaseSensitive) < 0;
                                            });
        const int from = int(begin - m_codes.begin());
        const int candidate = m_nextAssignable[size_t(from)];
        if (candidate < int(m_codes.size()) && m_codes[size_t(candidate)].startsWith(prefix))
            return m_codes[size_t(candidate)];
        return {};
    }

private:
    std::vector<QString> m_codes;
    std::vector<bool> m_assignable;
    std::vector<int> m_nextAssignable;
};

} // namespace

int autoRelate(RelationshipTable &table, const SiopsCatalogue &catalogue)
{
    const OrderedCatalogue ordered(catalogue);
    int related = 0;
    for (int row = 0; row < table.rowCount(); ++row) {
        if (!table.code(row).isEmpty())
            continue;
        const QString dotless = QString(table.localCode(row)).remove(QLatin1Char('.'));
        for (int attempt = 0; attempt < Attempts; ++attempt) {
            const QString prefix = attempt >= dotless.size() ? QString() : dotless.left(dotless.size() - attempt);
            const QString code = ordered.firstAssignable(prefix);
            if (!code.isEmpty()) {
                table.setCode(row, code);
                ++related;
                break;
            }
        }
    }
    return related;
}
