#pragma once

#include "row_sets.h"

#include <QHash>
#include <QString>
#include <QStringList>

class FbConnection;

// One of the editor's row sets: the local accounts (or expense elements, or
// revenue deductions) of one exercise with their SIOPS codes, held in memory.
// Edits stay pending in the table's change log until save() writes them.
class RelationshipTable {
public:
    explicit RelationshipTable(RowSetDefinition definition);

    const RowSetDefinition &definition() const { return m_def; }
    MemTable &table() { return m_table; }
    const MemTable &table() const { return m_table; }
    int rowCount() const { return m_table.rowCount(); }
    bool isOpen() const { return m_open; }

    // Rereads the rows from the database, dropping every pending change.
    void open(FbConnection &connection);
    // Empties the table (a sub-page whose database is out of reach).
    void close();

    // "152 Registro Encontrados..."
    QString countText() const;
    QString code(int row) const;
    QString localCode(int row) const { return m_table.text(row, m_def.prefixField); }
    QString localName(int row) const { return m_table.text(row, m_def.nameField); }
    // The code prefilled in the lookup list for this row: revenue (and
    // deduction) codes beginning with "9" give "9", others their first four
    // characters; expense elements their digits, cut to six.
    QString lookupPrefill(int row) const;
    // The lookup list's status line: local code + " - " + name.
    QString lookupStatus(int row) const { return localCode(row) + QStringLiteral(" - ") + localName(row); }

    // Sets the row's code by the user's hand (an empty text stores NULL); the
    // row stops being a proposal.
    void setCode(int row, const QString &code);
    // A code the program guessed. The automatic relationship names the
    // prefix of the local code (without dots) that found it, and marks it
    // weak when that prefix had to cut a significant digit of the local
    // code, so the line belongs to another group; an import names none.
    struct Proposal {
        QString code;
        QString prefix;
        bool weak = false;
    };
    // Sets a code the program guessed (automatic relationship, import). The
    // row is a proposal until it is saved, reread or set by hand. The code
    // the row already holds changes nothing.
    void proposeCode(int row, const QString &code) { proposeCode(row, Proposal{code, {}, false}); }
    void proposeCode(int row, const Proposal &proposal);
    bool isProposal(int row) const;
    // The row's proposal; null when its code is not one.
    const Proposal *proposal(int row) const;
    bool isWeakProposal(int row) const;
    bool hasProposals() const;
    int weakProposalCount() const;
    // Rows whose code is empty.
    int rowsWithoutCode() const;
    // Every row with no code whose local code begins with this row's local
    // code gets the row's code; rows holding a code keep it. Returns how many
    // rows changed.
    int propagateFrom(int row);
    // Sets the code of every row to NULL (by hand: no proposal is left).
    void clearAll();
    // The row showing the record with this row's key, after the table's
    // order changed; -1 when there is none.
    int rowWithKeyOf(int record) const;

    bool hasPendingChanges() const { return m_table.hasPendingChanges(); }

    struct SaveResult {
        int applied = 0;          // statements that changed their row
        int rejected = 0;         // statements that failed or found no row
        QString firstRejection;   // the key and the database's reason of the first one
        QString firstKey;         // the first one's key, its reason as the database gave it
        QString firstReason;      //   (empty status code: no row had the key)
        long firstStatusCode = 0;
    };
    // Writes every pending change, by key only, in one transaction of the
    // connection. With no rejection it commits and the changes stop being
    // pending; with any, it rolls back and every change stays pending, so a
    // later save can apply them all. An error of the transaction itself
    // (begin, commit, rollback) or a lost connection is thrown with nothing
    // committed and the changes, proposals included, still pending.
    SaveResult save(FbConnection &connection);

private:
    QString keyText(int record) const;

    RowSetDefinition m_def;
    MemTable m_table;
    int m_codeField = 0;
    int m_prefixField = 0;
    QVector<int> m_keyFields;
    bool m_open = false;
    // Proposal by record; a record is a proposal while it holds its code.
    QHash<int, Proposal> m_proposals;
};
