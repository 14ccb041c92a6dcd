#pragma once

#include <QString>
#include <QVariant>

// A value as the SIOPS collector reads it: the pattern "###,##0.00" in the
// Brazilian way ("." groups thousands, "," before two decimals, a leading "-"
// for negatives), whatever the machine's locale. The value is written with 18
// significant digits and that text is rounded to two decimals, halves away
// from zero; a value that rounds to zero is "0,00". Throws ConversionError for
// a value that is not finite.
QString formatValorBR(double value);
// An unset value is written as zero.
QString formatValorBR(const QVariant &value);
