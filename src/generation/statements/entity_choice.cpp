/*
 * Applies a run's entity choice twice: with() binds :EMPRESA only in the entity form, and keep()
 * narrows a fetched MemTable to that entity's rows or clears any filter.
 */
#include "entity_choice.h"

SqlParams EntityChoice::with(SqlParams params) const
{
    if (entityForm)
        params.push_back({QStringLiteral("EMPRESA"), entity});
    return params;
}

void EntityChoice::keep(MemTable &result) const
{
    if (!entityForm) {
        result.clearFilter();
        return;
    }
    const int field = result.requireField(QStringLiteral("EMPRESA"));
    const qlonglong wanted = entity;
    result.setFilter([field, wanted](const MemTable::Row &row) {
        // A null EMPRESA never matches, even when the chosen entity is 0.
        return row[field].isValid() && row[field].toLongLong() == wanted;
    });
}
