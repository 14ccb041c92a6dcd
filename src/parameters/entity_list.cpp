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
