#pragma once

#include <QString>

// The expense statements of the bimonthly generation, as single-line texts.
// They are fixed texts: the entity form only reports each entity apart (the
// caller keeps the chosen entity's rows); the consolidated form reports
// EMPRESA 0. All take the dates :DATAINI and :DATAFIM.

// Expense elements related to a SIOPS code and used by health budget lines (TOT).
QString expenseCountStatement();
// The same count over another relationship column (the annual run's CONTA_SIOPS).
QString expenseCountStatementOf(const QString &column);

// By SIOPS expense element (CATEC): allocations, committed, liquidated, paid.
QString despesaBimesterStatement(bool entityForm);
// By SIOPS expense element: the following exercise's allocation (DOTACAO).
QString despesaFollowingStatement(bool entityForm);
// By subfunction (SUBFUNCAO).
QString subFuncBimesterStatement(bool entityForm);
QString subFuncFollowingStatement(bool entityForm);
