#pragma once
// Finding the current student of a payment or savings window: the active
// placement of the session's school and year with a barcode typed or scanned
// into the barcode box. Each window keeps the row it found as its own value;
// no two windows share a current student.
//
//   current = findStudentByBarcode(context.connection(), context.session, barcodeBox->text());
//   binder.fill(current ? current->row : QVariantMap());
//
// It runs one short statement: on the GUI thread the connection's wait hook
// shows the busy indicator; inside a BackgroundLoad work() step it runs as
// it is (it touches no widget).
#include "data/rowset.h"
#include "data/session.h"

#include <QVariantMap>
#include <optional>

class Connection;

// One placement of qrvsiswa as a value, its columns by name.
struct StudentRow {
    QVariantMap row;

    qint64 placement() const { return row.value(QStringLiteral("kode")).toLongLong(); }  // kodeperiode
    qint64 student() const { return row.value(QStringLiteral("kodesiswa")).toLongLong(); }
    QString barcode() const { return row.value(QStringLiteral("barcode")).toString(); }

    // The row of a snapshot as a value (an empty one for a row outside it).
    static StudentRow fromRows(const RowSet &rows, int row);
};

// The columns the windows show of the current student.
inline constexpr const char *kStudentLookupColumns =
    "kode, kodesiswa, barcode, noinduk, nisn, nama, skelas, foto, alamat, nohp_wali";

// The first active placement (by key) of the school and year whose barcode
// equals the text exactly, as typed; nothing when there is none. Throws DbError.
std::optional<StudentRow> findStudentByBarcode(Connection &db, const Session &session,
                                               const QString &barcode);
