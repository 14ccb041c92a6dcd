/*
 * Reads the entity list and single entity names from TABEMPRESA over the caller's connection.
 */
#include "entity_list.h"

#include "db/fb_connection.h"

QString entityListStatement()
{
    return QStringLiteral("select EMPRESA, NOME, CODAUDESP \nfrom TABEMPRESA \norder by NOME");
}

MemTable loadEntityList(FbConnection &conexao)
{
    return conexao.query(entityListStatement());
}

std::optional<QString> entityName(FbConnection &conexao, int empresa)
{
    const MemTable t = conexao.query(QStringLiteral("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = :EMPRESA"),
                                     {{QStringLiteral("EMPRESA"), empresa}});
    // A code matching several rows yields only the first row's name.
    if (t.isEmpty())
        return std::nullopt;
    return t.text(0, QStringLiteral("NOME"));
}
