#pragma once

#include "fixture_builder.h"

#include "db/fb_connection.h"

#include <QString>
#include <QTemporaryDir>

// A fixture installation built once per test program (read-only use), and
// helpers for tests that need a database of their own.
namespace fbtest {

// Folder of the shared installation (current and following exercise).
const QString &sharedInstallation();

inline ConnectionParams paramsFor(const QString &database)
{
    ConnectionParams p;
    p.database = database;
    p.user = QStringLiteral("KDTZOPA8");
    return p;
}

}  // namespace fbtest
