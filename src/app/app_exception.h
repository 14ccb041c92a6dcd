#pragma once

#include "errors/error_translation.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>

// Host of the application-wide error handler: the object "frmAppException",
// never shown, child of the application. It keeps no state between errors;
// the callbacks below are how the start-up wires it to the data module.
class TfrmAppException : public QObject {
    Q_OBJECT
public:
    explicit TfrmAppException(QObject *parent = nullptr);

    // The host of this application, created (as a child of the application)
    // when it does not exist yet.
    static TfrmAppException *instance();

    // Classifies, translates and shows the error; never rethrows. SilentAbort
    // shows nothing; any other std::exception counts as kind 5 with what().
    void AppException(const std::exception &error);

    // Closes and reopens dm's Conexao after a lost-connection message. Unset
    // (no data module): only the message is shown.
    void setReconnect(std::function<void()> reconnect) { m_reconnect = std::move(reconnect); }
    // Support contacts, read at each error (keys of ZOPA.INI). Unset: empty.
    void setSupportSource(std::function<SupportSettings()> source) { m_support = std::move(source); }
    // Owner of the message boxes (the main window); null: the active window.
    void setMessageOwner(QWidget *owner) { m_owner = owner; }

    // What the translation knows of this program: its file name, a debugger,
    // the support contacts.
    ErrorContext context() const;

private:
    std::function<void()> m_reconnect;
    std::function<SupportSettings()> m_support;
    QPointer<QWidget> m_owner;
};

// The database's reason for refusing a statement, in the handler's terms
// (refusalReason with this program's context), for a message of the window's own.
QString databaseRefusalText(long statusCode, const QString &text);

// Creates frmAppException if needed and makes AppException the application's
// unhandled-error handler. Runs before every configuration lookup, so the
// handler is in place before the first database access.
void installAppExceptionHandler();
