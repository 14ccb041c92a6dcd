#pragma once

#include <QString>
#include <QStringList>

// A statement with named parameters (:NAME) rewritten to positional ones.
struct PositionalSql {
    QString text;        // every :NAME replaced by "?"
    QStringList names;   // upper-cased, one per "?", in order (repeats kept)
};

// Replaces :NAME outside string literals (q'{...}' included), quoted
// identifiers and comments. A name starts with a letter or "_" and goes on
// with letters, digits, "_" and "$". PSQL keeps its own :variables: the body
// of EXECUTE BLOCK (after its AS) and the whole of a CREATE, ALTER or
// RECREATE statement are left as written.
PositionalSql toPositional(const QString &sql);
