#pragma once

#include "db/mem_table.h"

#include <QString>
#include <QStringList>

// The three kinds of local account the editor ties to SIOPS codes.
enum class RelationshipPage { Receita, Despesa, Deducao };
// Which exercise's database a row set is read from and written to.
enum class Exercise { Atual, Seguinte };

// Everything that differs between the editor's six row sets: the columns,
// the query that fills them, their order and the statement that writes a
// changed code back by key.
struct RowSetDefinition {
    RelationshipPage page = RelationshipPage::Receita;
    Exercise exercise = Exercise::Atual;
    QVector<FieldDef> fields;    // the grid's columns, in this order
    QString query;
    QStringList sortFields;      // empty: the query's order
    QString codeField;           // the relationship column
    QStringList keyFields;       // the update statement's key, in its order
    QString updateStatement;     // :CODIGO for the code, :<key> for each key
    QString prefixField;         // the local code whose prefix the lookup and propagation use
    QString nameField;           // the local name
};

// filtroDeducaoUF: the state's revenue-account filter (conditions on R.CODRE);
// only the current exercise's revenue query uses it.
RowSetDefinition rowSetDefinition(RelationshipPage page, Exercise exercise, const QString &filtroDeducaoUF);
