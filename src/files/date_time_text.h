#pragma once

#include <QDateTime>
#include <QString>

// A date and time as the program writes it, for people and in its own files
// (the lock, the publish journal, the run history): "05/01/2018 16:02:07".
QString dateTimeText(const QDateTime &when);
// The text back; invalid when it is not in that form.
QDateTime dateTimeFromText(const QString &text);
