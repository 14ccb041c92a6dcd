/*
 * Small text, date and number helpers used across the program. Digit filtering, left zero padding
 * and dotted code formatting work on QString. Arredonda rounds half away from zero on the decimal
 * digits of a value's 18-significant-digit text rather than on its binary value.
 */
#include "shared_ops.h"

#include "program_version.h"
#include "version.h"
#include "errors/app_error.h"

#include <QDate>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

// Keeps only ASCII digits: "12.345-6" gives "123456".
QString SomenteNumeros(const QString &text)
{
    QString out;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

QString ZerosEsquerda(const QString &text, int width)
{
    // Text already as long as the width, or longer, is returned unchanged.
    return text.size() >= width ? text : QString(width - text.size(), QLatin1Char('0')) + text;
}

QString FormataCodigo(const QString &code)
{
    // Groups the code as 1, 1, 2, 2, 2 and 2 characters: "1234567890" gives "1.2.34.56.78.90". A
    // shorter code leaves empty groups but still gets all five dots.
    return code.mid(0, 1) + QLatin1Char('.') + code.mid(1, 1) + QLatin1Char('.') + code.mid(2, 2) + QLatin1Char('.')
        + code.mid(4, 2) + QLatin1Char('.') + code.mid(6, 2) + QLatin1Char('.') + code.mid(8, 2);
}

int UltimoDiaMes(int month, int year)
{
    if (month < 1 || month > 12)
        throw ConversionError(QStringLiteral("Invalid argument to date encode"));
    // Throws for a month outside 1 to 12; February of a leap year gives 29.
    return QDate(year, month, 1).daysInMonth();
}

double Arredonda(int decimals, double value)
{
    // Zero, infinities and NaN come back as they are.
    if (!std::isfinite(value) || value == 0.0)
        return value;
    decimals = std::clamp(decimals, 0, 18);

    // d.ddddddddddddddddde±x: the 18 significant digits the text conversion sees.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17);
    const std::string text(buf, res.ptr);
    const std::string digits = text.substr(0, 1) + text.substr(2, 17);
    const int exponent = std::stoi(text.substr(text.find('e') + 1));

    // Digits that stay in front of the cut.
    const int keep = exponent + 1 + decimals;
    std::string number;
    // The value has no more digits than the requested decimals, so all 18 come back unchanged.
    if (keep >= int(digits.size())) {
        number = digits + 'e' + std::to_string(exponent - int(digits.size()) + 1);
    } else if (keep < 0) {
        // The first kept digit would lie two or more places past the last decimal, so the result
        // is 0: 0.001 with 0 decimals gives keep -2.
        return 0.0;
    } else {
        // With keep 0, only the first digit decides: 0.6 with 0 decimals gives 1.
        unsigned long long kept = keep == 0 ? 0ULL : std::stoull(digits.substr(0, keep));
        if (digits[keep] >= '5')
            ++kept;
        number = std::to_string(kept) + 'e' + std::to_string(-decimals);
    }
    double out = 0.0;
    std::from_chars(number.data(), number.data() + number.size(), out);
    // Rounding works on the magnitude, so the sign is put back only at the end.
    return value < 0 ? -out : out;
}

QString VersaoPrograma()
{
    // Windows programs carry it in their version resource; elsewhere, and in
    // a program built without one (the tests), the build's version stands.
    const QString fromResource = runningProgramVersion();
    return fromResource.isEmpty() ? QStringLiteral(SIOPS_VERSION_TEXT) : fromResource;
}
