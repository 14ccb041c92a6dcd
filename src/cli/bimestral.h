#pragma once

#include "cli_command.h"

// "siops-gerar bimestral": one bimonthly generation from the terminal, with
// the window's checks, messages and files.
//
//   bimestral --bimestre N [--entidade CODIGO] [--municipio CODIGO]
//             [--versao VERSAO] [--saida PASTA] [--sem-receitas] [--sem-despesas]
//
// An option left out takes its value from "SIOPSZOPA.INI" (EMPRESA, IBGE,
// VERSAO, CAMINHO), as the window would show it; the run saves the values
// back. Messages go to the error stream; each status entry and each file
// written is a line of the output stream. Exit status: 0 success, 1 a check
// refused the run, 2 usage error, 3 any other error (its translated message
// is printed), 4 the following exercise's database is missing.
int bimestral(CliContext &context);
