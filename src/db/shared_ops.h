#pragma once

#include <QString>

// Small operations shared by the generation, the editor and the windows.

// The characters '0'..'9' of the text, in order.
QString SomenteNumeros(const QString &text);
// The text with '0' put in front up to the width; a longer text is unchanged.
QString ZerosEsquerda(const QString &text, int width);
// A SIOPS code as d.d.dd.dd.dd.dd from its first ten characters; shorter input
// gives shorter groups and keeps every dot ("1.7.21.01..").
QString FormataCodigo(const QString &code);
// Number of the last day of the month (1..12) of the year.
int UltimoDiaMes(int month, int year);
// The value written in fixed point with 18 significant digits and the given
// decimals (halves away from zero on that text), read back. Machine-locale free.
double Arredonda(int decimals, double value);
// The program version "major.minor.release.build" from the build.
QString VersaoPrograma();
