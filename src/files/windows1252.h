#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the code page of the suite's databases, older catalogues and
// the SIOPS collector's value files. Qt has no codec for it.
QString fromWindows1252(const QByteArray &bytes);
// Characters outside the code page become '?'.
QByteArray toWindows1252(const QString &text);
// True when the bytes are well-formed UTF-8.
bool isValidUtf8(const QByteArray &bytes);
