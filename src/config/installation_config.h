#pragma once

#include "installation_folder.h"

#include <QChar>
#include <QDir>
#include <QString>

#include <functional>

// The suite's installation configuration "ZOPA.INI" and the folder codes that
// it resolves. Stateless: the file is read again at every call.
class InstallationConfig {
public:
    // programFolder: the folder of the running executable (or the folder named
    // with --instalacao). separator: this workstation's path separator, used in
    // the folder paths built for this workstation; the tests pass a backslash
    // to check the Windows results.
    explicit InstallationConfig(QString programFolder, QChar separator = QDir::separator());
    // The folder a program located at start, remembering how it was given.
    explicit InstallationConfig(const InstallationFolder &folder);

    // Environment lookup (APPDATA); tests replace it.
    void setEnvironment(std::function<QString(const QString &)> lookup) { m_env = std::move(lookup); }

    // Called at the start of every LocalizaIni, so the application-wide error
    // handler is in place before the first database access.
    static void setBeforeLocateHook(std::function<void()> hook);

    // Folder (ending with a separator) that holds the given configuration file:
    // the program folder, or in terminal-server mode (TERMINAL_SERVICES "S")
    // the personal folder APPDATA/Tessaldo/ZOPA_8/, where the program folder's
    // file is copied once, without overwriting. Failures to make the personal
    // copy are silent. The file name is matched without regard to case.
    QString LocalizaIni(const QString &fileName = QStringLiteral("ZOPA.INI")) const;
    // Full path of the ZOPA.INI in use.
    QString iniPath() const;
    // A key of section "ZOPA", read afresh; empty when absent.
    QString value(const QString &key) const;
    // Folder for a folder code; creates the folders the code asks for. Throws
    // GeneralError "Não é possível criar o diretório: " + folder, or
    // ConversionError when Ano is not a number and the code shifts the year.
    QString RetornaPasta(const QString &code) const;

    // Program folder, ending with a separator.
    const QString &programFolder() const { return m_programFolder; }
    // How the program folder was given (the program's own, --instalacao or
    // ZOPA_INSTALACAO).
    InstallationSource source() const { return m_source; }
    QChar separator() const { return m_sep; }

private:
    QString m_programFolder;   // ends with a separator
    QChar m_sep;
    InstallationSource m_source = InstallationSource::ProgramFolder;
    std::function<QString(const QString &)> m_env;
};
