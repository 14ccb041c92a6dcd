#pragma once

#include "cli/cli_command.h"
#include "config/installation_config.h"

#include <QFile>
#include <QTextStream>

// What a siops-gerar command returned and printed, run in this process on
// an installation folder.
struct Outcome {
    int status;
    QString out;
    QString err;
};

inline Outcome runCommand(int (*command)(CliContext &), const QString &installation, const QStringList &args)
{
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const InstallationConfig config(installation);
    CliContext context{config, args, outStream, errStream};
    const int status = command(context);
    outStream.flush();
    errStream.flush();
    return {status, out, err};
}

inline QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
