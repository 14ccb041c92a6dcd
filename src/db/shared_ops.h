#pragma once

#include <QString>

// Small operations shared by the generation, the editor and the windows.

// The characters '0'..'9' of the text, in order.
QString SomenteNumeros(const QString &text);
// The text with '0' put in front up to the width; a longer text is unchanged.
QString ZerosEsquerda(const QString &text, int width);
// A SIOPS code as d.d.dd.dd.dd.dd from its first ten characters; shorter input
// gives shorter groups and keeps every dot ("17210" gives "1.7.21.0..").
QString FormataCodigo(const QString &code);
// Number of the last day of the month (1..12) of the year; ConversionError for
// another month number.
int UltimoDiaMes(int month, int year);
// The value written with 18 significant digits, that text rounded to the given
// decimals (0..18; halves away from zero) and read back. So 1.005, stored as
// 1.00499999999999989..., gives 1.00. Independent of the machine's locale.
double Arredonda(int decimals, double value);
// The program version "major.minor.release.build": the file version of the
// executable's version resource on Windows, the build's version elsewhere.
QString VersaoPrograma();
