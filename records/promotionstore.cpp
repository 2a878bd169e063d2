/*
 * Carries ticked placements of one school year into a later one, either into a chosen class or as
 * alumni. Ticks are set on the placements beforehand, singly or by class, and carry() takes only
 * those still ticked and not yet posted. Promotion and graduation share that path and differ only
 * in whether a target class is given. Marking a source as posted takes it out of reach of further
 * ticking and of a second run.
 */
#include "records/promotionstore.h"

#include "data/connection.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The first calendar year in a year's name; 0 when there is none.
int firstCalendarYear(const QString &name)
{
    // The digits on either side are ruled out so that a longer number yields no year: "2023/2024"
    // gives 2023, "12024" gives 0.
    static const QRegularExpression fourDigits(QStringLiteral("(?<!\\d)(\\d{4})(?!\\d)"));
    const QRegularExpressionMatch m = fourDigits.match(name);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// A bigint[] literal from keys: digits and commas only.
QString keyArray(const QList<qint64> &keys)
{
    QStringList items;
    items.reserve(keys.size());
    for (qint64 k : keys)
        items << QString::number(k);
    // An empty list becomes "{}", a valid array that matches no placement, so the run carries
    // nothing.
    return QLatin1Char('{') + items.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The placements' students, locked in key order (as the import locks them)
// until the run ends.
const QString kLockStudents = QStringLiteral(
    "select s.kode from tsiswa s "
    "where s.kode in (select p.kodesiswa from tperiode p "
    "                 where p.kode = any($1::bigint[]) and p.kodesekolah = $2) "
    "order by s.kode "
    "for no key update");

// $1 placements, $2 school, $3 source year, $4 target year, $5 target class
// (null: the placement's own), $6 alumni. One placement per student in the
// target year: a student who has one already gets none, the source is
// marked processed all the same.
const QString kCarry = QStringLiteral(
    "with src as (select p.kode, p.kodesiswa, p.kodeskelas from tperiode p "
    "             where p.kode = any($1::bigint[]) and p.kodesekolah = $2 "
    "               and p.kodethnpelajaran = $3 and p.ispilih and not p.ispost), "
    "fresh as (select distinct on (src.kodesiswa) src.kodesiswa, src.kodeskelas from src "
    "          where not exists (select 1 from tperiode t where t.kodesekolah = $2 "
    "                            and t.kodethnpelajaran = $4 and t.kodesiswa = src.kodesiswa) "
    "          order by src.kodesiswa, src.kode), "
    "added as (insert into tperiode (kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas, "
    "                                isaktif, ispilih, ispost, isalumni) "
    "          select $2, $4, kodesiswa, coalesce($5::bigint, kodeskelas), not $6::boolean, false, "
    "                 false, $6::boolean from fresh "
    "          returning kode), "
    "posted as (update tperiode p set ispost = true from src "
    "           where p.kode = src.kode and p.kodesekolah = $2 returning p.kode) "
    "select (select count(*) from posted) as carried, (select count(*) from added) as added");

} // namespace

PromotionStore::PromotionStore(Connection &db, qint64 school, qint64 year)
    : SchoolYearStore(db, school, year)
{
}

// Compares the years in the names when both have one: "2024/2025" is after "2023/2024" because
// 2024 > 2023. Equal years count as not after, without a look at the keys; the keys decide only
// when a name lacks a year.
bool PromotionStore::isAfter(const AcademicYear &target, const AcademicYear &source)
{
    const int t = firstCalendarYear(target.name);
    const int s = firstCalendarYear(source.name);
    if (t > 0 && s > 0)
        return t > s;
    return target.kode > source.kode;
}

QString PromotionStore::targetYearProblem(const AcademicYear &target, const AcademicYear &source)
{
    if (isAfter(target, source))
        return QString();
    return QStringLiteral("Thn Pelajaran tujuan harus sesudah Thn Pelajaran %1.").arg(source.name);
}

// False means no row matched: the placement belongs to another school or year, or has been posted
// and its tick is frozen.
bool PromotionStore::setTicked(qint64 placement, bool ticked)
{
    return write(QStringLiteral("update tperiode set ispilih = $1 where kode = $2 and kodesekolah = $3 "
                                "and kodethnpelajaran = $4 and not ispost"),
                 {ticked, placement, m_school, m_year}) > 0;
}

int PromotionStore::tickClass(qint64 kelas, bool ticked)
{
    return int(write(QStringLiteral("update tperiode set ispilih = $1 where kodesekolah = $2 "
                                    "and kodethnpelajaran = $3 and kodeskelas = $4 and not ispost"),
                     {ticked, m_school, m_year, kelas}));
}

CarryOutcome PromotionStore::promote(const QList<qint64> &placements, qint64 targetYear,
                                     qint64 targetClass)
{
    return carry(placements, targetYear, targetClass);
}

CarryOutcome PromotionStore::graduate(const QList<qint64> &placements, qint64 year)
{
    // The null class is what makes this a graduation: carry() derives the alumni flag from it, and
    // kCarry's coalesce then keeps each placement's own class. The year must still come after the
    // source year.
    return carry(placements, year, QVariant());
}

CarryOutcome PromotionStore::carry(const QList<qint64> &placements, qint64 targetYear,
                                   const QVariant &targetClass)
{
    CarryOutcome out;
    const bool alumni = targetClass.isNull();
    Transaction t(m_db);
    const RowSet years = run(QStringLiteral("select kode, thnpelajaran from tmthnpelajaran "
                                            "where kode in ($1, $2)"),
                             {targetYear, m_year});
    // A year that is not found keeps an empty name, which makes isAfter fall back to the keys. The
    // two tests in the loop are separate so that one row fills both when target and source are the
    // same year, which is then refused.
    AcademicYear target{targetYear, QString()}, source{m_year, QString()};
    for (int i = 0; i < years.rowCount(); ++i) {
        const qint64 kode = years.value(i, QStringLiteral("kode")).toLongLong();
        const QString name = years.value(i, QStringLiteral("thnpelajaran")).toString();
        if (kode == targetYear)
            target.name = name;
        if (kode == m_year)
            source.name = name;
    }
    out.refused = targetYearProblem(target, source);
    // Leaves before anything is locked or written, with the reason in refused and both counts at
    // their defaults.
    if (!out.refused.isEmpty())
        return out;
    const QString keys = keyArray(placements);
    // The rows returned are not needed, only the locks. They must be taken before kCarry looks for
    // existing target placements, or two runs at once could both find none and each add one for
    // the same student.
    run(kLockStudents, {keys, m_school});
    // carried counts the sources marked and added the new placements, so carried can be larger.
    // With three ticked placements, two of one student and the third of a student already placed
    // in the target year, carried is 3 and added is 1.
    const RowSet counts = run(kCarry, {keys, m_school, m_year, targetYear, targetClass, alumni});
    t.commit();
    out.carried = counts.value(0, QStringLiteral("carried")).toInt();
    out.added = counts.value(0, QStringLiteral("added")).toInt();
    return out;
}
