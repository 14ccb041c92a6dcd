#pragma once

#include <QApplication>

#include <exception>
#include <functional>

// The program's application object. What an event handler throws is caught in
// notify() and handed to the unhandled-error handler (TfrmAppException), and
// the event loop goes on.
class SiopsApplication : public QApplication {
public:
    using ErrorHandler = std::function<void(const std::exception &)>;

    SiopsApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Installs the handler for errors no event handler caught; replaces the
    // previous one. Without a handler the error is written to the log.
    static void setUnhandledErrorHandler(ErrorHandler handler);
    static bool hasUnhandledErrorHandler();
    // Hands an error to the installed handler.
    static void handleUnhandledError(const std::exception &error);
};
