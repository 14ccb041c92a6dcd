#pragma once

#include "db/fb_connection.h"
#include "db/mem_table.h"

// The entity of a run: consolidated, or one entity whose code is a number.
struct EntityChoice {
    bool entityForm = false;
    int entity = 0;
    // The statement's parameters plus :EMPRESA in the entity form.
    SqlParams with(SqlParams params) const;
    // With an entity only its rows count, whatever the statement returned.
    void keep(MemTable &result) const;
};
