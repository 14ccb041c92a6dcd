#pragma once

#include <QString>

// The SQL fragments of the revenue extraction chosen by the municipality's
// state (two capital letters; anything else falls to the default rows).
struct StateFragments {
    QString FiltroDeducaoUF;            // condition, ends with a blank
    QString OutrasDeducoesIniciaisUF;   // select-list items, end with ", "
    QString RenunciaInicialUF;
    QString FundebInicialUF;
};

StateFragments stateFragments(const QString &uf);
