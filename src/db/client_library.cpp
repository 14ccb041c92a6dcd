/*
 * Loads the Firebird client library at run time, trying each candidate name in turn through the
 * platform loader. A library that loads counts only if it also has fb_get_master_interface and
 * fb_interpret. The first one that serves is kept and its master interface is fetched; any other
 * is unloaded. When none serves, the failures are joined into one ClientLibraryError, whose
 * wording depends on whether the key DLL named the file. processClientLibrary keeps the first
 * successful load for the rest of the process.
 */
#include "client_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

#include <firebird/Interface.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace fbclient {

namespace {

using MasterFn = Firebird::IMaster *(ISC_EXPORT *)();
using InterpretEntry = ISC_LONG(ISC_EXPORT *)(ISC_SCHAR *, unsigned int, const ISC_STATUS **);

// One attempt: the handle and entry points, or why the file did not serve.
struct Attempt {
    // Set only when the library loaded; it is released by the constructor if the library does not
    // serve.
    void *handle = nullptr;
    void *master = nullptr;
    void *interpret = nullptr;
    QString file;
    QString failure;   // Portuguese; empty when the library serves
};

#ifdef _WIN32

QString systemFailure(DWORD error)
{
    switch (error) {
    case ERROR_MOD_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return QStringLiteral("arquivo não encontrado");
    case ERROR_BAD_EXE_FORMAT: return QStringLiteral("não é uma biblioteca de 64 bits para Windows");
    case ERROR_ACCESS_DENIED: return QStringLiteral("sem permissão de leitura");
    default: return QStringLiteral("não pôde ser carregado (erro %1 do sistema)").arg(error);
    }
}

Attempt open(const QString &name)
{
    Attempt a;
    // No error box of the system for a missing dependency: the program says it.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const QString native = QDir::toNativeSeparators(name);   // LoadLibrary wants backslashes in a path
    HMODULE module = LoadLibraryW(reinterpret_cast<LPCWSTR>(native.utf16()));
    // Read straight after LoadLibraryW, before SetErrorMode runs.
    const DWORD error = GetLastError();
    SetErrorMode(oldMode);
    if (!module) {
        a.failure = systemFailure(error);
        return a;
    }
    a.handle = module;
    a.master = reinterpret_cast<void *>(GetProcAddress(module, "fb_get_master_interface"));
    a.interpret = reinterpret_cast<void *>(GetProcAddress(module, "fb_interpret"));
    wchar_t path[MAX_PATH * 2];
    const DWORD n = GetModuleFileNameW(module, path, DWORD(std::size(path)));
    // The full path of the loaded module when the system gives it, otherwise the name that was
    // asked for.
    a.file = n > 0 ? QString::fromWCharArray(path, int(n)) : name;
    return a;
}

#else

QString loaderFailure(const QString &name, const QString &text)
{
    // The loader's English text is matched for known causes. A path with "/" that does not exist
    // is also taken as missing; anything else is blamed on an unresolved dependency.
    if (text.contains(QLatin1String("No such file")) || (name.contains(QLatin1Char('/')) && !QFileInfo::exists(name)))
        return QStringLiteral("arquivo não encontrado");
    if (text.contains(QLatin1String("wrong ELF class")))
        return QStringLiteral("não é uma biblioteca de 64 bits");
    if (text.contains(QLatin1String("invalid ELF header")) || text.contains(QLatin1String("file too short")))
        return QStringLiteral("não é uma biblioteca");
    if (text.contains(QLatin1String("Permission denied")))
        return QStringLiteral("sem permissão de leitura");
    return QStringLiteral("não pôde ser carregado (falta alguma biblioteca de que ele depende?)");
}

Attempt open(const QString &name)
{
    Attempt a;
    // RTLD_NOW resolves all symbols at load time, so a missing dependency fails here rather than
    // at first use. RTLD_LOCAL keeps the library's symbols out of the global namespace.
    void *handle = ::dlopen(QFile::encodeName(name).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *text = ::dlerror();
        a.failure = loaderFailure(name, text ? QString::fromLocal8Bit(text) : QString());
        return a;
    }
    a.handle = handle;
    a.master = ::dlsym(handle, "fb_get_master_interface");
    a.interpret = ::dlsym(handle, "fb_interpret");
    Dl_info info{};
    // dladdr on the entry point gives the file the loader actually chose; for example,
    // "libfbclient.so.2" becomes its full path.
    a.file = a.master && ::dladdr(a.master, &info) && info.dli_fname ? QFile::decodeName(info.dli_fname) : name;
    return a;
}

bool isWindowsLibraryName(const QString &name)
{
    return name.trimmed().endsWith(QLatin1String(".dll"), Qt::CaseInsensitive);
}

#endif

}  // namespace

QStringList clientLibraryCandidates(const QString &dllKey)
{
    const QString named = dllKey.trimmed();
#ifdef _WIN32
    if (!named.isEmpty())
        return {named};
    return {QStringLiteral("fbclient.dll"), QStringLiteral("gds32.dll")};
#else
    // For example, "fbclient.dll" on Linux gives {"libfbclient.so.2"}, and a blank key gives the
    // same.
    if (!named.isEmpty() && !isWindowsLibraryName(named))
        return {named};
    return {QStringLiteral("libfbclient.so.2")};
#endif
}

ClientLibrary::ClientLibrary(const QString &dllKey)
{
    const QStringList candidates = clientLibraryCandidates(dllKey);
    QStringList failures;
    for (const QString &name : candidates) {
        Attempt a = open(name);
        // A file that loads but lacks either entry point is treated as a failure.
        if (a.failure.isEmpty() && (!a.master || !a.interpret))
            a.failure = QStringLiteral("não é a biblioteca cliente do Firebird (falta fb_get_master_interface)");
        if (a.failure.isEmpty()) {
            // The master interface is fetched once here and reused through master().
            m_master = reinterpret_cast<MasterFn>(a.master)();
            m_interpret = a.interpret;
            m_file = a.file;
            return;
        }
        // A library that loaded but does not serve is let go at once.
#ifdef _WIN32
        if (a.handle)
            FreeLibrary(static_cast<HMODULE>(a.handle));
#else
        if (a.handle)
            ::dlclose(a.handle);
#endif
        failures << QStringLiteral("\"%1\": %2").arg(name, a.failure);
    }
    // For example, a key of " /opt/fb/lib.so " trims to the only candidate, so the message blames
    // the key. On Linux, "fbclient.dll" was replaced by the default name, so the general message
    // is used.
    const bool named = candidates.size() == 1 && candidates.first() == dllKey.trimmed();
    if (named)
        throw ClientLibraryError(QStringLiteral("Não foi possível carregar a biblioteca cliente do Firebird %1. "
                                                "O arquivo é o indicado na chave DLL da seção ZOPA do ZOPA.INI; "
                                                "corrija a chave ou instale o cliente do Firebird.")
                                     .arg(failures.join(QStringLiteral("; "))));
    throw ClientLibraryError(QStringLiteral("Não foi possível carregar a biblioteca cliente do Firebird (%1). "
                                            "Instale o cliente do Firebird ou indique o arquivo na chave DLL da "
                                            "seção ZOPA do ZOPA.INI.")
                                 .arg(failures.join(QStringLiteral("; "))));
}

int ClientLibrary::interpret(char *buffer, unsigned size, const intptr_t **vector) const
{
    // Passing the vector through the cast is valid only while both types have the same size.
    static_assert(sizeof(ISC_STATUS) == sizeof(intptr_t));
    return int(reinterpret_cast<InterpretEntry>(m_interpret)(buffer, size, reinterpret_cast<const ISC_STATUS **>(vector)));
}

const ClientLibrary &processClientLibrary(const QString &dllKey)
{
    static std::unique_ptr<ClientLibrary> library;
    // A constructor that throws leaves the pointer empty, so the next call tries again; once
    // loaded, later key values are ignored.
    if (!library)
        library = std::make_unique<ClientLibrary>(dllKey);
    return *library;
}

}  // namespace fbclient
