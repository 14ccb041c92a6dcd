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
// QVariant (NULL), QDateTime (TIMESTAMP). Text for a BLOB parameter is
// written as a blob. Names are matched without regard to case; a name may
// appear several times; values the text does not name are ignored, a name
// without a value throws GeneralError. A statement run without parameters is
// sent as written (so procedure bodies keep their :variables).
//
// Result columns: integers of scale 0 are Integer; scaled NUMERIC/DECIMAL and
// floating point are Float; CHAR (padded as sent) and VARCHAR are String;
// DATE is Date, TIMESTAMP DateTime, TIME the text "HH:mm:ss"; text blobs are
// String; binary blobs are String holding one character per byte (take the
// bytes back with toLatin1()); NULL is an unset value.
using SqlParams = QVector<QPair<QString, QVariant>>;

struct ConnectionParams {
    QString database;          // a file path (embedded) or host/port:path (server)
    QString user;
    QString password;          // never logged, printed or shown
    QString role = QStringLiteral("RoleName");
    QString charset = QStringLiteral("NONE");
    // The key DLL of ZOPA.INI: the client library file; empty for the
    // platform's usual name. Only the first connection of a process loads it.
    QString clientLibrary;
};

class FbTransaction;
class FbStatement;

// One attachment to a Firebird database through the client library's own
// interface. Every failure throws DatabaseError: the server's message lines
// joined by line feeds, and the first status code; a client library that
// cannot be loaded throws ClientLibraryError. Not copyable.
class FbConnection {
public:
    FbConnection();
    ~FbConnection();
    FbConnection(const FbConnection &) = delete;
    FbConnection &operator=(const FbConnection &) = delete;

    void open(const ConnectionParams &params);
    // Creates a new database file (dialect 3) and stays attached to it. Writes
    // are not forced to disk: meant for databases that are built, not kept.
    void create(const ConnectionParams &params, int pageSize = 8192,
                const QString &defaultCharset = QStringLiteral("WIN1252"));
    // Detaches; may throw. The attachment is let go even then (a dead link
    // cannot detach), so the connection is closed afterwards either way.
    void close();
    bool isOpen() const;
    // The database of the last open or create, also when it failed.
    const QString &database() const;

    // A statement in its own short transaction (read committed, record
    // version, wait), committed at once. Result columns carry the names and
    // types the server reports. query() reads in a read-only transaction.
    MemTable query(const QString &sql, const SqlParams &params = {});
    void execute(const QString &sql, const SqlParams &params = {});

    enum class Access { ReadWrite, ReadOnly };
    // An explicit transaction for work that must commit or roll back as one.
    FbTransaction begin(Access access = Access::ReadWrite);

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
    // A statement prepared once and run many times in this transaction; it
    // must not outlive the transaction.
    FbStatement prepare(const QString &sql);
    void commit();
    void rollback();

private:
    friend class FbConnection;
    struct Impl;
    explicit FbTransaction(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

// A prepared statement of FbTransaction::prepare.
class FbStatement {
public:
    ~FbStatement();
    FbStatement(FbStatement &&) noexcept;
    FbStatement &operator=(FbStatement &&) = delete;

    // Returns the number of rows the statement changed.
    int execute(const SqlParams &params = {});
    MemTable query(const SqlParams &params = {});

private:
    friend class FbTransaction;
    struct Impl;
    explicit FbStatement(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};
