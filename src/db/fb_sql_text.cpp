/*
 * Rewrites named parameters to positional ones in a single left-to-right scan. skipInert
 * recognizes string literals, q-literals, quoted identifiers and comments and returns where they
 * end, so both the word reader and the rewriter copy them untouched. leadingWords reads the first
 * keywords to decide whether the statement is DDL, returned unchanged, or EXECUTE BLOCK, whose
 * rewriting stops at the first top-level AS. Everything else is copied, with each :NAME turned
 * into ? and its name recorded.
 */
#include "fb_sql_text.h"

namespace {

// ASCII letters and underscore only, so a colon before a non-ASCII letter is left as written.
bool isNameStart(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    // Digits and $ may follow but not start a name, so :1 is not a parameter.
    return isNameStart(c) || c.isDigit() || c == QLatin1Char('$');
}

// Index just past the quoted run that starts at i (quote doubled inside).
qsizetype skipQuoted(const QString &sql, qsizetype i)
{
    // A doubled quote stays inside: for 'it''s' the pair is stepped over and the result is just
    // past the last quote. An unterminated run ends at the string's end.
    const QChar quote = sql[i];
    ++i;
    while (i < sql.size()) {
        if (sql[i] == quote) {
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

// q'<d>...<d'>' where the closing delimiter mirrors (, [, { and <. i is at
// the q; returns the index just past the closing quote (or the end).
qsizetype skipAlternativeLiteral(const QString &sql, qsizetype i)
{
    // skipInert checks i + 3 < n first, so the delimiter at i + 2 exists. Other delimiters close
    // with themselves: q'!ab!' ends after the !' pair.
    const QChar open = sql[i + 2];
    QChar close = open;
    if (open == QLatin1Char('('))
        close = QLatin1Char(')');
    else if (open == QLatin1Char('['))
        close = QLatin1Char(']');
    else if (open == QLatin1Char('{'))
        close = QLatin1Char('}');
    else if (open == QLatin1Char('<'))
        close = QLatin1Char('>');
    // A closing delimiter not followed by a quote is content and the search goes on.
    for (qsizetype j = i + 3; j + 1 < sql.size(); ++j)
        if (sql[j] == close && sql[j + 1] == QLatin1Char('\''))
            return j + 2;
    return sql.size();
}

// End of a literal, quoted identifier or comment starting at i; i when none
// starts there.
qsizetype skipInert(const QString &sql, qsizetype i)
{
    const qsizetype n = sql.size();
    const QChar c = sql[i];
    // q starts a literal only at a word boundary and when no space follows the quote; in eq'x' the
    // q belongs to the word and the quote is handled on its own.
    if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && i + 3 < n && sql[i + 1] == QLatin1Char('\'')
        && (i == 0 || !isNameChar(sql[i - 1])) && !sql[i + 2].isSpace())
        return skipAlternativeLiteral(sql, i);
    if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
        return skipQuoted(sql, i);
    // A line comment ends at the newline itself, which the caller then meets as whitespace or
    // copies.
    if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
        const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
        return end < 0 ? n : end;
    }
    if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
        // An unclosed block comment runs to the end of the text.
        const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? n : end + 2;
    }
    return i;
}

// The first words of the statement, upper-cased, comments skipped.
QStringList leadingWords(const QString &sql, int count)
{
    QStringList words;
    qsizetype i = 0;
    // The loop stops at the first character that is neither space nor a word start, so fewer than
    // count words may come back; for "(SELECT" the list is empty.
    while (i < sql.size() && words.size() < count) {
        if (sql[i].isSpace()) {
            ++i;
            continue;
        }
        const qsizetype inert = skipInert(sql, i);
        if (inert != i) {
            i = inert;
            continue;
        }
        if (!isNameStart(sql[i]))
            break;
        qsizetype end = i;
        while (end < sql.size() && isNameChar(sql[end]))
            ++end;
        words << sql.mid(i, end - i).toUpper();
        i = end;
    }
    return words;
}

}  // namespace

PositionalSql toPositional(const QString &sql)
{
    PositionalSql out;
    // Two words are enough to tell DDL and EXECUTE BLOCK apart.
    const QStringList head = leadingWords(sql, 2);
    const QString first = head.value(0);
    if (first == QLatin1String("CREATE") || first == QLatin1String("ALTER") || first == QLatin1String("RECREATE")) {
        out.text = sql;   // DDL takes no parameters; a PSQL body keeps its :variables
        return out;
    }
    const bool block = first == QLatin1String("EXECUTE") && head.value(1) == QLatin1String("BLOCK");

    out.text.reserve(sql.size());
    qsizetype i = 0;
    // Parenthesis depth, so an AS inside the block's parameter list, as in CAST(:x AS INTEGER),
    // does not end the rewritten part.
    int depth = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        const qsizetype inert = skipInert(sql, i);
        if (inert != i) {
            out.text += QStringView(sql).mid(i, inert - i);
            i = inert;
            continue;
        }
        // Names are upper-cased and repeats kept: ":a + :a" yields "? + ?" with names A, A. A
        // colon before a non-name character stays plain text.
        if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql[i + 1])) {
            qsizetype end = i + 1;
            while (end < n && isNameChar(sql[end]))
                ++end;
            out.names << sql.mid(i + 1, end - i - 1).toUpper();
            out.text += QLatin1Char('?');
            i = end;
            continue;
        }
        // Whole words are read at once so AS matches only as a word, never inside a name such as
        // ALIAS.
        if (isNameStart(c)) {
            qsizetype end = i;
            while (end < n && isNameChar(sql[end]))
                ++end;
            const QStringView word = QStringView(sql).mid(i, end - i);
            // From the first top-level AS on, the text is copied verbatim, including its
            // :variables and any literals.
            if (block && depth == 0 && word.compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0) {
                out.text += QStringView(sql).mid(i);   // the block's body
                return out;
            }
            out.text += word;
            i = end;
            continue;
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        out.text += c;
        ++i;
    }
    return out;
}
