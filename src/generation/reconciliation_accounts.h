#pragma once

#include "run_skeleton.h"

#include <QStringList>

class FbConnection;
struct StateFragments;

// The local accounts behind codes a bimester statement returned but the
// catalogue does not name, with their movement in the period, under the
// statement's own conditions (state filter, EXTRA, function 10, entity).
// codes: the dropped codes, "" for the accounts without a code (NULL or
// empty text); every code is a bound parameter. Each result has the columns
// CONTA (the code), CONTA_LOCAL (what names the account) and then its amounts.
MemTable revenueAccounts(FbConnection &db, const StateFragments &uf, const SqlParams &dates,
                         const EntityChoice &entity, const QStringList &codes);
MemTable expenseAccounts(FbConnection &db, const SqlParams &dates, const EntityChoice &entity,
                         const QStringList &codes);
// Appropriations (fichas) of subfunctions no catalogue line names.
MemTable subFunctionAccounts(FbConnection &db, const SqlParams &dates, const EntityChoice &entity,
                             const QStringList &codes);
