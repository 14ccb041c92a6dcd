#include "console.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdlib>

namespace {
UINT g_previousCodePage = 0;
}
#endif

void prepareConsoleOutput()
{
#ifdef _WIN32
    // Only the console's code page changes: output redirected to a file or a
    // pipe is the same UTF-8 bytes. The console gets its own page back at exit,
    // for the programs run in it after this one.
    g_previousCodePage = GetConsoleOutputCP();
    if (g_previousCodePage == 0 || g_previousCodePage == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8))
        return;
    std::atexit([] { SetConsoleOutputCP(g_previousCodePage); });
#endif
}
