#pragma once

#include <QString>

class InstallationConfig;

// Why an installation's database does not open: the one classification
// behind the start-up failure window, siops-gerar's message and the lines of
// diagnostico, so the three always tell the same cause.
enum class FailureKind {
    None,
    IniMissing,      // no ZOPA.INI where the program looks for it
    WrongKey,        // a key of section ZOPA cannot give the folders
    ClientLibrary,   // the Firebird client library does not load
    FileMissing,     // a local database file that is not there
    LoginRefused,
    ServerDown,
    InUse,           // a local database another program holds (busy)
    Damaged,
    Other,
};

struct OpenFailure {
    FailureKind kind = FailureKind::None;
    // The cause in one Portuguese line, as diagnostico prints it; never the
    // database password.
    QString text;
    // What to do about it, for someone without a terminal; empty when the
    // text already says it.
    QString advice;

    bool failed() const { return kind != FailureKind::None; }
};

// The installation's configuration: ZOPA.INI missing (naming the folder
// searched) or the first key of section ZOPA that cannot give the folders.
// Kind None when it is usable.
OpenFailure configurationFailure(const InstallationConfig &config);

// Why the database does not open with the installation's login (a temporary
// connection, closed at once); kind None when it opens.
OpenFailure databaseFailure(const InstallationConfig &config, const QString &database);
