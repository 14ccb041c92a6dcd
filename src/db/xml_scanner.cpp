/*
 * Scans an XML text held in a QStringView token by token, with one cursor m_pos that only moves
 * forward. next() skips everything that is not an element tag, reports start and end tags, and
 * keeps the names of the open elements in m_open to check nesting. A self-closing tag sets
 * m_pendingEnd, so the following call returns its EndElement without reading. Names and attribute
 * names are views into the text, which is why it must outlive the scanner. Every error goes
 * through fail(), which records where it happened and moves the cursor to the end.
 */
#include "xml_scanner.h"

namespace {

// Only these four characters count as blanks; other Unicode spaces are ordinary text.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

bool isNameStart(QChar c)
{
    // Any character from 0x80 up is accepted, so non-ASCII names pass without a check of which
    // ranges XML allows.
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char(':') || c.unicode() >= 0x80;
}

bool isNameChar(QChar c)
{
    // Digits, '-' and '.' are allowed only after the first character.
    return isNameStart(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.');
}

// Appends the character of an entity body ("amp", "#233", "#xE9"); false for
// an entity the scanner does not know.
bool resolveEntity(QStringView body, QString *out)
{
    if (body == u"lt")
        out->append(QLatin1Char('<'));
    else if (body == u"gt")
        out->append(QLatin1Char('>'));
    else if (body == u"amp")
        out->append(QLatin1Char('&'));
    else if (body == u"quot")
        out->append(QLatin1Char('"'));
    else if (body == u"apos")
        out->append(QLatin1Char('\''));
    else if (body.startsWith(u'#')) {
        bool ok = false;
        // "#xE9" is read in base 16 from "E9", giving 233; an empty or non-digit body such as "#"
        // or "#x" fails toUInt, and "#X41" goes to the decimal branch and fails there.
        const uint code = body.startsWith(u"#x") ? body.mid(2).toUInt(&ok, 16) : body.mid(1).toUInt(&ok, 10);
        // Zero, code points above the Unicode range and surrogate halves are not characters and
        // are refused.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        const char32_t c = code;
        // fromUcs4 writes code points above 0xFFFF as a surrogate pair.
        out->append(QString::fromUcs4(&c, 1));
    } else {
        return false;
    }
    return true;
}

} // namespace

XmlScanner::Token XmlScanner::fail(const QString &why)
{
    m_error = why;
    m_errorLine = 1;
    qsizetype lineStart = 0;
    // The cursor may sit at the end, so the count stops at the text's size.
    const qsizetype end = std::min(m_pos, m_text.size());
    for (qsizetype i = 0; i < end; ++i)
        if (m_text[i] == QLatin1Char('\n')) {
            ++m_errorLine;
            lineStart = i + 1;
        }
    m_errorColumn = int(end - lineStart) + 1;
    // With the cursor at the end and no open element, a later call returns EndOfDocument if a root
    // was seen and Error otherwise.
    m_pos = m_text.size();
    m_open.clear();
    return Token::Error;
}

void XmlScanner::skipBlanks()
{
    while (!atEnd() && isBlank(m_text[m_pos]))
        ++m_pos;
}

// On success the cursor lands just past the terminator; on failure it is left at the end, so the
// caller's premature-end error is placed there.
bool XmlScanner::skipPast(QStringView terminator)
{
    const qsizetype at = m_text.indexOf(terminator, m_pos);
    if (at < 0) {
        m_pos = m_text.size();
        return false;
    }
    m_pos = at + terminator.size();
    return true;
}

// On false the cursor has not moved; on true the name is a view into the text, not a copy.
bool XmlScanner::readName(QStringView *out)
{
    const qsizetype start = m_pos;
    if (atEnd() || !isNameStart(m_text[m_pos]))
        return false;
    while (!atEnd() && isNameChar(m_text[m_pos]))
        ++m_pos;
    *out = m_text.mid(start, m_pos - start);
    return true;
}

// A value with no entity or blank is taken as one slice at the closing quote; the first entity or
// blank switches to building the value piece by piece. m_error is set only for '<' and a bad
// entity, so false with m_error empty means no opening quote or no closing one.
bool XmlScanner::readAttributeValue(QString *out)
{
    if (atEnd() || (m_text[m_pos] != QLatin1Char('"') && m_text[m_pos] != QLatin1Char('\'')))
        return false;
    const QChar quote = m_text[m_pos++];
    qsizetype plain = m_pos;   // start of the run not yet copied
    out->clear();
    bool built = false;
    while (!atEnd()) {
        const QChar c = m_text[m_pos];
        if (c == quote) {
            if (built)
                out->append(m_text.mid(plain, m_pos - plain));
            else
                *out = m_text.mid(plain, m_pos - plain).toString();
            ++m_pos;
            return true;
        }
        if (c == QLatin1Char('<')) {
            m_error = QStringLiteral("caractere '<' no valor de um atributo");
            return false;
        }
        if (c == QLatin1Char('&') || isBlank(c)) {
            out->append(m_text.mid(plain, m_pos - plain));
            built = true;
            if (c == QLatin1Char('&')) {
                // For "&amp;" the semicolon is 4 characters on and the body is "amp"; a semicolon
                // more than 12 characters away is refused before resolveEntity is called.
                const qsizetype semi = m_text.indexOf(QLatin1Char(';'), m_pos);
                if (semi < 0 || semi - m_pos > 12 || !resolveEntity(m_text.mid(m_pos + 1, semi - m_pos - 1), out)) {
                    m_error = QStringLiteral("referência de entidade inválida");
                    return false;
                }
                m_pos = semi + 1;
            } else {
                // Line ends and tabs in a value read as blanks; CR LF as one.
                out->append(QLatin1Char(' '));
                ++m_pos;
                if (c == QLatin1Char('\r') && !atEnd() && m_text[m_pos] == QLatin1Char('\n'))
                    ++m_pos;
            }
            // The plain run starts again after the replaced entity or blank.
            plain = m_pos;
            continue;
        }
        ++m_pos;
    }
    // The text ended inside the value; the caller reports a premature end because the cursor is at
    // the end.
    return false;
}

XmlScanner::Token XmlScanner::next()
{
    static const QString premature = QStringLiteral("fim inesperado do arquivo");
    // Reports the end of the self-closing element read by the previous call, popping the name
    // pushed with its start.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_name = m_open.takeLast();
        return Token::EndElement;
    }
    for (;;) {
        if (atEnd()) {
            if (!m_open.isEmpty())
                return fail(premature);
            if (!m_rootSeen)
                return fail(QStringLiteral("o arquivo não tem nenhum elemento"));
            return Token::EndOfDocument;
        }
        // Text between tags is skipped; only non-blank text while no element is open is an error,
        // before the root as well as after it.
        if (m_text[m_pos] != QLatin1Char('<')) {
            const qsizetype lt = m_text.indexOf(QLatin1Char('<'), m_pos);
            const qsizetype end = lt < 0 ? m_text.size() : lt;
            if (m_open.isEmpty() && !m_text.mid(m_pos, end - m_pos).trimmed().isEmpty())
                return fail(QStringLiteral("texto fora do elemento raiz"));
            m_pos = end;
            continue;
        }
        const QStringView rest = m_text.mid(m_pos);
        // Processing instructions, the XML declaration included, are skipped whole.
        if (rest.startsWith(u"<?")) {
            if (!skipPast(u"?>"))
                return fail(premature);
            continue;
        }
        if (rest.startsWith(u"<!--")) {
            if (!skipPast(u"-->"))
                return fail(premature);
            continue;
        }
        if (rest.startsWith(u"<![CDATA[")) {
            // CDATA is accepted only inside the root, and its content is skipped like other text.
            if (m_open.isEmpty())
                return fail(QStringLiteral("CDATA fora do elemento raiz"));
            if (!skipPast(u"]]>"))
                return fail(premature);
            continue;
        }
        if (rest.startsWith(u"<!DOCTYPE")) {
            // One declaration, looked at up to its own end: repeated ones
            // would make every later search run over the rest of the file.
            if (m_doctypeSeen)
                return fail(QStringLiteral("mais de uma declaração DOCTYPE"));
            m_doctypeSeen = true;
            const qsizetype end = rest.indexOf(u'>');
            // A DOCTYPE after the root, or one with '[' before its first '>', is refused; end is
            // checked before first() because it is -1 when no '>' follows.
            if (m_rootSeen || (end >= 0 && rest.first(end).contains(u'[')))
                return fail(QStringLiteral("declaração DOCTYPE não suportada"));
            if (!skipPast(u">"))
                return fail(premature);
            continue;
        }
        if (rest.startsWith(u"</")) {
            m_pos += 2;
            QStringView closing;
            if (!readName(&closing))
                return fail(atEnd() ? premature : QStringLiteral("nome de elemento esperado"));
            skipBlanks();
            if (atEnd())
                return fail(premature);
            if (m_text[m_pos] != QLatin1Char('>'))
                return fail(QStringLiteral("'>' esperado"));
            // The end tag must name exactly the innermost open element.
            if (m_open.isEmpty() || m_open.last() != closing)
                return fail(QStringLiteral("a marca </%1> não fecha o elemento aberto").arg(closing));
            ++m_pos;
            m_name = m_open.takeLast();
            return Token::EndElement;
        }

        // The cursor moves past '<'; once the root has been closed the stack is empty again, so
        // any further start tag is a second root.
        ++m_pos;
        if (m_open.isEmpty() && m_rootSeen)
            return fail(QStringLiteral("mais de um elemento raiz"));
        QStringView element;
        if (!readName(&element))
            return fail(atEnd() ? premature : QStringLiteral("nome de elemento esperado"));
        // Cleared for each start tag, so attributes() always describes the latest element only.
        m_attributes.clear();
        m_attributeNames.clear();
        for (;;) {
            // Remembers where the blanks begin, to require at least one blank before each
            // attribute: "<a b='1'c='2'>" fails at c.
            const qsizetype before = m_pos;
            skipBlanks();
            if (atEnd())
                return fail(premature);
            const QChar c = m_text[m_pos];
            if (c == QLatin1Char('>')) {
                ++m_pos;
                break;
            }
            if (c == QLatin1Char('/')) {
                if (m_pos + 1 >= m_text.size())
                    return fail(premature);
                if (m_text[m_pos + 1] != QLatin1Char('>'))
                    return fail(QStringLiteral("'>' esperado"));
                m_pos += 2;
                m_pendingEnd = true;
                break;
            }
            if (m_pos == before)
                return fail(QStringLiteral("espaço esperado antes do atributo"));
            Attribute a;
            if (!readName(&a.name))
                return fail(QStringLiteral("nome de atributo esperado"));
            skipBlanks();
            if (atEnd())
                return fail(premature);
            if (m_text[m_pos] != QLatin1Char('='))
                return fail(QStringLiteral("'=' esperado depois do atributo %1").arg(a.name));
            ++m_pos;
            skipBlanks();
            // Cleared so that a message from readAttributeValue can be told apart from a missing
            // value.
            m_error.clear();
            if (!readAttributeValue(&a.value))
                return fail(atEnd() ? premature : (m_error.isEmpty() ? QStringLiteral("valor de atributo esperado") : m_error));
            // A row has a handful of attributes: compare them in place; a
            // hostile one with thousands goes through a set, so the check
            // stays linear.
            constexpr qsizetype fewAttributes = 16;
            bool repeated = false;
            // The set is built lazily from the first 16 names when an element reaches that many,
            // and then kept in step with each new name.
            if (m_attributes.size() < fewAttributes) {
                for (const Attribute &other : std::as_const(m_attributes))
                    repeated = repeated || other.name == a.name;
            } else {
                if (m_attributeNames.isEmpty())
                    for (const Attribute &other : std::as_const(m_attributes))
                        m_attributeNames.insert(other.name);
                repeated = m_attributeNames.contains(a.name);
                m_attributeNames.insert(a.name);
            }
            if (repeated)
                return fail(QStringLiteral("atributo %1 repetido").arg(a.name));
            m_attributes.push_back(std::move(a));
        }
        // The element counts as the root from here on, even if it is empty.
        m_open.push_back(element);
        m_rootSeen = true;
        m_name = element;
        return Token::StartElement;
    }
}
