#pragma once

// The Firebird client library, loaded at run time (dlopen on Linux,
// LoadLibrary on Windows): the installation names it with the key DLL of
// ZOPA.INI, and the suite on Windows brings its own. The rest of the client is
// reached through fb_get_master_interface; fb_interpret is the only other
// entry point the program uses.

#include "errors/app_error.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace Firebird {
class IMaster;
}

// No client library could be loaded. The text is Portuguese and names the
// file(s) tried and the key DLL; never the loader's own text.
class ClientLibraryError : public GeneralError {
public:
    using GeneralError::GeneralError;
};

namespace fbclient {

// The files to try for a value of the key DLL: the value alone when it is
// given, else the platform's usual names (Windows: fbclient.dll, gds32.dll;
// Linux: libfbclient.so.2). On Linux a value that names a Windows library
// (".dll") is left aside: a ZOPA.INI copied from a Windows workstation.
QStringList clientLibraryCandidates(const QString &dllKey);

class ClientLibrary {
public:
    // Loads the first candidate that loads and has both entry points; throws
    // ClientLibraryError otherwise. The library is never unloaded: its
    // threads and the engine it starts live as long as the process.
    explicit ClientLibrary(const QString &dllKey);
    ClientLibrary(const ClientLibrary &) = delete;
    ClientLibrary &operator=(const ClientLibrary &) = delete;

    Firebird::IMaster *master() const { return m_master; }
    // fb_interpret: the next message of a status vector into buffer; its
    // length, or 0 when the vector has no more messages.
    int interpret(char *buffer, unsigned size, const intptr_t **vector) const;
    // The library file as the system found it (a full path when known).
    const QString &file() const { return m_file; }

private:
    Firebird::IMaster *m_master = nullptr;
    void *m_interpret = nullptr;   // fb_interpret, typed in the source file
    QString m_file;
};

// The client library of this process. The first call that succeeds loads it
// with the given key value; every later call returns that library whatever
// it is given (one client library per process). A failed load is tried again
// at the next call.
const ClientLibrary &processClientLibrary(const QString &dllKey = {});

}  // namespace fbclient
