#pragma once

#include "relationship/relationship_table.h"

#include <QStringList>

// A row set of the current exercise filled by hand, as if just loaded
// (nothing pending): one row per local code, with the code of the same
// position (an empty text: no code). Revenue rows get fichas 1, 2, ...
inline RelationshipTable tableOf(RelationshipPage page, const QStringList &locals, const QStringList &codes = {})
{
    RelationshipTable t(rowSetDefinition(page, Exercise::Atual, QString()));
    for (int i = 0; i < locals.size(); ++i) {
        const QVariant code = codes.value(i).isEmpty() ? QVariant() : QVariant(codes.value(i));
        if (page == RelationshipPage::Despesa)
            t.table().appendRow({code, locals[i], QStringLiteral("ELEMENTO")});
        else
            t.table().appendRow({code, i + 1, locals[i], QStringLiteral("Conta")});
    }
    t.table().mergeChangeLog();
    return t;
}
