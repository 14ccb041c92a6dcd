/*
 * Keeps one catalogue file in memory and reloads it when its size or modification time changes;
 * search refreshes first and then sets both filters, and lineUse classifies a line of the filtered
 * table.
 */
#include "code_lookup.h"

#include <QFileInfo>

void CodeLookup::refresh()
{
    const QFileInfo file(m_path);
    // A missing file skips this shortcut, so load runs and throws.
    if (m_loaded && file.exists() && file.size() == m_size && file.lastModified() == m_modified)
        return;
    // Cleared first so that a throwing load leaves isLoaded false and the next refresh tries
    // again.
    m_loaded = false;
    m_catalogue = SiopsCatalogue::load(m_path);
    m_size = file.size();
    m_modified = file.lastModified();
    m_loaded = true;
    ++m_loads;
}

void CodeLookup::search(const QString &code, const QString &description)
{
    refresh();
    m_catalogue.setPrefixFilter(code);
    m_catalogue.setDescriptionFilter(description);
}

CodeLookup::LineUse CodeLookup::lineUse(int row) const
{
    const MemTable &t = m_catalogue.table();
    // Checked first: a title line is reported as Title even when its code is keyed.
    if (SiopsCatalogue::isTitleLine(t, row))
        return LineUse::Title;
    if (!m_catalogue.isValidStoredCode(t.text(row, QStringLiteral("CODIGO"))))
        return LineUse::NoOwnCode;
    return LineUse::Accepted;
}
