#pragma once
// The writes of the student register, its entry dialog and the transfers: a
// student with this year's placement, saved or deleted together in one
// transaction, and a placement's active flag. Every statement carries the
// school in its WHERE besides the key, so a stale key never reaches another
// school's rows.
//
// Student numbers and barcodes are checked before saving (letter case and
// surrounding blanks ignored, as the server's unique indexes compare them).
// Two clerks saving the same one at once both pass that check; the index
// then refuses the second with DbError 23505, which userError() reads as
// "Barcode sudah dipakai siswa lain" / "No. Induk sudah dipakai siswa lain".
//
//   StudentStore store(context.connection(), session.school, session.year);
//   const SavedStudent saved = store.save(entry);   // throws DbError
//   if (!saved.refused.isEmpty()) Messages::warning(saved.refused);
#include <QString>
#include <QVariant>
#include <QVariantMap>

class Connection;

struct StudentEntry {
    qint64 student = 0;          // the student to change; 0 adds one with a placement
    qint64 placement = 0;        // when changing: the student's placement of the year
    // tsiswa columns to write: only what the user changed. Known columns:
    // barcode, nisn, noinduk, nama, tmp_lhr, tgl_lhr, alamat, kodejeniskel,
    // wali, nohp_wali, foto; others are not written.
    QVariantMap studentChanges;
    bool classChosen = false;    // the placement's class was chosen ...
    QVariant classKey;           // ... as this kodeskelas (null: none)
};

struct SavedStudent {
    qint64 student = 0;
    qint64 placement = 0;
    QString refused;             // why nothing was written; empty when saved
};

class StudentStore {
public:
    StudentStore(Connection &db, qint64 school, qint64 year);

    // The school's student as stored, with the class (kodeskelas) of the
    // given placement; empty when the student is not the school's.
    QVariantMap load(qint64 student, qint64 placement);
    // Adds a student with an active placement in the year (in the class
    // chosen), or changes a student and the placement's class. Throws
    // DbError; nothing is written then.
    SavedStudent save(const StudentEntry &entry);
    // Deletes the placement and its student; false when they are not the
    // school's. Throws DbError (a row still in use): nothing is deleted.
    bool remove(qint64 placement, qint64 student);
    // Sets whether the placement is active (a transfer out, or back); false
    // when it is not the school's. Throws DbError.
    bool setActive(qint64 placement, bool active);

private:
    // Another student of the school with this value in the column, as the
    // refusal the user reads; empty when there is none.
    QString takenBy(const QString &column, const QString &value, qint64 except);
    qint64 insertStudent(const QVariantMap &columns);

    Connection &m_db;
    qint64 m_school;
    qint64 m_year;
};
