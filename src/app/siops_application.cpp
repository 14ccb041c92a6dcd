/*
 * Keeps one process-wide error handler in a function-local static that every static member reaches
 * through installedHandler(). notify() wraps each event delivery in a try block and routes any
 * exception that escapes to handleUnhandledError. That function calls the handler, or writes to
 * the log when none is set.
 */
#include "siops_application.h"

#include <QtDebug>

#include <stdexcept>

namespace {
SiopsApplication::ErrorHandler &installedHandler()
{
    static SiopsApplication::ErrorHandler handler;
    return handler;
}
} // namespace

SiopsApplication::SiopsApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool SiopsApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        handleUnhandledError(error);
    } catch (...) {
        // Exceptions not derived from std::exception carry no what(), so they reach the handler as
        // a runtime_error with a fixed text.
        handleUnhandledError(std::runtime_error("Erro desconhecido"));
    }
    // An event whose handler threw is reported as not handled, and the event loop goes on.
    return false;
}

void SiopsApplication::setUnhandledErrorHandler(ErrorHandler handler)
{
    installedHandler() = std::move(handler);
}

bool SiopsApplication::hasUnhandledErrorHandler()
{
    return bool(installedHandler());
}

void SiopsApplication::handleUnhandledError(const std::exception &error)
{
    // A copy: the handler may replace itself while it runs.
    const ErrorHandler handler = installedHandler();
    if (!handler) {
        qCritical("Erro não tratado: %s", error.what());
        return;
    }
    // The last line of defence: nothing may leave notify().
    try {
        handler(error);
    } catch (const std::exception &inner) {
        qCritical("Erro no tratamento de erro: %s", inner.what());
    }
}
