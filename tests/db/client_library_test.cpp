/*
 * Tests how fbclient::ClientLibrary picks and loads the Firebird client library named by the DLL
 * key of the ZOPA section in ZOPA.INI. clientLibraryCandidates turns the key into the files to
 * try, falling back to the platform's default names when the key is blank. Building a
 * ClientLibrary loads the file, and a failure throws ClientLibraryError with a Portuguese message
 * that names the file, the reason and the key to change. The last test accepts either outcome,
 * depending on whether a client is installed on the machine.
 */
#include "db/client_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using fbclient::ClientLibrary;
using fbclient::clientLibraryCandidates;

#ifdef _WIN32
const QStringList kDefaults = {QStringLiteral("fbclient.dll"), QStringLiteral("gds32.dll")};
// It exercises the third kind of failure: the file loads, but the Firebird entry point is missing
// from it.
const QString kNotFirebird = QStringLiteral("kernel32.dll");   // loads, but is another library
const QString kSuffix = QStringLiteral(".dll");
#else
const QStringList kDefaults = {QStringLiteral("libfbclient.so.2")};
const QString kNotFirebird = QStringLiteral("libz.so.1");
const QString kSuffix = QStringLiteral(".so");
#endif

// The message of a load that must fail; empty when it did not fail.
QString failure(const QString &dllKey)
{
    // The library is built and destroyed inside the try. A load that succeeds returns an empty
    // string, so callers tell success from failure with isEmpty.
    try {
        const ClientLibrary library(dllKey);
    } catch (const ClientLibraryError &e) {
        return e.text();
    }
    return {};
}

TEST(ClientLibrary, TheKeyNamesTheOnlyFileElseThePlatformsNamesAreTried)
{
    EXPECT_EQ(clientLibraryCandidates(QString()), kDefaults);
    // A key of only spaces counts as no key.
    EXPECT_EQ(clientLibraryCandidates(QStringLiteral("   ")), kDefaults);
    // Surrounding spaces are trimmed, and a given key yields that single file with no fallback.
    EXPECT_EQ(clientLibraryCandidates(QStringLiteral(" /opt/firebird/lib/libfbclient.so ")),
              QStringList{QStringLiteral("/opt/firebird/lib/libfbclient.so")});
#ifdef _WIN32
    // On Windows the key is kept as written, uppercase extension included.
    EXPECT_EQ(clientLibraryCandidates(QStringLiteral("gds32.DLL")), QStringList{QStringLiteral("gds32.DLL")});
    EXPECT_EQ(clientLibraryCandidates(QStringLiteral("C:\\Firebird\\fbclient.dll")),
              QStringList{QStringLiteral("C:\\Firebird\\fbclient.dll")});
#else
    // A ZOPA.INI copied from a Windows workstation names a Windows library.
    EXPECT_EQ(clientLibraryCandidates(QStringLiteral("gds32.DLL")), kDefaults);
#endif
}

TEST(ClientLibrary, AFileThatDoesNotServeIsNamedWithTheKeyInPortuguese)
{
    QTemporaryDir dir;
    // The missing file is never created. The text file carries the library suffix but holds plain
    // text, so the loader must reject it as not a library.
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("ausente-fbclient") + kSuffix);
    const QString text = QDir(dir.path()).filePath(QStringLiteral("texto-fbclient") + kSuffix);
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("isto não é uma biblioteca\n");
    file.close();

    struct Case {
        QString key;
        QString reason;
    };
    const Case cases[] = {
        {missing, QStringLiteral("arquivo não encontrado")},
#ifdef _WIN32
        {text, QStringLiteral("não é uma biblioteca de 64 bits para Windows")},
#else
        {text, QStringLiteral("não é uma biblioteca")},
#endif
        {kNotFirebird, QStringLiteral("não é a biblioteca cliente do Firebird (falta fb_get_master_interface)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        const QString message = failure(c.key);
        // The message is the fixed lead, the key in quotes, ": ", the reason and ". ", followed by
        // advice about the DLL key.
        EXPECT_TRUE(message.startsWith(QStringLiteral("Não foi possível carregar a biblioteca cliente do Firebird \"")
                                       + c.key + QStringLiteral("\": ") + c.reason + QStringLiteral(". ")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("chave DLL da seção ZOPA do ZOPA.INI"))) << message.toStdString();
        // Never the loader's own English text.
        for (const char *raw : {"No such file", "cannot open", "ELF", "error"})
            EXPECT_FALSE(message.contains(QLatin1String(raw), Qt::CaseInsensitive)) << message.toStdString();
    }
}

TEST(ClientLibrary, WithoutTheKeyThePlatformsClientLoadsOrEveryNameTriedIsSaid)
{
    const QString message = failure(QString());
    // The load succeeded, so a second load is made to inspect it. The default is a bare name, yet
    // file() must give the absolute path of an existing file.
    if (message.isEmpty()) {
        const ClientLibrary library{QString()};
        EXPECT_NE(library.master(), nullptr);
        EXPECT_TRUE(QFileInfo(library.file()).isAbsolute()) << library.file().toStdString();
        EXPECT_TRUE(QFileInfo::exists(library.file())) << library.file().toStdString();
        return;
    }
    // Where no Firebird client is installed (a bare Windows), the message
    // lists what was looked for and how to name another file.
    for (const QString &name : kDefaults)
        EXPECT_TRUE(message.contains(QLatin1Char('"') + name + QStringLiteral("\": arquivo não encontrado")))
            << message.toStdString();
    // Besides listing each default name as not found, the message must tell the user how to
    // install the client or name another file.
    EXPECT_TRUE(message.contains(QStringLiteral("Instale o cliente do Firebird ou indique o arquivo na chave DLL")))
        << message.toStdString();
}

}  // namespace
