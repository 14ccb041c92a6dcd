/*
 * Wraps one Firebird attachment and its transactions behind FbConnection, FbTransaction and
 * FbStatement, each keeping its state in a private Impl. FbConnection::Impl owns the provider, the
 * attachment, the last database name and the text codec. FbTransaction::Impl points back at that
 * Impl for the attachment and codec, and it owns one ITransaction until commit or rollback clears
 * it. Each query, execute or prepare builds an fbclient::Statement from the connection's
 * attachment and the transaction's handle, so the connection must be open and the transaction
 * still active. Client calls that take a status run inside guarded with the connection's codec.
 */
#include "fb_connection.h"

#include "client_library.h"
#include "fb_client.h"
#include "signal_guard.h"
#include "fb_statement.h"
#include "errors/app_error.h"

#include <QFile>

#include <utility>

#include <ibase.h>

using namespace Firebird;
using fbclient::guarded;
using fbclient::Ref;

namespace {

// Ends a transaction without throwing: rolls back, or only releases the
// interface when the rollback fails (the attachment is gone, for example).
void rollbackQuietly(ITransaction *tra)
{
    // A committed or rolled-back transaction has tra set to null, so the destructor's call lands
    // here and does nothing.
    if (!tra)
        return;
    // CheckStatusWrapper records errors instead of throwing, which lets destructors call this; the
    // status is disposed before returning.
    CheckStatusWrapper status(fbclient::master()->getStatus());
    tra->rollback(&status);
    if (status.getState() & IStatus::STATE_ERRORS)
        tra->release();
    status.dispose();
}

// Builds the transaction parameter block. Access::ReadOnly picks isc_tpb_read and any other value
// picks isc_tpb_write; the remaining tags are fixed.
ITransaction *startTransaction(ThrowStatusWrapper *status, IAttachment *att, FbConnection::Access access)
{
    // Read committed, record version, wait on locks.
    IXpbBuilder *b = fbclient::util()->getXpbBuilder(status, IXpbBuilder::TPB, nullptr, 0);
    // Scope guard: the return expression reads the buffer before the destructor runs, and a
    // throwing insertTag still disposes the builder.
    struct Disposer {
        IXpbBuilder *b;
        ~Disposer() { b->dispose(); }
    } disposer{b};
    b->insertTag(status, access == FbConnection::Access::ReadOnly ? isc_tpb_read : isc_tpb_write);
    b->insertTag(status, isc_tpb_read_committed);
    b->insertTag(status, isc_tpb_rec_version);
    b->insertTag(status, isc_tpb_wait);
    return att->startTransaction(status, b->getBufferLength(status), b->getBuffer(status));
}

}  // namespace

// Connection state. provider and att are null while closed; database and codec are set before the
// attach, so they survive a failed one.
struct FbConnection::Impl {
    IProvider *provider = nullptr;
    IAttachment *att = nullptr;
    QString database;
    fbclient::TextCodec codec;

    ~Impl() { releaseQuietly(); }

    // Detaches without throwing and falls back to release when detach reports an error. Each
    // pointer is nulled, so a second call does nothing.
    void releaseQuietly()
    {
        if (att) {
            CheckStatusWrapper status(fbclient::master()->getStatus());
            att->detach(&status);
            if (status.getState() & IStatus::STATE_ERRORS)
                att->release();
            status.dispose();
            att = nullptr;
        }
        if (provider) {
            provider->release();
            provider = nullptr;
        }
    }

    void attach(const ConnectionParams &params, bool createNew, int pageSize, const QString &defaultCharset)
    {
        // An earlier attachment is dropped first, so open on an open connection reconnects instead
        // of leaking.
        releaseQuietly();
        database = params.database;   // reported even when the attach fails
        codec = fbclient::TextCodec(params.charset);
        const QByteArray path = QFile::encodeName(params.database);
        // The provider is stored before the attach so that releaseQuietly can free it when
        // attachDatabase or createDatabase throws.
        provider = fbclient::processClientLibrary(params.clientLibrary).master()->getDispatcher();
        const fbclient::SignalDispositionGuard keepSignals;
        att = guarded([&](ThrowStatusWrapper *status) {
            IXpbBuilder *dpb = fbclient::util()->getXpbBuilder(status, IXpbBuilder::DPB, nullptr, 0);
            struct Disposer {
                IXpbBuilder *b;
                ~Disposer() { b->dispose(); }
            } disposer{dpb};
            dpb->insertString(status, isc_dpb_user_name, params.user.toUtf8().constData());
            dpb->insertString(status, isc_dpb_password, params.password.toUtf8().constData());
            if (!params.role.isEmpty())
                dpb->insertString(status, isc_dpb_sql_role_name, params.role.toUtf8().constData());
            // An empty charset is sent as NONE, the same value ConnectionParams defaults to.
            dpb->insertString(status, isc_dpb_lc_ctype,
                              (params.charset.isEmpty() ? QByteArray("NONE") : params.charset.toUtf8()).constData());
            // Dialect 3 matches the dialect that Statement passes to prepare.
            dpb->insertInt(status, isc_dpb_sql_dialect, 3);
            // createNew switches to createDatabase and adds page size, default charset and
            // force-write off.
            if (createNew) {
                dpb->insertInt(status, isc_dpb_page_size, pageSize);
                dpb->insertString(status, isc_dpb_set_db_charset, defaultCharset.toUtf8().constData());
                dpb->insertInt(status, isc_dpb_force_write, 0);
                return provider->createDatabase(status, path.constData(), dpb->getBufferLength(status),
                                                dpb->getBuffer(status));
            }
            return provider->attachDatabase(status, path.constData(), dpb->getBufferLength(status),
                                            dpb->getBuffer(status));
        });
    }
};

struct FbTransaction::Impl {
    // Raw pointer to the connection's Impl: a transaction must not outlive the FbConnection that
    // began it.
    FbConnection::Impl *conn = nullptr;
    ITransaction *tra = nullptr;
    ~Impl() { rollbackQuietly(tra); }

    // Every operation reaches the handle through here, so use after commit or rollback throws
    // DatabaseError with code 0 instead of touching a finished transaction.
    ITransaction *active() const
    {
        if (!tra)
            throw DatabaseError(QStringLiteral("Transação já encerrada"), 0);
        return tra;
    }
};

struct FbStatement::Impl {
    explicit Impl(std::unique_ptr<fbclient::Statement> s) : statement(std::move(s)) {}
    std::unique_ptr<fbclient::Statement> statement;
};

FbConnection::FbConnection() : d(std::make_unique<Impl>()) {}

FbConnection::~FbConnection() = default;

void FbConnection::open(const ConnectionParams &params)
{
    d->attach(params, false, 0, {});
}

void FbConnection::create(const ConnectionParams &params, int pageSize, const QString &defaultCharset)
{
    d->attach(params, true, pageSize, defaultCharset);
}

void FbConnection::close()
{
    // att leaves d before the detach, so the connection already reads closed even if the detach
    // throws.
    IAttachment *att = std::exchange(d->att, nullptr);
    d->database.clear();
    // Closing a closed connection still releases a provider left behind by a failed attach.
    if (!att) {
        d->releaseQuietly();
        return;
    }
    try {
        guarded(&d->codec, [&](ThrowStatusWrapper *status) { att->detach(status); });
    } catch (...) {
        // A dead link cannot detach: release the interface so the next open
        // makes a new attachment instead of reusing the broken one.
        att->release();
        d->releaseQuietly();
        throw;
    }
    // att is already null in d here, so releaseQuietly only releases the provider.
    d->releaseQuietly();
}

bool FbConnection::isOpen() const
{
    return d->att != nullptr;
}

const QString &FbConnection::database() const
{
    return d->database;
}

FbTransaction FbConnection::begin(Access access)
{
    if (!d->att)
        throw DatabaseError(QStringLiteral("Conexão não está aberta"), 0);
    auto impl = std::make_unique<FbTransaction::Impl>();
    impl->conn = d.get();
    // The transaction is started only after the open check; its Impl shares this connection's
    // codec for error reporting.
    impl->tra = guarded(&d->codec, [&](ThrowStatusWrapper *status) { return startTransaction(status, d->att, access); });
    return FbTransaction(std::move(impl));
}

MemTable FbConnection::query(const QString &sql, const SqlParams &params)
{
    // If query or commit throws, the transaction's destructor rolls back, so no read transaction
    // stays open.
    FbTransaction tra = begin(Access::ReadOnly);
    MemTable result = tra.query(sql, params);
    tra.commit();
    return result;
}

void FbConnection::execute(const QString &sql, const SqlParams &params)
{
    FbTransaction tra = begin();
    tra.execute(sql, params);
    tra.commit();
}

FbTransaction::FbTransaction(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

FbTransaction::FbTransaction(FbTransaction &&) noexcept = default;

FbTransaction::~FbTransaction() = default;

MemTable FbTransaction::query(const QString &sql, const SqlParams &params)
{
    // A fresh statement is prepared per call. free() reports errors through guarded, while a throw
    // from run leaves cleanup to the Statement destructor.
    fbclient::Statement statement(d->conn->att, d->active(), d->conn->codec, sql);
    MemTable result;
    statement.run(params, &result);
    statement.free();
    return result;
}

int FbTransaction::execute(const QString &sql, const SqlParams &params)
{
    fbclient::Statement statement(d->conn->att, d->active(), d->conn->codec, sql);
    const int changed = statement.run(params, nullptr);
    statement.free();
    return changed;
}

FbStatement FbTransaction::prepare(const QString &sql)
{
    return FbStatement(std::make_unique<FbStatement::Impl>(
        std::make_unique<fbclient::Statement>(d->conn->att, d->active(), d->conn->codec, sql)));
}

void FbTransaction::commit()
{
    // tra is nulled only after commit succeeds; when commit throws, the handle stays and the
    // destructor attempts a rollback.
    guarded(&d->conn->codec, [&](ThrowStatusWrapper *status) { d->active()->commit(status); });
    d->tra = nullptr;
}

void FbTransaction::rollback()
{
    guarded(&d->conn->codec, [&](ThrowStatusWrapper *status) { d->active()->rollback(status); });
    d->tra = nullptr;
}

FbStatement::FbStatement(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

FbStatement::FbStatement(FbStatement &&) noexcept = default;

FbStatement::~FbStatement() = default;

int FbStatement::execute(const SqlParams &params)
{
    // A null result pointer tells run not to keep any rows.
    return d->statement->run(params, nullptr);
}

MemTable FbStatement::query(const SqlParams &params)
{
    MemTable result;
    d->statement->run(params, &result);
    return result;
}
