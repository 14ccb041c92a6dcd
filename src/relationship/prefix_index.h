#pragma once

#include <QStringList>
#include <QStringView>

#include <string>
#include <vector>

// Answers "does some code of the list begin with this text?" with one hash
// lookup: every leading part of every code is stored once, as a span of one
// packed buffer (so copies of the index stay valid and the lookups stay in
// cache). The editor asks this for every painted cell.
class PrefixIndex {
public:
    PrefixIndex() = default;
    explicit PrefixIndex(const QStringList &codes);

    // False for an empty text.
    bool hasCodeStartingWith(QStringView text) const;

private:
    struct Entry {
        quint32 offset = 0;
        quint32 size = 0;   // 0: free slot
        quint32 hash = 0;
    };
    std::u16string_view span(const Entry &e) const { return std::u16string_view(m_text).substr(e.offset, e.size); }

    std::u16string m_text;
    std::vector<Entry> m_slots;   // open addressing, power-of-two size
};
