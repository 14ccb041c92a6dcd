#pragma once

#include "cli_command.h"

// "siops-gerar anual": the annual generation from the terminal (the exercise
// of ZOPA.INI with the following exercise's budget), with the window's
// checks, messages and files.
//
//   anual [--entidade CODIGO] [--municipio CODIGO] [--versao VERSAO]
//         [--saida PASTA] [--sem-receitas] [--sem-despesas]
//
// Options left out come from "SIOPSZOPA.INI" (EMPRESA, IBGE, VERSAO_ANUAL,
// CAMINHO); the exit statuses are those of "bimestral" (4: the following
// exercise's database is missing).
int anual(CliContext &context);
