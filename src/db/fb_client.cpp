/*
 * Bridges the Firebird client library and the rest of the program. master and util reach the
 * process-wide library. statusText and firstStatusCode turn an error status vector into the text
 * and code of a DatabaseError. TextCodec converts attachment text between QString and UTF-8 or
 * Windows-1252 bytes.
 */
#include "fb_client.h"

#include "client_library.h"

#include "errors/app_error.h"
#include "files/windows1252.h"

#include <QStringList>

#include <ibase.h>

#include <cstring>

namespace fbclient {

Firebird::IMaster *master()
{
    return processClientLibrary().master();
}

Firebird::IUtil *util()
{
    return master()->getUtilInterface();
}

QString statusText(const Firebird::IStatus *status, const TextCodec *codec)
{
    // fb_interpret walks the vector one message at a time; Firebird's own
    // texts are plain ASCII, the values put into them are not.
    const ClientLibrary &library = processClientLibrary();
    const intptr_t *vector = status->getErrors();
    QStringList lines;
    char buffer[1024];
    // interpret advances vector past each message it writes into the buffer, and the loop stops
    // once it returns zero or less. The 1024-byte buffer holds one message at a time.
    while (library.interpret(buffer, sizeof buffer, &vector) > 0) {
        QString line = codec ? codec->decode(buffer, int(std::strlen(buffer))) : QString::fromLocal8Bit(buffer);
        while (line.startsWith(QLatin1Char('-')))
            line.remove(0, 1);
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

long firstStatusCode(const Firebird::IStatus *status)
{
    const intptr_t *vector = status->getErrors();
    // Only a vector whose first entry is isc_arg_gds yields a code, the value right after it. Any
    // other first entry gives 0.
    if (vector[0] == isc_arg_gds)
        return long(vector[1]);
    return 0;
}

void rethrowAsDatabaseError(const Firebird::FbException &error, const TextCodec *codec)
{
    throw DatabaseError(statusText(error.getStatus(), codec), firstStatusCode(error.getStatus()));
}

TextCodec::TextCodec(const QString &charset)
{
    const QString name = charset.trimmed().toUpper();
    // Name matching ignores case and surrounding blanks. Only UTF8 and UNICODE_FSS decode as
    // UTF-8; an unknown name such as WIN1251 falls to id 0 and is read as Windows-1252.
    m_utf8 = name == QLatin1String("UTF8") || name == QLatin1String("UNICODE_FSS");
    if (name == QLatin1String("UTF8"))
        m_charsetId = 4;
    else if (name == QLatin1String("UNICODE_FSS"))
        m_charsetId = 3;
    else if (name == QLatin1String("WIN1252"))
        m_charsetId = 53;
    else
        m_charsetId = 0;   // NONE: bytes pass unchanged
}

QByteArray TextCodec::encode(const QString &text) const
{
    return m_utf8 ? text.toUtf8() : toWindows1252(text);
}

QString TextCodec::decode(const char *bytes, int length) const
{
    // fromRawData wraps the caller's bytes without copying them. The conversion below copies them
    // into the result, so raw must not outlive this call.
    const QByteArray raw = QByteArray::fromRawData(bytes, length);
    return m_utf8 ? QString::fromUtf8(raw) : fromWindows1252(raw);
}

int TextCodec::bytesPerChar(unsigned charsetId)
{
    switch (charsetId) {
    case 3: return 3;   // UNICODE_FSS
    case 4: return 4;   // UTF8
    default: return 1;
    }
}

}  // namespace fbclient
