#pragma once

#include <QString>

struct StateFragments;

// The revenue statements of the bimonthly generation, as single-line texts.
// The entity form selects one entity with the bound parameter :EMPRESA (an
// integer); the consolidated form reports EMPRESA 0 for every row. Both take
// the dates :DATAINI and :DATAFIM.

// Revenue accounts related to a SIOPS code (column TOT). The following
// exercise's check leaves out the movement condition and keeps the same year.
QString revenueCountStatement(const QString &ano, bool followingExercise);

// Revenue per SIOPS code for the bimester: forecasts, realised revenue and the
// realised deductions up to fimBimestre (dd.mm.yyyy). The deductions come from
// one grouped pass joined back to the rows; the rows and values are those of
// the per-code subqueries it replaces (tests/generation/reference_statements.h).
QString revenueBimesterStatement(const StateFragments &uf, const QString &ano, const QString &fimBimestre,
                                 bool entityForm);

// Initial forecast of the following exercise per SIOPS code.
QString revenueFollowingStatement(const StateFragments &uf, bool entityForm);
