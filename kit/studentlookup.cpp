/*
 * Looks up a placement by barcode and turns a row of a RowSet into a map keyed by column name.
 */
#include "kit/studentlookup.h"

#include "data/connection.h"

StudentRow StudentRow::fromRows(const RowSet &rows, int row)
{
    StudentRow out;
    // This also covers an empty set, where even row 0 is outside.
    if (row < 0 || row >= rows.rowCount())
        return out;
    for (int c = 0; c < rows.columnCount(); ++c)
        out.row.insert(rows.columns.at(c).name, rows.value(row, c));
    return out;
}

std::optional<StudentRow> findStudentByBarcode(Connection &db, const Session &session,
                                               const QString &barcode)
{
    // Only the constant column list goes in through arg(); school, year and barcode are bound
    // values.
    const RowSet rows = db.query(
        QStringLiteral("select %1 from qrvsiswa "
                       "where isaktif and kodesekolah = $1 and kodethnpelajaran = $2 "
                       "and barcode = $3 order by kode limit 1")
            .arg(QLatin1String(kStudentLookupColumns)),
        {session.school, session.year, barcode});
    if (rows.isEmpty())
        return std::nullopt;
    return StudentRow::fromRows(rows, 0);
}
