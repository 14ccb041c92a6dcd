/*
 * Tells whether a debugger is attached: Windows asks the system, other systems parse the TracerPid
 * line of the process's status file.
 */
#include "debugger.h"

#include <QFile>
#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

long tracerPid(const QString &procStatusText)
{
    const QStringList lines = procStatusText.split(u'\n');
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("TracerPid:")))
            return line.mid(10).trimmed().toLong();
    }
    return 0;
}

bool debuggerAttached()
{
#ifdef Q_OS_WIN
    return IsDebuggerPresent() != 0;
#else
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    return tracerPid(QString::fromLatin1(status.readAll())) != 0;
#endif
}
