#include "fuzz_input.h"

#include "config/ini_file.h"
#include "errors/app_error.h"

// The INI reader on any file, and a rewrite of one key that must keep every
// other line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const IniFile ini(fuzzFile(data, size, "ZOPA.INI"));
    ini.readString(QStringLiteral("ZOPA"), QStringLiteral("Ano"));
    ini.readString(QStringLiteral("zopa"), QStringLiteral("Servidor"), QStringLiteral("x"));
    try {
        ini.writeString(QStringLiteral("SIOPS"), QStringLiteral("EMPRESA"), QStringLiteral("1"));
        if (ini.readString(QStringLiteral("SIOPS"), QStringLiteral("EMPRESA")) != QLatin1String("1"))
            __builtin_trap();
    } catch (const AppError &) {
    }
    return 0;
}
