#include "fuzz_input.h"

#include "config/ini_file.h"
#include "errors/app_error.h"

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// The INI reader on any file; a rewrite of one key that must read back; and
// several keys in one write, which must leave the same bytes as writing them
// one after the other.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const IniFile ini(fuzzFile(data, size, "ZOPA.INI"));
    ini.readString(QStringLiteral("ZOPA"), QStringLiteral("Ano"));
    ini.readString(QStringLiteral("zopa"), QStringLiteral("Servidor"), QStringLiteral("x"));
    try {
        ini.writeString(QStringLiteral("SIOPS"), QStringLiteral("EMPRESA"), QStringLiteral("1"));
        if (ini.readString(QStringLiteral("SIOPS"), QStringLiteral("EMPRESA")) != QLatin1String("1"))
            __builtin_trap();

        const IniFile together(fuzzFile(data, size, "JUNTOS.INI"));
        together.writeStrings(QStringLiteral("siops"), {{QStringLiteral("Bimestre"), QStringLiteral("6")},
                                                        {QStringLiteral("IBGE"), QStringLiteral("431234")}});
        const IniFile apart(fuzzFile(data, size, "SEPARADOS.INI"));
        apart.writeString(QStringLiteral("siops"), QStringLiteral("Bimestre"), QStringLiteral("6"));
        apart.writeString(QStringLiteral("siops"), QStringLiteral("IBGE"), QStringLiteral("431234"));
        if (contents(together.path()) != contents(apart.path()))
            __builtin_trap();
    } catch (const AppError &) {
    }
    return 0;
}
