#pragma once

#include "cli_command.h"

// siops-gerar historico: the installation's past runs, newest first, one per
// line (id, date, user, kind, period, entity, findings, files or the reason
// it did not generate; a damaged entry says what is wrong). Exit 0.
int historico(CliContext &context);

// siops-gerar comparar [ID [ID]]: what changed between two runs of the same
// kind and period; without ids the newest published run and the one before
// it, with one id that run and the one before it. Exit 0 when it could
// compare, 1 for an id that names no published run whole or two runs of
// different kinds or periods, 2 for a usage error.
int comparar(CliContext &context);
