/*
 * Routes uncaught exceptions to one hidden QObject owned by the application, which turns each
 * error into a translated message box and, when the translation asks for it, one reconnect
 * attempt. instance() looks the host up by object name among the application's direct children, so
 * every call while the application lives returns the same object. installAppExceptionHandler
 * registers the host with SiopsApplication through a QPointer, so an error that arrives after the
 * host is destroyed is dropped. context() supplies the program's file name, debugger state and
 * support contacts to both the handler and databaseRefusalText.
 */
#include "app_exception.h"

#include "message_service.h"
#include "siops_application.h"

#include "errors/debugger.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtDebug>

TfrmAppException::TfrmAppException(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("frmAppException"));
}

TfrmAppException *TfrmAppException::instance()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    // The object name set in the constructor is what lets a later call find the existing host
    // instead of creating a second one.
    if (auto *host = app->findChild<TfrmAppException *>(QStringLiteral("frmAppException"), Qt::FindDirectChildrenOnly))
        return host;
    return new TfrmAppException(app);
}

ErrorContext TfrmAppException::context() const
{
    ErrorContext context;
    context.programFileName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    context.debuggerAttached = debuggerAttached();
    // The support source is called at each error, so contacts changed since start-up are the ones
    // shown.
    if (m_support)
        context.support = m_support();
    return context;
}

QString databaseRefusalText(long statusCode, const QString &text)
{
    const TfrmAppException *host = TfrmAppException::instance();
    // With no application there is no host, so the text is built with an empty ErrorContext.
    return refusalReason(statusCode, text, host ? host->context() : ErrorContext{});
}

void TfrmAppException::AppException(const std::exception &error)
{
    // Checked before anything else, so a SilentAbort is neither translated nor shown.
    if (dynamic_cast<const SilentAbort *>(&error))
        return;

    ErrorKind kind = ErrorKind::Other;
    long statusCode = 0;
    QString text;
    if (const auto *appError = dynamic_cast<const AppError *>(&error)) {
        kind = appError->kind();
        statusCode = appError->statusCode();
        text = appError->text();
    } else {
        // An exception that is not an AppError keeps kind Other and status 0; its what() text is
        // decoded from the local 8-bit encoding.
        text = QString::fromLocal8Bit(error.what());
    }

    const ErrorTranslation translation = translateError(kind, statusCode, text, context());
    if (translation.message) {
        // Only the Warning value maps to a warning icon; any other value is shown as information.
        const MessageIcon icon = translation.message->icon == ErrorMessageIcon::Warning ? MessageIcon::Warning
                                                                                         : MessageIcon::Information;
        showMessage(m_owner, translation.message->caption, translation.message->text, icon);
    }

    if (translation.reconnect && m_reconnect) {
        // Tried once per error. A failure must not end the program: the next
        // database access fails again and brings the user back here.
        try {
            m_reconnect();
        } catch (const std::exception &failure) {
            qWarning("Falha ao reabrir a conexão: %s", failure.what());
        }
    }
}

void installAppExceptionHandler()
{
    TfrmAppException *host = TfrmAppException::instance();
    if (!host)
        return;
    // With the QPointer, the registered handler can outlive the host and then does nothing.
    QPointer<TfrmAppException> guarded(host);
    SiopsApplication::setUnhandledErrorHandler([guarded](const std::exception &error) {
        if (guarded)
            guarded->AppException(error);
    });
}
