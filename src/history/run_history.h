#pragma once

#include "history_entry.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

// The run history of an installation: the folder HISTORICO inside folder D,
// one entry per run. A run that published its set keeps a folder named by
// its id with a copy of every file it published and RESUMO.TXT; a refused or
// failed run keeps one line, <id>.TXT. The program never deletes an entry.
//
// An entry's folder is filled under a hidden name and renamed to its id only
// when the summary is written, so a killed run leaves no entry; every file
// goes through the atomic writer. A hidden folder is never an entry: one that
// cannot be completed is removed at once, and one a killed run left is
// removed by the next run (while it holds the installation).
class RunHistory {
public:
    explicit RunHistory(const QString &folderD);

    QString root() const { return m_root; }
    QString entryFolder(const QString &id) const;

    // Keeps the entry of a run whose set was just published: reads each
    // file (import tables and value files), copies it, and writes the summary
    // with sizes, SHA-256 and, for value files, lines and totals. Throws
    // (FileWriteError, GeneralError) when the entry cannot be written.
    HistoryEntry recordPublished(const RunDescription &run, const RunAuthor &author, const QStringList &files,
                                 int findings, const QDateTime &when);
    // The hidden folders of entries being filled or left by a killed run.
    QStringList unfinished() const;
    // Removes them: only while the installation is held, so none is being filled.
    void removeUnfinished() const;
    // Keeps the one-line entry of a refused or failed run.
    HistoryEntry recordFailure(const RunDescription &run, const RunAuthor &author, const QString &reason,
                               const QDateTime &when);

    // Every entry, newest first, each published one with its copies checked
    // against its summary (a missing or changed copy is named, never hidden).
    QList<HistoryEntry> entries() const;
    // The newest published entry older than this one of the same kind and period.
    std::optional<HistoryEntry> previous(const HistoryEntry &entry) const { return previousIn(entries(), entry); }
    // The same among entries already read (newest first), without reading them again.
    static std::optional<HistoryEntry> previousIn(const QList<HistoryEntry> &entries, const HistoryEntry &entry);
    // The bytes of an entry's copy of a file; empty when it cannot be read.
    QByteArray copyOf(const HistoryEntry &entry, const QString &fileName) const;

private:
    QString newId(const QDateTime &when) const;
    // An entry of a new id, the history's folder made.
    HistoryEntry newEntry(const RunDescription &run, const RunAuthor &author, const QDateTime &when) const;
    HistoryEntry readEntry(const QString &id, bool published) const;

    QString m_root;
};

// The summary's lines of a published file (name, size, SHA-256, and for a
// value file its lines and total), from its bytes.
HistoryFile describeFile(const QString &name, const QByteArray &bytes);
