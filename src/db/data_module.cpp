#include "data_module.h"

#include "file_holder.h"

#include "client_library.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

namespace {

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
    login.clientLibrary = config.value(QStringLiteral("DLL"));
    return login;
}

Tdm::Tdm(InstallationConfig config) : m_config(std::move(config))
{
    // DataModuleCreate: the client record is the first access and connects.
    qrCliente();
    const MemTable aux = Conexao().query(QStringLiteral("SELECT EST FROM CADCLI"));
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
    Conexao();
}

FbConnection &Tdm::ConexaoSeg()
{
    if (!m_conexaoSeg.isOpen()) {
        ConnectionParams params;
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

QString databaseOpenFailure(const InstallationConfig &config, const QString &database, bool *inUse)
{
    if (inUse)
        *inUse = false;
    try {
        FbConnection test;
        test.open(DbLogin::fromConfig(config).connectionTo(database));
        test.close();
        return {};
    } catch (const ClientLibraryError &e) {
        return e.text();
    } catch (const AppError &e) {
        const bool local = !database.contains(QLatin1Char(':')) || QFileInfo(database).isAbsolute();
        if (local && !QFileInfo::exists(database))
            return QStringLiteral("o arquivo não existe");
        switch (e.statusCode()) {
        case 335544472L: return QStringLiteral("usuário ou senha do banco de dados recusados");
        case 335544721L:
        case 335544726L:
        case 335544727L: return QStringLiteral("o servidor de banco de dados não respondeu");
        case 335544323L: return QStringLiteral("o arquivo não é uma base de dados válida (danificado?)");
        case 335544344L:
            // One I/O code for several faults; the operation in its text tells them apart.
            if (e.text().contains(QLatin1String("during \"lock\"")) || e.text().contains(QLatin1String("already opened"))) {
                if (inUse)
                    *inUse = true;
                return QStringLiteral("o arquivo existe e está em uso por outro programa (o programa de janelas desta "
                                      "instalação, por exemplo): feche esse programa, ou use um servidor Firebird para "
                                      "que várias estações usem a base ao mesmo tempo");
            }
            if (e.text().contains(QLatin1String("during \"read\"")))
                return QStringLiteral("o arquivo está incompleto ou danificado (a leitura falhou)");
            return QStringLiteral("o arquivo não pôde ser aberto (sem permissão de acesso ou em uso por outro programa)");
        default: break;
        }
        // The server's first message line; it never carries the password.
        return QStringLiteral("erro do banco de dados: ") + e.text().section(QLatin1Char('\n'), 0, 0);
    } catch (const std::exception &e) {
        return QStringLiteral("erro do banco de dados: ") + QString::fromLocal8Bit(e.what());
    }
}

QString clientLibraryFailure(const InstallationConfig &config)
{
    try {
        fbclient::processClientLibrary(DbLogin::fromConfig(config).clientLibrary);
        return {};
    } catch (const ClientLibraryError &e) {
        return e.text();
    }
}

bool Tdm::TestaConexao(const QString &fileName, const QString &code) const
{
    QString databaseCode = code;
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
        QString cause;
        bool clientLibrary = false;
        bool inUse = false;
        try {
            database = m_config.RetornaPasta(QStringLiteral("B")) + QStringLiteral("ZOPA") + ano + QStringLiteral(".FDB");
            if (!QFileInfo(m_config.iniPath()).isFile()) {
                cause = QStringLiteral("ZOPA.INI não encontrado (procurado em %1)")
                            .arg(QDir::toNativeSeparators(QFileInfo(m_config.iniPath()).absolutePath()));
            } else {
                cause = clientLibraryFailure(m_config);
                clientLibrary = !cause.isEmpty();
                if (!clientLibrary)
                    cause = databaseOpenFailure(m_config, database, &inUse);
            }
        } catch (const AppError &e) {
            cause = e.text();
        }
        FatalStartupError fatal(database, cause, clientLibrary);
        if (inUse)
            fatal.setBusy(programHoldingFile(database));
        throw fatal;
    }
    params = DbLogin::fromConfig(m_config).connectionTo(m_config.RetornaPasta(QStringLiteral("B")) + QStringLiteral("ZOPA")
                                                         + ano + QStringLiteral(".FDB"));
}

QString Tdm::followingDatabase() const
{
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
