#pragma once

#include "cli_command.h"

// siops-gerar situacao [--ano AAAA]: the exercise at a glance, as the history
// window's year table shows it: per bimester and for the annual run the last
// generation, how many, whether the last changed values, and the deadline
// with the days left. The exercise of ZOPA.INI unless --ano names another.
// Exit 0; 1 when the history cannot be read; 2 for a usage error.
int situacao(CliContext &context);
