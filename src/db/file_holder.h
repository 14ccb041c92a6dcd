#pragma once

#include <QString>

// The program of another process that holds the file open, as "isql-fb
// (processo 4242)"; empty when none is found or the system does not tell
// (Windows: the embedded engine's lock names no process).
QString programHoldingFile(const QString &path);
