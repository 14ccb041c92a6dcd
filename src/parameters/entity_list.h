#pragma once

#include "db/mem_table.h"

#include <QString>

#include <optional>

class FbConnection;

// The statement of the entity search (cdsLocEmpresa), as the search has
// always sent it.
QString entityListStatement();

// The accounting entities (EMPRESA, NOME, CODAUDESP) ordered by name, read
// from the current exercise's database.
MemTable loadEntityList(FbConnection &conexao);

// The name of the entity with that code in TABEMPRESA (a bound parameter);
// nothing when no entity has that code.
std::optional<QString> entityName(FbConnection &conexao, int empresa);
