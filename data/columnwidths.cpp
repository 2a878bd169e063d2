/*
 * Keeps text column widths in one process-wide table: load() replaces it whole from the catalogue,
 * of() looks a column up, and the lock lets them run on different threads.
 */
#include "data/columnwidths.h"

#include "data/connection.h"

#include <QHash>
#include <QReadWriteLock>

namespace ColumnWidths {
namespace {

QReadWriteLock g_lock;
QHash<QString, int> g_widths;

QString keyOf(const QString &table, const QString &column)
{
    return table.toLower() + QLatin1Char('.') + column.toLower();
}

} // namespace

void load(Connection &connection)
{
    const RowSet rows = connection.query(QStringLiteral(
        "select table_name, column_name, character_maximum_length from information_schema.columns "
        "where table_schema = 'public' and character_maximum_length is not null"));
    QHash<QString, int> widths;
    for (int r = 0; r < rows.rowCount(); ++r)
        widths.insert(keyOf(rows.value(r, 0).toString(), rows.value(r, 1).toString()),
                      rows.value(r, 2).toInt());
    // Locked only after the query, so readers do not wait for the server, and a query that throws
    // leaves the old widths.
    QWriteLocker lock(&g_lock);
    g_widths = widths;
}

int of(const QString &table, const QString &column)
{
    QReadLocker lock(&g_lock);
    return g_widths.value(keyOf(table, column), 0);
}

} // namespace ColumnWidths
