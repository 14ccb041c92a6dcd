/*
 * Holds the six bimester labels in bimester order; runs read the bimester number from each label's
 * first character, so the order and leading digits must stay.
 */
#include "bimester_items.h"

const QStringList &bimesterItems()
{
    static const QStringList items = {
        QStringLiteral("1º Bimestre (Janeiro -  Fevereiro)"),
        QStringLiteral("2º Bimestre (Março - Abril)"),
        QStringLiteral("3º Bimestre (Maio - Junho)"),
        QStringLiteral("4º Bimestre (Julho - Agosto)"),
        QStringLiteral("5º Bimestre (Setembro - Outubro)"),
        QStringLiteral("6º Bimestre (Novembro - Dezembro)"),
    };
    return items;
}
