#pragma once

#include "generation/run/run_skeleton.h"

#include <QStringList>

class FbConnection;
struct StateFragments;

// The local accounts behind codes a bimester statement returned but the
// catalogue does not name, under the statement's own conditions (state
// filter, EXTRA, function 10, entity). codes: the dropped codes, "" for the
// accounts without a code (NULL or empty text); every code is a bound
// parameter. Each result has the columns CONTA (the code), CONTA_LOCAL (what
// names the account) and then its amounts, if any.
//
// Revenue accounts come with their movement in the period, read through
// RECEITA_NIVEL (a tenth of a second at fifty times the fixture). Expense
// elements and appropriations are named from their tables alone: their
// movement comes from DESPESA_NIVEL, whose every call costs as much as a
// section's statement, so the findings give the amounts per code (exact,
// from the statement) and name the elements and fichas behind each.
//
// The bimonthly statements group by CONTA_SIOPS_2016, the annual ones by the
// older CONTA_SIOPS (and leave out the revenue accounts 9510 instead of
// applying the state's deduction filter).
enum class RelationshipColumn { Bimonthly, Annual };

MemTable revenueAccounts(FbConnection &db, const StateFragments &uf, const SqlParams &dates,
                         const EntityChoice &entity, const QStringList &codes,
                         RelationshipColumn column = RelationshipColumn::Bimonthly);
// Elements of health appropriations.
MemTable expenseAccounts(FbConnection &db, const EntityChoice &entity, const QStringList &codes,
                         RelationshipColumn column = RelationshipColumn::Bimonthly);
// Health appropriations (fichas) of subfunctions no catalogue line names.
MemTable subFunctionAccounts(FbConnection &db, const EntityChoice &entity, const QStringList &codes);
