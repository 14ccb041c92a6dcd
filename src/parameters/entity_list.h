#pragma once

#include "db/mem_table.h"

#include <QString>

class FbConnection;

// The statement of the entity search (cdsLocEmpresa), as the search has
// always sent it.
QString entityListStatement();

// The accounting entities (EMPRESA, NOME, CODAUDESP) ordered by name, read
// from the current exercise's database.
MemTable loadEntityList(FbConnection &conexao);
