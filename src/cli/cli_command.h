#pragma once

#include "config/installation_config.h"

#include <QStringList>
#include <QTextStream>

// What every command of siops-gerar gets: the installation it works on, its
// own arguments (after the command name) and the two output streams.
struct CliContext {
    const InstallationConfig &config;
    QStringList args;
    QTextStream &out;
    QTextStream &err;
};

// Exit status of a command; 2 is kept for usage errors.
using CliCommand = int (*)(CliContext &context);
