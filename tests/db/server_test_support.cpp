/*
 * Provides helpers for the server tests. They look up the shared server's address and the login
 * password in the environment. PrivateServer drives an external server script with start, kill and
 * stop commands on a folder inside its own temporary directory. makeServerInstallation rewrites an
 * installation's INI so that it points at a server.
 */
#include "server_test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace fbserver {

QString sharedAddress()
{
    return qEnvironmentVariable("SIOPS_TEST_FB_SERVER");
}

QString password()
{
    return qEnvironmentVariable("ZOPA_DB_PASSWORD");
}

PrivateServer::PrivateServer() : m_folder(m_dir.filePath(QStringLiteral("servidor")))
{
    // The server is started at construction only when a password is set; otherwise m_why says why,
    // and running() stays false.
    if (password().isEmpty())
        m_why = QStringLiteral("ZOPA_DB_PASSWORD não definida (os testes com servidor rodam por scripts/test)");
    else
        start();
}

PrivateServer::~PrivateServer()
{
    // The destructor stops the server and ignores whether the stop succeeded.
    script(QStringLiteral("stop"), nullptr);
}

bool PrivateServer::start()
{
    QString out;
    if (!script(QStringLiteral("start"), &out)) {
        // A failed start clears the address, so running() reports false.
        m_address.clear();
        return false;
    }
    // The script prints the address on standard output, and trimming drops the trailing newline.
    m_address = out.trimmed();
    return true;
}

void PrivateServer::kill()
{
    script(QStringLiteral("kill"), nullptr);
}

bool PrivateServer::script(const QString &command, QString *out)
{
    QProcess p;
    p.start(QStringLiteral(SIOPS_FIREBIRD_SERVER_SCRIPT), {command, m_folder});
    // A timeout after 120 s, a crash or a nonzero exit all count as failure, and the script's
    // standard error is kept in m_why.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_why = QStringLiteral("firebird-server %1: %2").arg(command, QString::fromLocal8Bit(p.readAllStandardError()));
        return false;
    }
    if (out)
        *out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return true;
}

void makeServerInstallation(const QString &root, const QString &address)
{
    const QString data = QDir::toNativeSeparators(root + QStringLiteral("/ZOPA_8/CIDADES/DEMO/"));
    QFile ini(QDir(root).filePath(QStringLiteral("ZOPA.INI")));
    // If the INI cannot be opened, the function returns and leaves the installation unchanged.
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // The lines end in CRLF, and the same native data path is written as both Caminho_Base_Dados
    // and Diretorio_Servidor.
    ini.write(QStringLiteral("[ZOPA]\r\nAno=2017\r\nServidor=%1\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=%2\r\n"
                             "Diretorio_Servidor=%2\r\n")
                  .arg(address, data)
                  .toUtf8());
}

}  // namespace fbserver
