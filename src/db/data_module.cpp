/*
 * Opens and keeps the program's two Firebird attachments. Tdm connects the current exercise's
 * database lazily through Conexao, whose before-connect step checks the file with TestaConexao;
 * when the file does not open, it works out why and throws FatalStartupError. ConexaoSeg does the
 * same for the following year's database but throws SilentAbort. The login comes from
 * DbLogin::fromConfig. The constructor must connect first, because it reads the client's state
 * through Conexao to build the state fragments.
 */
#include "data_module.h"

#include "file_holder.h"

#include "client_library.h"
#include "open_failure.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QtGlobal>

namespace {

// The order is environment variable, then ini key, then fallback. An empty value at either level
// counts as unset, so an empty ZOPA_DB_USER still falls through to Usuario_Banco.
QString setting(const InstallationConfig &config, const char *key, const char *envName, const char *fallback)
{
    const QString fromEnv = qEnvironmentVariable(envName);
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString fromIni = config.value(QString::fromLatin1(key));
    return fromIni.isEmpty() ? QString::fromLatin1(fallback) : fromIni;
}

QString nextYear(const QString &ano)
{
    bool ok = false;
    // Surrounding blanks are ignored, so " 41 " gives "42". An empty or non-numeric Ano throws
    // ConversionError instead of yielding a year.
    const int year = ano.trimmed().toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(ano));
    return QString::number(year + 1);
}

}  // namespace

DbLogin DbLogin::fromConfig(const InstallationConfig &config)
{
    DbLogin login;
    login.user = setting(config, "Usuario_Banco", "ZOPA_DB_USER", "KDTZOPA8");
    login.password = setting(config, "Senha_Banco", "ZOPA_DB_PASSWORD", "wdne");
    // Unlike user and password, the library has no environment override and no default, so an
    // empty value is passed on as it is.
    login.clientLibrary = config.value(QStringLiteral("DLL"));
    return login;
}

Tdm::Tdm(InstallationConfig config) : m_config(std::move(config))
{
    // DataModuleCreate: the client record is the first access and connects.
    qrCliente();
    const MemTable aux = Conexao().query(QStringLiteral("SELECT EST FROM CADCLI"));
    // A CADCLI with no rows gives an empty state, which still goes to stateFragments.
    const QString est = aux.isEmpty() ? QString() : aux.text(0, QStringLiteral("EST"));
    m_fragments = stateFragments(est);
}

Tdm::~Tdm()
{
    // DataModuleDestroy: a failing detach must not escape a destructor.
    try {
        m_conexao.close();
    } catch (const std::exception &) {
    }
    try {
        m_conexaoSeg.close();
    } catch (const std::exception &) {
    }
}

FbConnection &Tdm::Conexao()
{
    // The parameters are rebuilt on every connect, so a reconnect reads the installation settings
    // again. ConexaoBeforeConnect throws instead of returning when the database does not open, so
    // open only receives a path that passed the check.
    if (!m_conexao.isOpen()) {
        ConnectionParams params;
        ConexaoBeforeConnect(params);
        m_conexao.open(params);
    }
    return m_conexao;
}

void Tdm::reconnect()
{
    // After a lost connection the detach fails; the attachments are let go
    // all the same and replaced. ConexaoSeg reconnects on its next use.
    try {
        m_conexao.close();
    } catch (const DatabaseError &) {
    }
    try {
        m_conexaoSeg.close();
    } catch (const DatabaseError &) {
    }
    // Only DatabaseError is swallowed above. This reopen runs ConexaoBeforeConnect again and can
    // throw FatalStartupError.
    Conexao();
}

FbConnection &Tdm::ConexaoSeg()
{
    if (!m_conexaoSeg.isOpen()) {
        ConnectionParams params;
        // The attachment stays closed after SilentAbort, so the next call repeats the check. A
        // non-integer Ano escapes from here as ConversionError, not as SilentAbort.
        if (!ConexaoSegBeforeConnect(params))
            throw SilentAbort();
        m_conexaoSeg.open(params);
    }
    return m_conexaoSeg;
}

MemTable Tdm::qrCliente()
{
    return Conexao().query(QStringLiteral("SELECT * FROM CADCLI"));
}

ConnectionParams DbLogin::connectionTo(const QString &database) const
{
    ConnectionParams params;
    params.database = database;
    params.user = user;
    params.password = password;
    params.clientLibrary = clientLibrary;
    return params;
}

QString FatalStartupError::explained() const
{
    // The empty second entry puts a blank line between the headline and the details. If no detail
    // is added, the size stays 2 and the headline is returned alone.
    QStringList lines{text(), QString()};
    if (!m_database.isEmpty())
        lines << QStringLiteral("Banco de dados: ") + m_database;
    if (!cause().isEmpty())
        lines << QStringLiteral("Motivo: ") + cause() + (cause().endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
    if (!advice().isEmpty())
        lines << QStringLiteral("O que fazer: ") + advice();
    return lines.size() > 2 ? lines.join(QStringLiteral("\r\n")) : text();
}

bool databaseOpens(const InstallationConfig &config, const QString &database)
{
    return databaseOpenFailure(config, database).isEmpty();
}

QString FatalStartupError::busyText() const
{
    return QStringLiteral("A base de dados \"%1\" está aberta em outro programa%2: nesta instalação local ela só pode "
                          "ser usada por um programa de cada vez. Feche esse programa e tente novamente.")
        .arg(QDir::toNativeSeparators(m_database), m_holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(m_holder));
}

QString databaseOpenFailure(const InstallationConfig &config, const QString &database)
{
    return databaseFailure(config, database).text;
}

QString clientLibraryFailure(const InstallationConfig &config)
{
    try {
        // The library is loaded from the DLL key as DbLogin reads it. A ClientLibraryError becomes
        // its text; any other exception propagates.
        fbclient::processClientLibrary(DbLogin::fromConfig(config).clientLibrary);
        return {};
    } catch (const ClientLibraryError &e) {
        return e.text();
    }
}

bool Tdm::TestaConexao(const QString &fileName, const QString &code) const
{
    QString databaseCode = code;
    // Only the first D becomes B: "D" reads folder key "B" and "DS" reads "BS", the same keys the
    // connect steps build their paths from.
    const qsizetype d = databaseCode.indexOf(QLatin1Char('D'));
    if (d >= 0)
        databaseCode[d] = QLatin1Char('B');
    QString folder;
    try {
        folder = m_config.RetornaPasta(databaseCode);
    } catch (const std::exception &) {
        return false;
    }
    return databaseOpens(m_config, folder + fileName);
}

void Tdm::ConexaoBeforeConnect(ConnectionParams &params)
{
    const QString ano = m_config.value(QStringLiteral("Ano"));
    if (!TestaConexao(QStringLiteral("ZOPA") + ano + QStringLiteral(".FDB"), QStringLiteral("D"))) {
        QString database;
        // The diagnosis goes from general to specific: configuration, then client library, then
        // the database file, and it stops at the first failure. database stays empty when the
        // configuration itself failed, so the message names no file.
        OpenFailure why = configurationFailure(m_config);
        if (!why.failed()) {
            try {
                database = m_config.RetornaPasta(QStringLiteral("B")) + QStringLiteral("ZOPA") + ano
                    + QStringLiteral(".FDB");
                if (const QString library = clientLibraryFailure(m_config); !library.isEmpty())
                    why = OpenFailure{FailureKind::ClientLibrary, library, {}};
                else
                    why = databaseFailure(m_config, database);
            } catch (const AppError &e) {
                // Any AppError raised inside the block is reported as an Other failure instead of
                // escaping.
                why = OpenFailure{FailureKind::Other, e.text(), {}};
            }
        }
        FatalStartupError fatal(database, why);
        // Another program holds a local installation's database: busy, never "não encontrada".
        if (why.kind == FailureKind::InUse)
            fatal.setBusy(programHoldingFile(database));
        throw fatal;
    }
    params = DbLogin::fromConfig(m_config).connectionTo(m_config.RetornaPasta(QStringLiteral("B")) + QStringLiteral("ZOPA")
                                                         + ano + QStringLiteral(".FDB"));
}

QString Tdm::followingDatabase() const
{
    // This matches the path ConexaoSegBeforeConnect connects to, and it throws ConversionError
    // when Ano is not an integer.
    return m_config.RetornaPasta(QStringLiteral("BS")) + QStringLiteral("ZOPA")
        + nextYear(m_config.value(QStringLiteral("Ano"))) + QStringLiteral(".FDB");
}

bool Tdm::ConexaoSegBeforeConnect(ConnectionParams &params)
{
    const QString fileName = QStringLiteral("ZOPA") + nextYear(m_config.value(QStringLiteral("Ano"))) + QStringLiteral(".FDB");
    if (!TestaConexao(fileName, QStringLiteral("DS")))
        return false;
    params = DbLogin::fromConfig(m_config).connectionTo(m_config.RetornaPasta(QStringLiteral("BS")) + fileName);
    return true;
}
