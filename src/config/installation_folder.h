#pragma once

#include <QString>

// The environment variable that names an installation folder (the one that
// holds ZOPA.INI) for programs installed outside it, e.g. in /usr/bin.
inline constexpr char kInstallationVariable[] = "ZOPA_INSTALACAO";

// How the installation folder was given; what to correct when it holds no
// ZOPA.INI depends on it.
enum class InstallationSource {
    ProgramFolder,   // the program's own folder
    Option,          // siops-gerar's --instalacao
    Environment,     // ZOPA_INSTALACAO
};

struct InstallationFolder {
    QString path;
    InstallationSource source = InstallationSource::ProgramFolder;
};

// The folder handed to InstallationConfig when a program starts: the folder
// named on the command line (--instalacao) when given, else the one in
// ZOPA_INSTALACAO when set, else the program's own folder. Blank values count
// as absent; a relative path is taken from the current folder.
InstallationFolder locateInstallationFolder(const QString &named, const QString &programFolder);
// Its path alone.
QString installationFolder(const QString &named, const QString &programFolder);
