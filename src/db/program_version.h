#pragma once

#include <QString>

// The file version in the version resource of a Windows executable, as four
// numbers joined by "." (major, minor, release, build: "8.17.1.0"); empty when
// the file carries none, and always empty on other platforms, which keep no
// version in the executable.
QString fileVersionOf(const QString &executable);

// The same for the running program.
QString runningProgramVersion();
