#pragma once

#include <QString>
#include <QTemporaryDir>

// Tests on a real Firebird 3 server (scripts/firebird-server). scripts/test
// starts one for the whole run and names it in SIOPS_TEST_FB_SERVER; tests
// that kill a server start a private one. The login is ZOPA_DB_USER /
// ZOPA_DB_PASSWORD, which scripts/test makes for each run.
namespace fbserver {

// "127.0.0.1/PORT" of the suite's server; empty when none was started.
QString sharedAddress();

// A server of one test, stopped by its process id when the object ends.
class PrivateServer {
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;

    bool running() const { return !m_address.isEmpty(); }
    const QString &address() const { return m_address; }
    const QString &why() const { return m_why; }   // when it did not start
    // Starts it again on the same port and security database.
    bool start();
    // SIGKILL, and waits until the process is gone.
    void kill();

private:
    bool script(const QString &command, QString *out);
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_address;
    QString m_why;
};

// Turns a local installation built by buildInstallation into a server one:
// Servidor=address, SO_Servidor=LINUX, the same data area as both the server
// and this workstation see it.
void makeServerInstallation(const QString &root, const QString &address);

// The password of the suite's login, to check that no output shows it.
QString password();

}  // namespace fbserver
