/*
 * Turns sheet rows into students and class placements with set-based SQL. Rows are first sifted in
 * memory, and those that pass travel as one JSON array to an insert and then to a locking select,
 * which together tell who owns each number and who is new. From that the last class per student is
 * worked out and written by a single placement statement. The order matters: the select must
 * follow the insert to find new students, and its locks must be held before placements are read
 * and changed.
 */
#include "records/importstore.h"

#include "data/columnwidths.h"
#include "data/connection.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>

namespace {

// Ties a column's width to the row field that goes into it; the member pointer lets one loop check
// the whole table.
struct Limited {
    const char *column;   // of tsiswa
    const char *caption;
    QString ImportRow::*field;
};
const Limited kLimited[] = {
    {"barcode", "Barcode", &ImportRow::barcode},
    {"noinduk", "No. Induk", &ImportRow::noinduk},
    {"nama", "Nama", &ImportRow::nama},
    {"alamat", "Alamat", &ImportRow::alamat},
    {"wali", "Nama Wali", &ImportRow::wali},
    {"nohp_wali", "No. HP", &ImportRow::nohp},
};

// varchar(n) counts characters; a character beyond the Basic Multilingual
// Plane is two UTF-16 units here but one there.
qsizetype characters(const QString &text)
{
    return text.toUcs4().size();
}

QString json(const QJsonArray &rows)
{
    return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
}

// New students, first row of each number; rows are inserted in the order of
// their numbers so that two imports at once wait for each other instead of
// deadlocking. A number (or barcode) that is taken, also by an import
// committing meanwhile, adds nothing: the next statement finds its owner.
const QString kInsertStudents = QStringLiteral(
    "insert into tsiswa (kodesekolah, noinduk, barcode, nama, alamat, wali, nohp_wali) "
    "select $2, x.noinduk, nullif(x.barcode, ''), nullif(x.nama, ''), nullif(x.alamat, ''), "
    "       nullif(x.wali, ''), nullif(x.nohp, '') "
    "from (select distinct on (lower(btrim(r.noinduk))) r.* "
    "      from jsonb_to_recordset($1::jsonb) as r(baris int, noinduk text, barcode text, "
    "           nama text, alamat text, wali text, nohp text) "
    "      order by lower(btrim(r.noinduk)), r.baris) x "
    "order by lower(btrim(x.noinduk)) "
    "on conflict do nothing "
    "returning kode");

// The students of the rows, locked until the end so that a second import or
// a promotion places them only after this one.
const QString kLockStudents = QStringLiteral(
    "select x.noinduk, s.kode, s.nama "
    "from (select distinct r.noinduk from jsonb_to_recordset($1::jsonb) as r(noinduk text)) x "
    "join tsiswa s on s.kodesekolah = $2 and btrim(s.noinduk) <> '' "
    "     and lower(btrim(s.noinduk)) = lower(btrim(x.noinduk)) "
    "order by s.kode "
    "for no key update of s");

// The first placement of the year of each student changes; a student
// without one gets one.
const QString kPlace = QStringLiteral(
    "with r as (select * from jsonb_to_recordset($1::jsonb) as x(kodesiswa bigint, kodeskelas bigint)), "
    "p as (select distinct on (t.kodesiswa) t.kode, t.kodesiswa "
    "      from tperiode t join r on r.kodesiswa = t.kodesiswa "
    "      where t.kodesekolah = $2 and t.kodethnpelajaran = $3 "
    "      order by t.kodesiswa, t.kode), "
    "changed as (update tperiode t set kodeskelas = r.kodeskelas, isaktif = true, ispilih = false, "
    "                   isalumni = false "
    "            from p join r on r.kodesiswa = p.kodesiswa "
    "            where t.kode = p.kode and t.kodesekolah = $2 "
    "            returning t.kode), "
    "added as (insert into tperiode (kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas, "
    "                                isaktif, ispilih, isalumni) "
    "          select $2, $3, r.kodesiswa, r.kodeskelas, true, false, false from r "
    "          where not exists (select 1 from p where p.kodesiswa = r.kodesiswa) "
    "          returning kode) "
    "select (select count(*) from changed) as changed, (select count(*) from added) as added");

} // namespace

ImportStore::ImportStore(Connection &db, qint64 school, qint64 year) : SchoolYearStore(db, school, year) {}

// Reports the first problem only: the number comes first, then the widths in the order of
// kLimited. The number must not be blank because kLockStudents leaves blank numbers out and would
// find no owner for it.
QString ImportStore::rowProblem(const ImportRow &row)
{
    if (row.noinduk.trimmed().isEmpty())
        return QStringLiteral("No. Induk kosong");
    for (const Limited &l : kLimited) {
        // A width of 0 or less sets no limit. The text is measured untrimmed, as it is sent, so
        // surrounding blanks count towards the width.
        const int width = ColumnWidths::of(QStringLiteral("tsiswa"), QString::fromLatin1(l.column));
        if (width > 0 && characters(row.*l.field) > width)
            return QStringLiteral("%1 lebih dari %2 huruf").arg(QLatin1String(l.caption)).arg(width);
    }
    return QString();
}

ImportOutcome ImportStore::import(const QList<ImportRow> &rows)
{
    ImportOutcome out;
    Transaction t(m_db);

    // Class name to key, the lowest key where several classes share a name. The lookup is exact,
    // so unlike student numbers a class that differs in letter case or blanks is not found.
    QHash<QString, qint64> classes;
    const RowSet found = run(QStringLiteral("select skelas, min(kode) as kode from qrskelas "
                                            "where kodesekolah = $1 group by skelas"),
                             {m_school});
    for (int i = 0; i < found.rowCount(); ++i)
        classes.insert(found.value(i, QStringLiteral("skelas")).toString(),
                       found.value(i, QStringLiteral("kode")).toLongLong());

    // Rows are keyed by their place in the list ("baris"): two files share
    // row numbers.
    QList<std::pair<int, QString>> skipped;   // place, reason
    // Indexes into rows, not sheet row numbers; the second pass uses them to get back to the row.
    QList<int> placed;
    QJsonArray students;
    for (int i = 0; i < rows.size(); ++i) {
        const ImportRow &row = rows[i];
        QString problem = rowProblem(row);
        if (problem.isEmpty() && !classes.contains(row.kelas))
            problem = QStringLiteral("kelas \"%1\" tidak ada").arg(row.kelas);
        if (!problem.isEmpty()) {
            skipped.append({i, problem});
            continue;
        }
        placed.append(i);
        // "baris" decides which row creates a new student: of several rows with one number,
        // kInsertStudents takes the lowest, so the earliest row supplies the name, address and the
        // rest.
        students.append(QJsonObject{{QStringLiteral("baris"), i},
                                    {QStringLiteral("noinduk"), row.noinduk},
                                    {QStringLiteral("barcode"), row.barcode},
                                    {QStringLiteral("nama"), row.nama},
                                    {QStringLiteral("alamat"), row.alamat},
                                    {QStringLiteral("wali"), row.wali},
                                    {QStringLiteral("nohp"), row.nohp}});
    }

    if (!placed.isEmpty()) {
        // The same text serves both statements; kLockStudents reads just the number from it and
        // ignores the other keys.
        const QString sheet = json(students);
        // The insert returns keys only for rows it really added, so a number that was already
        // taken is missing here and its row counts as an update.
        QSet<qint64> created;
        const RowSet inserted = run(kInsertStudents, {sheet, m_school});
        for (int i = 0; i < inserted.rowCount(); ++i)
            created.insert(inserted.value(i, 0).toLongLong());

        struct Student {
            qint64 kode;
            QString nama;
        };
        // Keyed by the number as spelled in the sheet, because the select returns x.noinduk and
        // not the stored one. "a1" and "A1" are thus two entries with the same student key, and
        // each row finds its own spelling without repeating the server's comparison here.
        QHash<QString, Student> byNumber;
        const RowSet owners = run(kLockStudents, {sheet, m_school});
        for (int i = 0; i < owners.rowCount(); ++i)
            byNumber.insert(owners.value(i, QStringLiteral("noinduk")).toString(),
                            {owners.value(i, QStringLiteral("kode")).toLongLong(),
                             owners.value(i, QStringLiteral("nama")).toString()});

        QHash<qint64, qint64> classOf;   // the last row of a student decides
        QList<qint64> order;
        for (int i : std::as_const(placed)) {
            const ImportRow *row = &rows[i];
            const auto student = byNumber.constFind(row->noinduk);
            // The insert skipped this row and yet nobody owns its number, so the conflict was on
            // the other unique value, the barcode. The row is reported and gets no placement.
            if (student == byNumber.cend()) {
                skipped.append({i, QStringLiteral("Barcode %1 sudah dipakai siswa lain").arg(row->barcode)});
                continue;
            }
            const ImportOutcome::Row done{row->source, row->noinduk, student->nama};
            // Only the first row of a student can count as created. With "A1" in class X followed
            // by "a1" in class Y, both new to the school, the first goes to created, the second to
            // updated, and the student ends up in Y.
            if (!classOf.contains(student->kode)) {
                order.append(student->kode);
                (created.contains(student->kode) ? out.created : out.updated).append(done);
            } else {
                out.updated.append(done);
            }
            classOf.insert(student->kode, classes.value(row->kelas));
        }

        // One entry per student is required: kPlace would otherwise insert two placements for a
        // student without one, and its update would pick one of several classes unpredictably. If
        // every row was skipped by now, the array is empty and both counts come back as 0.
        QJsonArray placements;
        for (qint64 kodesiswa : std::as_const(order))
            placements.append(QJsonObject{{QStringLiteral("kodesiswa"), kodesiswa},
                                          {QStringLiteral("kodeskelas"), classOf.value(kodesiswa)}});
        const RowSet counts = run(kPlace, {json(placements), m_school, m_year});
        out.placementsChanged = counts.value(0, QStringLiteral("changed")).toInt();
        out.placementsAdded = counts.value(0, QStringLiteral("added")).toInt();
    }
    // Everything that can fail in the database lies before this point; what follows only arranges
    // the report.
    t.commit();

    // Barcode conflicts are found in the second pass, after all other reasons. If row 4 had an
    // unknown class and row 1 a taken barcode, the list holds 4, 1 until it is sorted back to 1,
    // 4.
    std::stable_sort(skipped.begin(), skipped.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[i, reason] : skipped)
        out.skipped.append({rows[i].source, reason});
    return out;
}
