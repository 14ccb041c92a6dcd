#pragma once

// Private to the Firebird layer: one prepared statement of an attachment in a
// transaction, with parameter binding and fetching into MemTable.

#include "fb_client.h"
#include "fb_connection.h"
#include "mem_table.h"

#include <QString>
#include <QStringList>

namespace fbclient {

class Statement {
public:
    // :NAME is rewritten to "?" (toPositional) whether values come or not, so
    // a text means the same with and without them.
    Statement(Firebird::IAttachment *att, Firebird::ITransaction *tra, const TextCodec &codec, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Runs with the given values. Statements that return rows fill *result
    // when it is given; returns the number of rows changed.
    int run(const SqlParams &params, MemTable *result);
    void free();

private:
    struct Column;
    Firebird::IMessageMetadata *bindInput(Firebird::ThrowStatusWrapper *status, const SqlParams &params,
                                          QByteArray &buffer);
    void fetchInto(Firebird::ThrowStatusWrapper *status, Firebird::IMessageMetadata *inMeta, const QByteArray &inBuffer,
                   MemTable &table);
    QVariant columnValue(Firebird::ThrowStatusWrapper *status, const Column &column, const unsigned char *row);

    Firebird::IAttachment *m_att;
    Firebird::ITransaction *m_tra;
    TextCodec m_codec;
    Firebird::IStatement *m_stmt = nullptr;
    QStringList m_names;
};

}  // namespace fbclient
