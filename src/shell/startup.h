#pragma once

#include <QStringList>

class InstallationConfig;

// Start-up of the program, after the application object exists: title and
// locale, the error handler's installation hook, the data module (a missing
// database ends here with a message and status 1), the main window, the
// exception host, the image module and the first wait window; then the event
// loop until the main window closes.
//
// launchArgs: the arguments after the program name (marker, user name).
// Returns the program's exit status: 0 normally, 1 when the current exercise's
// database cannot be opened or the launch marker was refused.
int runApplication(const QStringList &launchArgs, const InstallationConfig &config);
