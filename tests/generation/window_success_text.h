#pragma once

#include "success_text.h"

#include <QTreeWidget>

// The same message as a generation window shows it: the count is the sum of
// the status list's "Erros" column.
inline QString successTextOf(const QTreeWidget *lstStatus)
{
    qsizetype findings = 0;
    for (int i = 0; i < lstStatus->topLevelItemCount(); ++i)
        findings += lstStatus->topLevelItem(i)->text(3).toInt();
    return successText(findings, QStringLiteral("veja em \"Visualizar Erros\""));
}
