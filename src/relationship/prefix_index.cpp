/*
 * Builds an open-addressing hash set of every leading part of every code, each stored as an offset
 * and length into one packed UTF-16 buffer, and answers a prefix query with one probe sequence.
 * The hash is 32-bit FNV-1a fed the low byte and then the high byte of each UTF-16 unit. It is
 * extended one character at a time, so all prefixes of a code cost one step each.
 */
#include "prefix_index.h"

namespace {

constexpr quint32 kFnvOffset = 2166136261u;
constexpr quint32 kFnvPrime = 16777619u;

quint32 step(quint32 hash, char16_t c)
{
    // Low byte first, then high byte.
    hash = (hash ^ (c & 0xFF)) * kFnvPrime;
    return (hash ^ (c >> 8)) * kFnvPrime;
}

} // namespace

PrefixIndex::PrefixIndex(const QStringList &codes)
{
    qsizetype prefixes = 0;
    for (const QString &c : codes) {
        prefixes += c.size();
        m_text.append(reinterpret_cast<const char16_t *>(c.utf16()), size_t(c.size()));
    }
    // The capacity is the smallest power of two at least twice the number of prefixes, which keeps
    // the load at half or less; for example, three codes of six characters give 18 prefixes and a
    // capacity of 64.
    size_t capacity = 16;
    while (capacity < size_t(prefixes) * 2)
        capacity *= 2;
    m_slots.resize(capacity);
    const size_t mask = capacity - 1;

    quint32 offset = 0;
    for (const QString &c : codes) {
        quint32 hash = kFnvOffset;
        for (quint32 n = 1; n <= quint32(c.size()); ++n) {
            hash = step(hash, m_text[offset + n - 1]);
            const std::u16string_view prefix = std::u16string_view(m_text).substr(offset, n);
            // Linear probing: a prefix already stored by an earlier code stops at its entry, so
            // each prefix is held once.
            for (size_t i = hash & mask;; i = (i + 1) & mask) {
                Entry &e = m_slots[i];
                // Every stored prefix has length at least 1, so a size of 0 can only mean a free
                // slot.
                if (e.size == 0) {
                    e = {offset, n, hash};
                    break;
                }
                if (e.hash == hash && span(e) == prefix)
                    break;
            }
        }
        offset += quint32(c.size());
    }
}

bool PrefixIndex::hasCodeStartingWith(QStringView text) const
{
    // A default-constructed index has no slots; without this check the mask would wrap around.
    if (text.isEmpty() || m_slots.empty())
        return false;
    const std::u16string_view key(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
    quint32 hash = kFnvOffset;
    for (const char16_t c : key)
        hash = step(hash, c);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Entry &e = m_slots[i];
        // A free slot ends the chain, so the key was never inserted.
        if (e.size == 0)
            return false;
        if (e.hash == hash && span(e) == key)
            return true;
    }
}
