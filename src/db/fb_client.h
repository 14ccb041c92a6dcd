#pragma once

// Private to the Firebird layer: the client library's master interface, the
// one place where its exceptions become DatabaseError, and the text codec of
// an attachment. Nothing outside src/db/fb_*.cpp includes this header.

#include <QByteArray>
#include <QString>

#include <firebird/Interface.h>

#include <utility>

namespace fbclient {

Firebird::IMaster *master();
Firebird::IUtil *util();

class TextCodec;

// The server's message lines joined by "\n" (no leading dash) and the first
// status code of an error status vector. The lines carry values (a key, a
// file name) in the attachment's character set: codec decodes them; without
// one they are read in the system's locale.
QString statusText(const Firebird::IStatus *status, const TextCodec *codec = nullptr);
long firstStatusCode(const Firebird::IStatus *status);

[[noreturn]] void rethrowAsDatabaseError(const Firebird::FbException &error, const TextCodec *codec = nullptr);

// Runs a call into the client library with a throwing status wrapper; the
// library's exception is turned into DatabaseError here and only here.
template <typename F>
decltype(auto) guarded(const TextCodec *codec, F &&call)
{
    Firebird::ThrowStatusWrapper status(master()->getStatus());
    struct Disposer {
        Firebird::ThrowStatusWrapper &s;
        ~Disposer() { s.dispose(); }
    } disposer{status};
    try {
        return std::forward<F>(call)(&status);
    } catch (const Firebird::FbException &error) {
        rethrowAsDatabaseError(error, codec);
    }
}

template <typename F>
decltype(auto) guarded(F &&call)
{
    return guarded(nullptr, std::forward<F>(call));
}

// Owns one reference to an interface of the client library and releases it
// (never throws). take() hands the reference over.
template <typename T>
class Ref {
public:
    explicit Ref(T *p = nullptr) : m_p(p) {}
    ~Ref()
    {
        if (m_p)
            m_p->release();
    }
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;
    void reset(T *p)
    {
        if (m_p)
            m_p->release();
        m_p = p;
    }
    T *get() const { return m_p; }
    T *operator->() const { return m_p; }
    T *take()
    {
        T *p = m_p;
        m_p = nullptr;
        return p;
    }

private:
    T *m_p;
};

// Text as the attachment's character set carries it: UTF-8 for UTF8 and
// UNICODE_FSS, Windows-1252 for everything else (NONE included).
class TextCodec {
public:
    explicit TextCodec(const QString &charset = QStringLiteral("NONE"));
    QByteArray encode(const QString &text) const;
    QString decode(const char *bytes, int length) const;
    // The character set id the client sends text parameters with.
    unsigned charsetId() const { return m_charsetId; }
    // Bytes per character of a column in the given character set.
    static int bytesPerChar(unsigned charsetId);

private:
    bool m_utf8 = false;
    unsigned m_charsetId = 0;
};

}  // namespace fbclient
