#pragma once

#include "fb_connection.h"
#include "open_failure.h"
#include "mem_table.h"
#include "state_fragments.h"
#include "config/installation_config.h"
#include "errors/app_error.h"

#include <QString>

#include <memory>

// Raised when the current exercise's database cannot be opened at start-up;
// the caller shows the text (caption "Erro na Base de Dados", error icon)
// with the cause and what to do under it, and ends the program.
// database says which database was tried (empty when the configuration did not
// get that far); failure why it did not open (in Portuguese, never the
// password), as diagnostico tells it.
class FatalStartupError : public GeneralError {
public:
    FatalStartupError(QString database = {}, OpenFailure failure = {})
        : GeneralError(QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.")),
          m_database(std::move(database)), m_failure(std::move(failure)) {}
    const QString &database() const { return m_database; }
    const QString &cause() const { return m_failure.text; }
    const QString &advice() const { return m_failure.advice; }
    FailureKind kind() const { return m_failure.kind; }
    bool clientLibraryFailed() const { return m_failure.kind == FailureKind::ClientLibrary; }
    // The text, then the database, the cause and what to do, one per line
    // ("\r\n" line ends, as the message boxes take them).
    QString explained() const;

    // The database is there but another program holds it (a local
    // installation's embedded engine opens it for one program at a time):
    // busy, never "não encontrada". holder names that program when the
    // system tells.
    bool busy() const { return m_busy; }
    void setBusy(const QString &holder)
    {
        m_busy = true;
        m_holder = holder;
    }
    // "A base de dados ... está aberta em outro programa ...", for the window
    // and the terminal.
    QString busyText() const;

private:
    QString m_database;
    OpenFailure m_failure;
    bool m_busy = false;
    QString m_holder;
};

// Database login: keys Usuario_Banco / Senha_Banco of section ZOPA, overridden
// by ZOPA_DB_USER / ZOPA_DB_PASSWORD, defaults "KDTZOPA8" / "wdne"; and the
// client library of key DLL.
struct DbLogin {
    QString user;
    QString password;
    QString clientLibrary;
    static DbLogin fromConfig(const InstallationConfig &config);
    // Connection settings for a database with this login (role and
    // character set at their defaults).
    ConnectionParams connectionTo(const QString &database) const;
};

// True when the database opens with the installation's login (a temporary
// connection, closed at once). Errors are swallowed: they only mean "no".
bool databaseOpens(const InstallationConfig &config, const QString &database);
// Why the database does not open with the installation's login, in
// Portuguese ("o arquivo não existe", ...; the whole message when the client
// library does not load); empty when it opens.
QString databaseOpenFailure(const InstallationConfig &config, const QString &database);
// Why the client library of the installation (key DLL) does not load, in
// Portuguese, naming the file and the key; empty when it loads (or a library
// is already loaded in this process).
QString clientLibraryFailure(const InstallationConfig &config);

// The data module: the connections to the current (Conexao) and the following
// (ConexaoSeg) exercise's databases, the client record and the state fragments.
class Tdm {
public:
    // DataModuleCreate: connects Conexao (throws FatalStartupError when its
    // database cannot be opened), reads the client's state and works out the
    // state fragments.
    explicit Tdm(InstallationConfig config);
    ~Tdm();   // DataModuleDestroy

    const InstallationConfig &config() const { return m_config; }

    // The current exercise's connection, connected (ConexaoBeforeConnect runs
    // at every connect).
    FbConnection &Conexao();
    // Closes and reopens Conexao (configuration read again); a dead link's
    // failing detach does not stop it. ConexaoSeg is closed too and connects
    // again on its next use.
    void reconnect();
    // The following exercise's connection, connected on first use. Throws
    // SilentAbort when its database cannot be opened; tried again next call.
    FbConnection &ConexaoSeg();
    // The database ConexaoSeg connects to: RetornaPasta("BS") + "ZOPA" +
    // (Ano + 1) + ".FDB".
    QString followingDatabase() const;

    // "SELECT * FROM CADCLI", read afresh.
    MemTable qrCliente();

    // True when the database RetornaPasta(code with its first "D" made "B") +
    // fileName opens. Errors are swallowed.
    bool TestaConexao(const QString &fileName, const QString &code) const;

    const QString &FiltroDeducaoUF() const { return m_fragments.FiltroDeducaoUF; }
    const QString &OutrasDeducoesIniciaisUF() const { return m_fragments.OutrasDeducoesIniciaisUF; }
    const QString &RenunciaInicialUF() const { return m_fragments.RenunciaInicialUF; }
    const QString &FundebInicialUF() const { return m_fragments.FundebInicialUF; }
    const StateFragments &fragments() const { return m_fragments; }

private:
    void ConexaoBeforeConnect(ConnectionParams &params);
    bool ConexaoSegBeforeConnect(ConnectionParams &params);

    InstallationConfig m_config;
    FbConnection m_conexao;
    FbConnection m_conexaoSeg;
    StateFragments m_fragments;
};
