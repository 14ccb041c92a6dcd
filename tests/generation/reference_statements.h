#pragma once

#include <QString>

struct StateFragments;

// The revenue bimester statement as first written, with one correlated
// subquery per realised-deduction column. The program runs the faster form of
// revenueBimesterStatement; tests prove the two equivalent and the generation
// bench measures against this one. Same placeholders and parameters.
QString referenceRevenueBimesterStatement(const StateFragments &uf, const QString &ano, const QString &fimBimestre,
                                          bool entityForm);
