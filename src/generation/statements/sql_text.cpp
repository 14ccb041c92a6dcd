/*
 * Flattens statement pieces into one line, collapsing whitespace outside quoted literals.
 */
#include "sql_text.h"

QString joinSql(const QStringList &pieces)
{
    const QString text = pieces.join(QLatin1Char(' '));
    QString out;
    out.reserve(text.size());
    bool inLiteral = false;
    bool pendingBlank = false;
    for (const QChar ch : text) {
        if (!inLiteral && ch.isSpace()) {
            // A blank is only remembered, never written at once: leading ones are dropped,
            // trailing ones vanish, and a run becomes one space.
            pendingBlank = !out.isEmpty();
            continue;
        }
        if (pendingBlank) {
            out += QLatin1Char(' ');
            pendingBlank = false;
        }
        if (ch == QLatin1Char('\''))
            inLiteral = !inLiteral;
        out += ch;
    }
    return out;
}
