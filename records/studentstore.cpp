/*
 * Reads, saves and deletes students in tsiswa together with their placements in tperiode. save()
 * keeps only the known columns, asks takenBy() whether a changed barcode or student number is in
 * use, and then either inserts both rows or updates what changed. Statements that belong together
 * share one Transaction, and an early return leaves before commit(), so a refused or half-matched
 * write is not kept.
 */
#include "records/studentstore.h"

#include "data/connection.h"

#include <QStringList>

namespace {

// Column names cannot be SQL parameters and go into the statement text, so this list is what keeps
// other keys of studentChanges out of it. A new column has to be added here before save() writes
// it.
const QStringList kStudentColumns = {
    QStringLiteral("barcode"), QStringLiteral("nisn"), QStringLiteral("noinduk"),
    QStringLiteral("nama"), QStringLiteral("tmp_lhr"), QStringLiteral("tgl_lhr"),
    QStringLiteral("alamat"), QStringLiteral("kodejeniskel"), QStringLiteral("wali"),
    QStringLiteral("nohp_wali"), QStringLiteral("foto"),
};

const QString kGone = QStringLiteral("Data tidak bisa disimpan: data yang dipilih sudah tidak ada");

QVariantMap known(const QVariantMap &changes)
{
    QVariantMap out;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        if (kStudentColumns.contains(it.key()))
            out.insert(it.key(), it.value());
    return out;
}

} // namespace

StudentStore::StudentStore(Connection &db, qint64 school, qint64 year)
    : m_db(db), m_school(school), m_year(year)
{
}

QVariantMap StudentStore::load(qint64 student, qint64 placement)
{
    // The left join still gives the student when the placement does not match; kodeskelas is then
    // null.
    const RowSet r = m_db.query(
        QStringLiteral("select s.*, p.kodeskelas from tsiswa s "
                       "left join tperiode p on p.kode = $2 and p.kodesiswa = s.kode "
                       "and p.kodesekolah = s.kodesekolah "
                       "where s.kode = $1 and s.kodesekolah = $3"),
        {student, placement, m_school});
    QVariantMap row;
    if (r.rowCount() == 1)
        for (int c = 0; c < r.columnCount(); ++c)
            row.insert(r.columns[c].name, r.value(0, c));
    return row;
}

QString StudentStore::takenBy(const QString &column, const QString &value, qint64 except)
{
    // A blank value is never taken, so several students may go without a barcode or number.
    // Otherwise except leaves out the student being saved, who would clash with himself; a new
    // student passes 0.
    if (value.trimmed().isEmpty())
        return QString();
    // column is barcode or noinduk, never user text.
    const RowSet r = m_db.query(
        QStringLiteral("select noinduk, nama from tsiswa where kodesekolah = $1 "
                       "and lower(btrim(%1)) = lower(btrim($2)) and kode <> $3 order by kode limit 1")
            .arg(column),
        {m_school, value, except});
    if (r.isEmpty())
        return QString();
    const QString number = r.value(0, QStringLiteral("noinduk")).toString();
    const QString name = r.value(0, QStringLiteral("nama")).toString();
    if (column == QLatin1String("barcode"))
        return QStringLiteral("Barcode %1 sudah dipakai siswa lain: %2 (No. Induk %3)")
            .arg(value.trimmed(), name, number);
    return QStringLiteral("No. Induk %1 sudah dipakai siswa lain: %2").arg(value.trimmed(), name);
}

qint64 StudentStore::insertStudent(const QVariantMap &columns)
{
    // The school is $1, and each further mark is the size of params once its value is added. With
    // barcode and nama the statement lists kodesekolah,barcode,nama and the values $1,$2,$3.
    QStringList names{QStringLiteral("kodesekolah")}, marks{QStringLiteral("$1")};
    QVariantList params{m_school};
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        names << it.key();
        params << it.value();
        marks << QStringLiteral("$%1").arg(params.size());
    }
    return m_db
        .query(QStringLiteral("insert into tsiswa (%1) values (%2) returning kode")
                   .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               params)
        .scalar()
        .toLongLong();
}

SavedStudent StudentStore::save(const StudentEntry &entry)
{
    const QVariantMap columns = known(entry.studentChanges);
    SavedStudent saved{entry.student, entry.placement, QString()};
    Transaction t(m_db);
    // Only a column about to be written is checked, so editing an address does not search for the
    // number. The first clash ends the save, and its text becomes the refusal.
    for (const QString &column : {QStringLiteral("barcode"), QStringLiteral("noinduk")}) {
        if (!columns.contains(column))
            continue;
        saved.refused = takenBy(column, columns.value(column).toString(), entry.student);
        if (!saved.refused.isEmpty())
            return saved;
    }

    if (entry.student == 0) {
        saved.student = insertStudent(columns);
        QVariantList params{m_school, m_year, saved.student};
        QString classColumn, classMark;
        // School, year and student are $1 to $3, so a class is $4. Without one the column is left
        // out of the insert and takes the table's default.
        if (entry.classChosen && !entry.classKey.isNull()) {
            params << entry.classKey;
            classColumn = QStringLiteral(", kodeskelas");
            classMark = QStringLiteral(", $4");
        }
        saved.placement =
            m_db.query(QStringLiteral("insert into tperiode (kodesekolah, kodethnpelajaran, kodesiswa, "
                                      "isaktif%1) values ($1, $2, $3, true%2) returning kode")
                           .arg(classColumn, classMark),
                       params)
                .scalar()
                .toLongLong();
        t.commit();
        return saved;
    }

    // A save that only moves the student to another class has no columns, and an update with an
    // empty set list would be a syntax error.
    if (!columns.isEmpty()) {
        QStringList sets;
        QVariantList params;
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            params << it.value();
            sets << QStringLiteral("%1 = $%2").arg(it.key()).arg(params.size());
        }
        // The two keys follow the changed values. With two changed columns these are $1 and $2,
        // params then holds four values, and the WHERE uses $3 for the student and $4 for the
        // school.
        params << entry.student << m_school;
        const qint64 n = m_db.exec(QStringLiteral("update tsiswa set %1 where kode = $%2 and kodesekolah = $%3")
                                       .arg(sets.join(QLatin1Char(',')))
                                       .arg(params.size() - 1)
                                       .arg(params.size()),
                                   params);
        // No row matched: the student was deleted meanwhile or is not the school's. The zero keys
        // keep the caller from going on with a record that is gone.
        if (n != 1)
            return {0, 0, kGone};
    }
    // Here a null classKey is written as it is and takes the placement out of its class. A miss
    // also drops the student update above, as both are in one transaction.
    if (entry.classChosen) {
        const qint64 n = m_db.exec(
            QStringLiteral("update tperiode set kodeskelas = $1 "
                           "where kode = $2 and kodesiswa = $3 and kodesekolah = $4"),
            {entry.classKey, entry.placement, entry.student, m_school});
        if (n != 1)
            return {0, 0, kGone};
    }
    t.commit();
    return saved;
}

bool StudentStore::remove(qint64 placement, qint64 student)
{
    // The placement goes first because it refers to the student through kodesiswa. If the student
    // then cannot be deleted, the return without commit() keeps the placement as well.
    Transaction t(m_db);
    if (m_db.exec(QStringLiteral("delete from tperiode where kode = $1 and kodesiswa = $2 "
                                 "and kodesekolah = $3"),
                  {placement, student, m_school}) != 1)
        return false;
    if (m_db.exec(QStringLiteral("delete from tsiswa where kode = $1 and kodesekolah = $2"),
                  {student, m_school}) != 1)
        return false;
    t.commit();
    return true;
}

bool StudentStore::setActive(qint64 placement, bool active)
{
    Transaction t(m_db);
    // The key is unique, so one row or none is touched; with none the commit has nothing to keep
    // and the caller gets false.
    const qint64 n = m_db.exec(
        QStringLiteral("update tperiode set isaktif = $1 where kode = $2 and kodesekolah = $3"),
        {active, placement, m_school});
    t.commit();
    return n == 1;
}
