#pragma once

#include <QString>

// True while a debugger is attached to this process (Linux: TracerPid of
// /proc/self/status; Windows: IsDebuggerPresent).
bool debuggerAttached();

// The tracer's process id in the text of a /proc/<pid>/status file; 0 when
// none or when the line is missing.
long tracerPid(const QString &procStatusText);
