#pragma once

#include "catalogue.h"

#include <QDateTime>
#include <QString>

// The lookup list's catalogue and search: the lines of a catalogue file, in
// file order, narrowed by a code prefix and words of the description.
//
// Every search reads the file as it is on disk: it is reloaded whenever its
// size or modification time differs from the copy in memory, so a catalogue
// updated while the list is open is seen at the next keystroke.
class CodeLookup {
public:
    explicit CodeLookup(QString path) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }

    // Loads the file when it changed since the last load (throws the
    // catalogue's DatasetError when it is missing or lacks a column).
    void refresh();
    // refresh(), then: lines whose CODIGO begins with code (empty: any), and
    // whose DESCRICAO contains the description, case and accents ignored
    // (empty: any). Both are compared as plain text: a quote, "%" or "_" is
    // the character itself.
    void search(const QString &code, const QString &description);

    // Whether the editor accepts a line of table() as a relationship code.
    enum class LineUse {
        Accepted,
        Title,       // TAG empty: never a relationship target
        NoOwnCode,   // no line at or under its code has a SIOPS key ("#"): the editor paints it red
    };
    LineUse lineUse(int row) const;

    bool isLoaded() const { return m_loaded; }
    MemTable &table() { return m_catalogue.table(); }
    const MemTable &table() const { return m_catalogue.table(); }
    int loads() const { return m_loads; }

private:
    QString m_path;
    SiopsCatalogue m_catalogue;
    bool m_loaded = false;
    qint64 m_size = -1;
    QDateTime m_modified;
    int m_loads = 0;
};
