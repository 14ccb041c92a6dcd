#pragma once

#include "mem_table.h"

#include <QByteArray>
#include <QString>

// The XML data-packet layout of the suite's tables: DATAPACKET Version="2.0",
// the field list in METADATA/FIELDS, an empty PARAMS, one ROW per record in
// ROWDATA with one attribute per set value.

// Reads a data packet into a table with the file's own columns, in file order,
// with no pending changes. UTF-8, or Windows-1252 when the bytes are not UTF-8
// or the declaration names another encoding. Throws DatasetError naming the
// file and the fault ("Table does not exist. File: <path>" when it is missing);
// never returns a partly read table. Time is linear in the file and memory
// follows it: a path that is not a regular file (a folder, a pipe, a device)
// is refused unread, a file above 256 MB is refused naming its size, a file
// whose field list times its rows asks for more cells than it has bytes is
// refused, and so is a text value with a control character (NUL included),
// naming the field and the row. With onlyFields, only those columns (any
// letter case) are kept, in file order; the others are read past.
MemTable loadDataPacket(const QString &path, const QStringList &onlyFields = {});
MemTable parseDataPacket(const QByteArray &bytes, const QString &nameForErrors, const QStringList &onlyFields = {});

// Writes the table's rows (in row order) as UTF-8. The file is replaced only
// once it is completely written; throws GeneralError naming the file otherwise.
void saveDataPacket(const MemTable &table, const QString &path);
QByteArray serializeDataPacket(const MemTable &table);
