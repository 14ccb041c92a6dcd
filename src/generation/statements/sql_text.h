#pragma once

#include <QString>
#include <QStringList>

// Joins statement pieces on one line: runs of blanks and line breaks become
// one blank, except inside '...' literals, which stay as written.
QString joinSql(const QStringList &pieces);
