#pragma once

#include "cli_command.h"

#include "db/bimester.h"
#include "generation/run/run_skeleton.h"

#include <functional>
#include <optional>

class TerminalRunUser;
class Tdm;

// What "bimestral" and "anual" share: the options, the parameters in force
// and where each came from, the run and its exit status.

struct GenerationOptions {
    Bimester bimester;   // --bimestre (bimestral only)
    std::optional<QString> entidade, municipio, versao, saida;
    bool receitas = true;
    bool despesas = true;
    bool verificar = false;   // --verificar: only the reconciliation, no file written
    bool help = false;
};

// What is wrong with the arguments; empty when they are right. --bimestre is
// accepted only when withBimester.
QString parseGenerationOptions(const QStringList &args, bool withBimester, GenerationOptions &o);

// The usage on the error stream after the problem; returns 2.
int generationUsage(QTextStream &err, const QString &problem, const char *usage);

// Fills the shared parameters: an option left out takes its value from the
// parameter file (versionKey VERSAO or VERSAO_ANUAL), and prints them with
// their origins ("Parâmetros:" then one line each).
GenerationParams resolveParameters(const GenerationOptions &o, Tdm &dm, const QString &parameterFile,
                                   const QString &versionKey, QTextStream &out,
                                   const std::function<void(QTextStream &)> &printFirst);

// Runs body with the data module open and turns its outcome or error into
// the exit status: 0 success, 1 a check refused the run or a catalogue is
// missing, 3 any other error (its translated message on the error stream),
// 4 the following exercise's database is missing, 5 another live run or
// program holds the installation. The files written are listed in every case.
// A run that cannot start (the data module does not open) is given to
// keepStartFailure with its reason, for its history line; what it returns (why
// the line is lost) is said on the error stream.
int runGeneration(CliContext &context, TerminalRunUser &user, const std::function<RunOutcome(Tdm &dm)> &body,
                  const std::function<QString(const QString &reason)> &keepStartFailure = {});

// A whole generation command: parses the options (--help prints usage and
// returns 0, a wrong option prints the problem and the usage and returns 2),
// makes the terminal's run user and runs `run` through runGeneration with the
// data module open and the path of the parameter file.
int generationCommand(CliContext &context, bool withBimester, const char *usage,
                      const std::function<RunOutcome(Tdm &dm, const GenerationOptions &o, TerminalRunUser &user,
                                                     const QString &parameterFile)> &run);
