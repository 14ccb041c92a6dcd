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

        // In CODIGO order the first and the last assignable codes share the
        // leading part that all assignable codes share.
        const QString *first = nullptr;
        const QString *last = nullptr;
        for (size_t i = 0; i < m_codes.size(); ++i) {
            if (!m_assignable[i])
                continue;
            if (!first)
                first = &m_codes[i];
            else if (*last != m_codes[i])
                m_severalLines = true;
            last = &m_codes[i];
        }
        if (first) {
            qsizetype n = 0;
            while (n < first->size() && n < last->size() && first->at(n) == last->at(n))
                ++n;
            m_sharedByAll = first->left(n);
        }
    }

    // True when the prefix does not choose among the assignable lines: it is
    // empty, or every one of several lines begins with it, so its first line
    // would be an arbitrary pick.
    bool choosesNothing(const QString &prefix) const
    {
        return prefix.isEmpty() || (m_severalLines && m_sharedByAll.startsWith(prefix));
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
    QString m_sharedByAll;
    bool m_severalLines = false;
};

} // namespace

bool isWeakMatch(const QString &localCode, const QString &code)
{
    QString significant = QString(localCode).remove(QLatin1Char('.'));
    while (significant.endsWith(QLatin1Char('0')))
        significant.chop(1);
    return !code.startsWith(significant);
}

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
            if (ordered.choosesNothing(prefix))
                break;
            const QString code = ordered.firstAssignable(prefix);
            if (!code.isEmpty()) {
                table.proposeCode(row, {code, prefix, isWeakMatch(dotless, code)});
                ++related;
                break;
            }
        }
    }
    return related;
}
