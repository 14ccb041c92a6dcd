#pragma once

#include <QString>
#include <QStringList>

// A statement with named parameters (:NAME) rewritten to positional ones.
struct PositionalSql {
    QString text;        // every :NAME replaced by "?"
    QStringList names;   // upper-cased, one per "?", in order (repeats kept)
};

// Replaces :NAME outside string literals, quoted identifiers and comments.
// A name starts with a letter or "_" and goes on with letters, digits, "_"
// and "$".
PositionalSql toPositional(const QString &sql);
