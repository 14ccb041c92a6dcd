#pragma once

#include "mem_table.h"

#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

// Named parameters of a statement, written :NAME in the SQL text. Values are
// bound by their type: QDate (DATE), int/qlonglong (INTEGER/BIGINT), double
// (DOUBLE PRECISION), QString (text, sent as Windows-1252), an invalid
// QVariant (NULL).
using SqlParams = QVector<QPair<QString, QVariant>>;

struct ConnectionParams {
    QString database;          // a file path (embedded) or host/port:path (server)
    QString user;
    QString password;          // never logged, printed or shown
    QString role = QStringLiteral("RoleName");
    QString charset = QStringLiteral("NONE");
};

class FbTransaction;

// One attachment to a Firebird database through the client library's own
// interface. Every failure throws DatabaseError: the server's message lines
// joined by line feeds, and the first status code. Not copyable.
class FbConnection {
public:
    FbConnection();
    ~FbConnection();
    FbConnection(const FbConnection &) = delete;
    FbConnection &operator=(const FbConnection &) = delete;

    void open(const ConnectionParams &params);
    void close();   // detaches; may throw
    bool isOpen() const;
    const QString &database() const;

    // A statement in its own short transaction (read committed, record
    // version, wait), committed at once. Result columns carry the names and
    // types the server reports.
    MemTable query(const QString &sql, const SqlParams &params = {});
    void execute(const QString &sql, const SqlParams &params = {});

    // An explicit transaction for work that must commit or roll back as one.
    FbTransaction begin();

private:
    friend class FbTransaction;
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A transaction of FbConnection::begin(). Rolls back in its destructor unless
// committed; commit and rollback are explicit and may throw.
class FbTransaction {
public:
    ~FbTransaction();
    FbTransaction(FbTransaction &&) noexcept;
    FbTransaction &operator=(FbTransaction &&) = delete;

    MemTable query(const QString &sql, const SqlParams &params = {});
    // Returns the number of rows the statement changed.
    int execute(const QString &sql, const SqlParams &params = {});
    void commit();
    void rollback();

private:
    friend class FbConnection;
    struct Impl;
    explicit FbTransaction(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};
