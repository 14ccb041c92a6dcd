#pragma once

#include <QByteArray>
#include <QString>

// Writes the bytes to a temporary file in the target's folder and renames it
// over the target only when complete, so nobody ever reads a half-written
// file. When writing fails no file of that name is left behind: the old one
// is removed too, so a stale file cannot pass for this run's output.
// Returns false on failure with the reason in *error.
bool replaceFile(const QString &path, const QByteArray &bytes, QString *error);
