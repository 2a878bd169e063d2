#pragma once
// The widths of the program's text columns (varchar(n)), read once from the
// server's catalogue so editors can stop at the column's width. Schema facts
// only: the same for every school and session.
#include <QString>

class Connection;

namespace ColumnWidths {

// Reads the widths of every varchar column of the public schema. Throws DbError.
void load(Connection &connection);
// The column's width in characters; 0 when unknown or unlimited.
int of(const QString &table, const QString &column);

} // namespace ColumnWidths
