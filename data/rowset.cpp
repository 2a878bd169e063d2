/*
 * Finds values by column name, ignoring case, in a linear scan where the first of duplicate names
 * wins.
 */
#include "data/rowset.h"

int RowSet::indexOf(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant RowSet::value(int row, const QString &name) const
{
    const int col = indexOf(name);
    if (col < 0 && !columns.isEmpty())
        throw UnknownColumn("no column \"" + name.toStdString() + "\" in this result");
    // Here a negative col means the result has no columns.
    if (col < 0 || row < 0 || row >= rows.size())
        return QVariant();
    return rows[row][col];
}
