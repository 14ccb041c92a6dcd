/*
 * Reads value files (.IMPT) into per-line figures and formats cents back into amounts with dots
 * and a comma. read decodes the bytes as Windows-1252 and takes each line's code and its V-tagged
 * fields. It converts each well-formed amount to cents and adds all of them into one total for the
 * file. Malformed amounts are listed in unreadable instead of counted.
 */
#include "value_file_figures.h"

#include "files/windows1252.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// "2.728.700,00" -> 272870000
qint64 cents(QString text)
{
    // Only reached with text that has already matched the amount pattern, so a comma is always
    // there. Example: "-1.234,5" becomes "1234,5" after the sign is noted; whole is 1234, fraction
    // "5" is padded to "50", and the result is -123450.
    const bool negative = text.startsWith(QLatin1Char('-'));
    text.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    const qint64 whole = text.left(comma).toLongLong();
    const qint64 fraction = text.mid(comma + 1).left(2).leftJustified(2, QLatin1Char('0')).toLongLong();
    const qint64 value = whole * 100 + fraction;
    return negative ? -value : value;
}

} // namespace

ValueFileFigures ValueFileFigures::read(const QByteArray &bytes)
{
    static const QRegularExpression field(QStringLiteral("(V\\d+):\\[>(.*?)<\\]"));
    // "1.234,56", "1234,5", "-0,05": anything else would be read as a wrong amount.
    static const QRegularExpression amount(QStringLiteral("^-?(?:\\d{1,3}(?:\\.\\d{3})+|\\d+),\\d{1,2}$"));
    ValueFileFigures figures;
    // Counts how many times each code has been seen so far in the file.
    QHash<QString, int> seen;
    const QString text = fromWindows1252(bytes);
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(';'));
        Line figure;
        // The code is the second field between semicolons; it is empty when the line has no
        // semicolon.
        figure.code = fields.value(1);
        // A repeated code gets " (2)", " (3)" and so on, so each line keeps a distinct key.
        if (const int repeat = ++seen[figure.code]; repeat > 1)
            figure.code += QStringLiteral(" (%1)").arg(repeat);
        for (auto it = field.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // An empty field is skipped silently. A non-empty field that is no amount goes to
            // unreadable as code, tag and text. Neither adds to the total.
            if (!amount.match(m.captured(2)).hasMatch()) {
                if (!m.captured(2).isEmpty())
                    figures.unreadable << figure.code + QLatin1Char(' ') + m.captured(1) + QStringLiteral(": ")
                            + m.captured(2);
                continue;
            }
            const qint64 value = cents(m.captured(2));
            figure.values.insert(m.captured(1), value);
            figures.total += value;
        }
        figures.lines.append(figure);
    }
    return figures;
}

QString formatCents(qint64 value)
{
    const bool negative = value < 0;
    // Negates value + 1 first, so even the smallest qint64 does not overflow.
    const quint64 magnitude = negative ? quint64(-(value + 1)) + 1 : quint64(value);
    QString whole = QString::number(magnitude / 100);
    // Inserts a dot every three digits from the right: "2728700" becomes "2.728.700", so 272870000
    // formats as "2.728.700,00".
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char('.'));
    return (negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char(',')
        + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString formatDifference(qint64 value)
{
    // Only positive values get a "+"; zero gives "0,00" and -500 gives "-5,00".
    return value > 0 ? QStringLiteral("+") + formatCents(value) : formatCents(value);
}

bool isValueFileName(const QString &fileName)
{
    // The ".IMPT" suffix is matched without regard to case.
    return fileName.endsWith(QLatin1String(".IMPT"), Qt::CaseInsensitive);
}
