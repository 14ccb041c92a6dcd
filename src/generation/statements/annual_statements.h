#pragma once

#include <QString>

// The statements of the annual generation, as single-line texts. They read the
// older relationship column CONTA_SIOPS and take the period as :DATAINI and
// :DATAFIM. The entity form reports each entity apart and keeps only the
// entity bound as :EMPRESA (an integer); the consolidated form reports
// EMPRESA 0 for every row.

// Revenue accounts of the exercise related to a SIOPS code (column TOT).
QString annualRevenueCountStatement();
// Expense elements related to a SIOPS code and used by health lines (TOT).
QString annualExpenseCountStatement();

// R1: per code, the exercise's initial forecast and realised revenue, united
// with the budget deductions per code and their realised deductions. The
// realised deductions come from one grouped pass over the period's entries;
// an entry counts once per code however many budget-deduction rows of its
// ficha carry that code (the rows and values of the per-code form kept in
// tests/generation/reference_statements.h).
QString annualRevenueCurrentStatement(bool entityForm);
// R2: per code, the following exercise's initial forecast, united with its
// budget deductions.
QString annualRevenueFollowingStatement(bool entityForm);
// E1, E2: by SIOPS expense element. E1 takes EXTRA = 'N', E2 NOT EXTRA = 'S'.
QString annualExpenseCurrentStatement(bool entityForm);
QString annualExpenseFollowingStatement(bool entityForm);
// S1, S2: by subfunction, both NOT EXTRA = 'S'.
QString annualSubFuncCurrentStatement(bool entityForm);
QString annualSubFuncFollowingStatement(bool entityForm);
