#pragma once

#include <QString>

// The message of a run that ended: the findings, when it had any, are
// counted in a second line that says where to read them.
inline QString successText(qsizetype findings, const QString &place = QStringLiteral("veja o relatório de erros"))
{
    QString text = QStringLiteral("Arquivos Gerados Com Sucesso!");
    if (findings == 1)
        text += QStringLiteral("\r\n\r\n1 inconsistência encontrada nos arquivos: %1.").arg(place);
    else if (findings > 1)
        text += QStringLiteral("\r\n\r\n%1 inconsistências encontradas nos arquivos: %2.").arg(findings).arg(place);
    return text;
}
