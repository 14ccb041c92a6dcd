#pragma once

#include "app_error.h"

#include <QString>

#include <functional>
#include <optional>

// Support contacts named in some messages. Optional keys of section "ZOPA" of
// ZOPA.INI, empty when absent: Suporte_Nome, Suporte_Email, Site_Fabricante.
struct SupportSettings {
    QString contactName;
    QString email;
    QString webSite;

    // Reads the keys through `value` (a lookup of section ZOPA, e.g.
    // InstallationConfig::value), so they are read afresh at every error.
    static SupportSettings read(const std::function<QString(const QString &)> &value);
};

// What the translation needs besides the error itself.
struct ErrorContext {
    QString programFileName;    // last component of the running program's path
    bool debuggerAttached = false;
    SupportSettings support;
};

enum class ErrorMessageIcon { Information, Warning };

struct ErrorMessage {
    QString caption;
    ErrorMessageIcon icon = ErrorMessageIcon::Information;
    QString text;               // "\r" (one CR) separates lines
};

struct ErrorTranslation {
    std::optional<ErrorMessage> message;   // empty: the error is dropped quietly
    bool reconnect = false;                // reopen the main connection after the message
};

// The Portuguese message for an error nobody caught. Pure: no state, no I/O.
ErrorTranslation translateError(ErrorKind kind, long statusCode, const QString &text, const ErrorContext &context);

// TrataErroServidor: the message for a server status code; none for codes it
// does not know.
std::optional<QString> TrataErroServidor(long statusCode, const QString &serverText, const SupportSettings &support);

// The reason the database gave for refusing a statement, for a message of the
// program's own that names it: an exception raised by a trigger or procedure
// is its own message, without the engine's "exception N" and name lines and
// without the position lines ("At trigger ... line: 3, col: 3"); a text the
// application-wide handler knows gets that handler's Portuguese; any other
// text stays as the engine wrote it, less its position lines.
QString refusalReason(long statusCode, const QString &text, const ErrorContext &context);
