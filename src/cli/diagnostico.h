#pragma once

#include "cli_command.h"

// "siops-gerar diagnostico": the support person's first look at an
// installation. Prints the configuration in use, the folders, whether the two
// exercise databases open and the six catalogues; 0 when the current
// database opens and the three 2017 catalogues load, else 1. Never prints the
// database password.
int diagnostico(CliContext &context);
