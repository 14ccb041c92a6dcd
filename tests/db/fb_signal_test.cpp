#include "db/fb_connection.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

void markerHandler(int) {}

// The embedded engine installs its own stop handlers on the first attach of
// a process; they must not outlive it, or the program ignores a request to
// stop. This test is alone in its program so that its attach is the first.
TEST(FbSignals, AttachingKeepsTheProgramsStopSignals)
{
    struct sigaction mine {}, before {}, after {};
    mine.sa_handler = markerHandler;
    sigemptyset(&mine.sa_mask);
    sigaction(SIGTERM, &mine, &before);
    sigaction(SIGINT, &mine, nullptr);

    QTemporaryDir dir;
    ConnectionParams params;
    params.database = QDir(dir.path()).filePath(QStringLiteral("SINAIS.FDB"));
    params.user = QStringLiteral("KDTZOPA8");
    FbConnection db;
    db.create(params);
    db.close();
    db.open(params);

    sigaction(SIGINT, &before, &after);
    EXPECT_EQ(after.sa_handler, &markerHandler);
    sigaction(SIGTERM, &before, &after);
    EXPECT_EQ(after.sa_handler, &markerHandler);
    db.close();
}

}  // namespace
