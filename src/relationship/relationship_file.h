#pragma once

#include "db/mem_table.h"

#include <QString>

class RelationshipTable;

// The relationship export file: a data packet with the two text columns
// CONTA_SIOPS_2016 and CODIGO (the local code: CODRE for revenue, CATEC for
// expenses), one row per coded row of the table, in the table's order. It
// says nothing of the mode: the table it is imported into decides.
namespace relationship_file {

// The name the user chose, with ".xml" appended unless ".XML" appears in it
// in any letter case.
QString withExtension(const QString &chosen);

// The export of the table's current content, pending changes included.
MemTable exportTable(const RelationshipTable &table);
// exportTable written through the atomic writer (an earlier file is
// replaced only once the new one is complete).
void write(const RelationshipTable &table, const QString &path);

// Reads a file and checks that it has both columns, so that a wrong file
// changes nothing. Throws DatasetError.
MemTable read(const QString &path);

// Applies a file's rows to the table. Revenue: each coded file row sets the
// code of the first row (in the table's order) whose account equals its
// CODIGO, replacing any code. Expenses: each coded file row gives its code
// to every row without a code whose element begins with its CODIGO. The
// codes set are proposals (RelationshipTable::proposeCode). Returns the
// number of rows whose code differs afterwards.
int import(RelationshipTable &table, const MemTable &file);

} // namespace relationship_file
