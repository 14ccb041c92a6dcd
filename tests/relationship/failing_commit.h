#pragma once

#include "generation/installation.h"

#include "db/data_module.h"
#include "db/fb_connection.h"

// Makes the current exercise's database refuse the commit of any transaction
// that leaves ficha 15 with a code, while the table FALHA_COMMIT has a row
// ("DELETE FROM FALHA_COMMIT" lifts it). Every statement before the commit
// succeeds. The data module reconnects: an attachment reads the database's
// triggers when it opens.
inline void failCommitsThatCodeFicha15(Installation &inst)
{
    FbConnection c;
    c.open(DbLogin::fromConfig(inst.dm->config()).connectionTo(installationDatabase(inst.root, 2017)));
    c.execute(QStringLiteral("CREATE TABLE FALHA_COMMIT (ATIVA INTEGER)"));
    c.execute(QStringLiteral("INSERT INTO FALHA_COMMIT (ATIVA) VALUES (1)"));
    c.execute(QStringLiteral("CREATE EXCEPTION COMMIT_RECUSADO 'commit recusado'"));
    c.execute(QStringLiteral(
        "CREATE TRIGGER RECUSA_COMMIT ACTIVE ON TRANSACTION COMMIT AS BEGIN "
        "IF (EXISTS (SELECT 1 FROM FALHA_COMMIT) AND "
        "EXISTS (SELECT 1 FROM RECDIS WHERE FICHA = 15 AND CONTA_SIOPS_2016 IS NOT NULL)) "
        "THEN EXCEPTION COMMIT_RECUSADO; END"));
    c.close();
    inst.dm->reconnect();
}
