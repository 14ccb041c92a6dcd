/*
 * Checks that tracerPid reads the number after "TracerPid:" in process status text, giving 0 when
 * that line is absent, and that debuggerAttached reports false under the test runner.
 */
#include "errors/debugger.h"

#include <gtest/gtest.h>

TEST(Debugger, TracerPidFromStatusText)
{
    EXPECT_EQ(0, tracerPid(QStringLiteral("Name:\tsiops-zopa\nState:\tR (running)\nTracerPid:\t0\nUid:\t0\n")));
    EXPECT_EQ(4321, tracerPid(QStringLiteral("Name:\tsiops-zopa\nTracerPid:\t4321\nUid:\t0\n")));
    EXPECT_EQ(0, tracerPid(QStringLiteral("Name:\tsiops-zopa\n")));
}

TEST(Debugger, NotAttachedUnderTheTestRunner)
{
    EXPECT_FALSE(debuggerAttached());
}
