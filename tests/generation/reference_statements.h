#pragma once

#include <QString>

struct StateFragments;

// The revenue bimester statement as first written, with one correlated
// subquery per realised-deduction column. The program runs the faster form of
// revenueBimesterStatement; tests prove the two equivalent and the generation
// bench measures against this one. Same placeholders and parameters.
QString referenceRevenueBimesterStatement(const StateFragments &uf, const QString &ano, const QString &fimBimestre,
                                          bool entityForm);

// The related-account checks as first written: counts, which the runs only
// compare with 0 (the program asks whether one related row exists).
// column: CONTA_SIOPS_2016 (bimonthly) or CONTA_SIOPS (annual).
QString referenceRevenueCountStatement(const QString &ano, bool followingExercise);
QString referenceExpenseCountStatement(const QString &column);
QString referenceAnnualRevenueCountStatement();

// The annual R1 as first written, with its realised deductions in the form
// that counts an entry once per code (EXISTS instead of the join on
// RECORC_DEDUCOES that repeated it per budget-deduction row of its ficha).
// The program runs annualRevenueCurrentStatement; same parameters.
QString referenceAnnualRevenueCurrentStatement(bool entityForm);
