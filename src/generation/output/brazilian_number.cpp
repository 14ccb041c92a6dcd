/*
 * Formats a number for the SIOPS files without any locale. The absolute value is printed by
 * std::to_chars as 18 significant digits. That digit text is cut at the hundredths and rounded up
 * when the first dropped digit is 5 or more, and the integer part is then grouped in threes.
 * Because the printed binary value is rounded, not the decimal literal, 9.995 gives 9,99: its 18
 * digits are 9.99499999999999922.
 */
#include "brazilian_number.h"

#include "errors/app_error.h"

#include <charconv>
#include <cmath>
#include <string>

QString formatValorBR(double value)
{
    if (!std::isfinite(value))
        throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(value));

    // d.ddddddddddddddddde+XX: the 18 significant digits of the exact binary value.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17);
    const std::string text(buf, res.ptr);
    const auto ePos = text.find('e');
    std::string digits = text.substr(0, 1) + text.substr(2, ePos - 2);
    const int exponent = std::stoi(text.substr(ePos + 1));

    // Keep the digits down to the hundredths and round on the first one dropped.
    const int keep = exponent + 1 + 2;
    std::string cents;   // |value| * 100 as a digit string
    if (keep <= 0) {
        cents = (keep == 0 && digits[0] >= '5') ? "1" : "0";
    } else if (keep >= int(digits.size())) {
        cents = digits + std::string(keep - digits.size(), '0');
    } else {
        cents = digits.substr(0, keep);
        if (digits[keep] >= '5') {
            int i = int(cents.size()) - 1;
            while (i >= 0 && cents[i] == '9')
                cents[i--] = '0';
            if (i < 0)
                cents.insert(cents.begin(), '1');
            else
                ++cents[i];
        }
    }
    const auto firstNonZero = cents.find_first_not_of('0');
    const bool zero = firstNonZero == std::string::npos;
    cents = zero ? "0" : cents.substr(firstNonZero);
    if (cents.size() < 3)
        cents.insert(0, 3 - cents.size(), '0');

    const std::string whole = cents.substr(0, cents.size() - 2);
    std::string grouped;
    for (size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += '.';
        grouped += whole[i];
    }
    // A value that rounds to zero gets no minus sign, so -0.001 gives 0,00.
    std::string out = (value < 0 && !zero) ? "-" : "";
    out += grouped + ',' + cents.substr(cents.size() - 2);
    return QString::fromLatin1(out.data(), int(out.size()));
}

QString formatValorBR(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("0,00");
    return formatValorBR(value.toDouble());
}
