#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>

// The loaders read files: each input is written to a scratch file of the
// fuzzing process first.
inline QString fuzzFile(const uint8_t *data, size_t size, const char *name)
{
    // One file per name (a target may need several copies of its input).
    const QString path = QDir::temp().filePath(QStringLiteral("siops-fuzz-%1-%2")
                                                   .arg(QString::number(QCoreApplication::applicationPid()),
                                                        QString::fromLatin1(name)));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}
