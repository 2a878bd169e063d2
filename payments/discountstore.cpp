/*
 * Writes discounts (tpotongan rows) for one payment type and item, many at once from a sheet or
 * singly by key. An import first checks the request as a whole and refuses it before writing
 * anything; after that a bad row is set aside with its reason while the good ones go on. Amounts
 * are parsed in C++, then one query finds the students and their placements and one statement
 * writes what is left, all under one transaction. The school given to the constructor limits both
 * the lookups and the single-row edits.
 */
#include "payments/discountstore.h"

#include "data/connection.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

// Each sheet row's student by number (letter case and blanks ignored) and
// that student's first placement of the year.
const QString kFindPlacements = QStringLiteral(
    "select r.baris, count(s.kode) as students, min(p.kode) as placement "
    "from jsonb_to_recordset($1::jsonb) as r(baris int, noinduk text) "
    "left join tsiswa s on s.kodesekolah = $2 and btrim(s.noinduk) <> '' "
    "     and lower(btrim(s.noinduk)) = lower(btrim(r.noinduk)) "
    "left join lateral (select min(t.kode) as kode from tperiode t where t.kodesiswa = s.kode "
    "     and t.kodesekolah = $2 and t.kodethnpelajaran = $3) p on true "
    "group by r.baris order by r.baris");

// For every row and month: the existing rows change, the missing ones are
// added. A later sheet row of the same placement wins.
const QString kWrite = QStringLiteral(
    "with r as (select distinct on (x.kodeperiode, m.kodebulan) x.kodeperiode, m.kodebulan, "
    "                  x.besar, x.tambahan "
    "           from jsonb_to_recordset($1::jsonb) as x(baris int, kodeperiode bigint, "
    "                besar double precision, tambahan double precision) "
    "           cross join unnest($4::bigint[]) as m(kodebulan) "
    "           order by x.kodeperiode, m.kodebulan, x.baris desc), "
    "changed as (update tpotongan t set besar = r.besar, tambahan = r.tambahan from r "
    "            where t.kodeperiode = r.kodeperiode and t.kodejenispembayaran = $2 "
    "              and t.kodeuraianpembayaran = $3 and t.kodebulan = r.kodebulan "
    "            returning t.kodeperiode, t.kodebulan) "
    "insert into tpotongan (kodeperiode, kodejenispembayaran, kodeuraianpembayaran, kodebulan, "
    "                       besar, tambahan) "
    "select r.kodeperiode, $2, $3, r.kodebulan, r.besar, r.tambahan from r "
    "where not exists (select 1 from changed c where c.kodeperiode = r.kodeperiode "
    "                  and c.kodebulan = r.kodebulan)");

// Packs the rows into a single jsonb parameter, so a sheet of any length costs one query. The
// object keys must match the column names in the jsonb_to_recordset lists above.
QString json(const QJsonArray &rows)
{
    return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
}

// PostgreSQL array text for the $4::bigint[] cast: keys 7 and 8 give {7,8}. An empty list gives
// {}, which unnest turns into no rows, so nothing would be written.
QString arrayLiteral(const QList<qint64> &keys)
{
    QStringList parts;
    for (qint64 k : keys)
        parts << QString::number(k);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace

DiscountStore::DiscountStore(Connection &db, qint64 school, qint64 year)
    : m_db(db), m_school(school), m_year(year)
{
}

// Dots are thousands marks and the comma is the decimal mark: 1.250.000,50 becomes 1250000.50, and
// 12.5 becomes 125. A blank cell counts as 0; negative values pass here and are turned away by
// import.
bool DiscountStore::parseAmount(const QString &text, double *amount)
{
    QString plain = text.trimmed();
    // The dots have to go before the comma becomes one, or the decimal mark would be dropped with
    // them.
    plain.remove(QLatin1Char('.'));
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    if (plain.isEmpty()) {
        *amount = 0;
        return true;
    }
    bool ok = false;
    *amount = plain.toDouble(&ok);
    return ok;
}

// If refused is set, nothing was written. Otherwise the import may be partial: skipped lists the
// sheet rows left out, and the rest are committed together.
DiscountOutcome DiscountStore::import(const DiscountImport &request)
{
    DiscountOutcome out;
    Transaction t(m_db);
    const RowSet chosen = m_db.query(
        QStringLiteral("select j.isbulanan, exists (select 1 from qruraianlook u where u.kodesekolah = $1 "
                       "  and u.kodethnpelajaran = $2 and u.kodejenispembayaran = j.kode "
                       "  and u.kodeuraianpembayaran = $4) as hasitem "
                       "from tmjenispembayaran j where j.kode = $3 and j.kodesekolah = $1"),
        {m_school, m_year, request.type, request.item});
    // The item is checked against the school, the year and the chosen type together, so an item of
    // another type is refused as if none had been picked.
    if (chosen.rowCount() == 0)
        out.refused = QStringLiteral("Silahkan Pilih Jenis Pembayaran");
    else if (!chosen.value(0, "hasitem").toBool())
        out.refused = QStringLiteral("Silahkan Pilih Uraian Pembayaran");
    const bool monthly = chosen.value(0, "isbulanan").toBool();
    if (out.refused.isEmpty() && monthly && request.months.isEmpty())
        out.refused = QStringLiteral("Silahkan Pilih Bulan");
    if (!out.refused.isEmpty())
        return out;

    struct Amounts {
        double besar = 0, tambahan = 0;
    };
    // Keyed by sheet row to rejoin the amounts with the lookup's answer. Sheet row numbers must be
    // unique in the request: the query also groups by them.
    QHash<int, Amounts> amounts;
    QJsonArray numbers;
    for (const DiscountRow &row : request.rows) {
        Amounts a;
        if (!parseAmount(row.potongan, &a.besar) || !parseAmount(row.tambahan, &a.tambahan))
            out.skipped.append({row.sheetRow, QStringLiteral("besar bukan angka")});
        else if (a.besar < 0 || a.tambahan < 0)
            out.skipped.append({row.sheetRow, QStringLiteral("besar kurang dari 0")});
        else {
            amounts.insert(row.sheetRow, a);
            numbers.append(QJsonObject{{QStringLiteral("baris"), row.sheetRow},
                                       {QStringLiteral("noinduk"), row.noinduk}});
        }
    }

    QJsonArray written;
    if (!numbers.isEmpty()) {
        const RowSet found = m_db.query(kFindPlacements, {json(numbers), m_school, m_year});
        for (int i = 0; i < found.rowCount(); ++i) {
            const int sheetRow = found.value(i, "baris").toInt();
            // The count is tested before the placement because min() would still yield one
            // placement when several students share the number, and the discount would land on
            // just one of them.
            const qint64 students = found.value(i, "students").toLongLong();
            if (students == 0)
                out.skipped.append({sheetRow, QStringLiteral("No. Induk tidak ada")});
            else if (students > 1)
                out.skipped.append({sheetRow, QStringLiteral("No. Induk dipakai lebih dari satu siswa")});
            else if (found.value(i, "placement").isNull())
                out.skipped.append({sheetRow, QStringLiteral("siswa tidak punya kelas tahun ini")});
            else
                written.append(QJsonObject{{QStringLiteral("baris"), sheetRow},
                                           {QStringLiteral("kodeperiode"), found.value(i, "placement").toLongLong()},
                                           {QStringLiteral("besar"), amounts.value(sheetRow).besar},
                                           {QStringLiteral("tambahan"), amounts.value(sheetRow).tambahan}});
        }
    }
    // A type that isn't monthly is stored under month 0 and any months in the request are ignored.
    // The list still needs that one element, since the cross join makes one row per placement and
    // month.
    if (!written.isEmpty())
        m_db.exec(kWrite, {json(written), request.type, request.item,
                           arrayLiteral(monthly ? request.months : QList<qint64>{0})});
    // Counts accepted sheet rows, not table rows: 10 rows over 3 months report 10, though up to 30
    // rows are written.
    t.commit();
    out.written = int(written.size());
    // Amount errors were appended before lookup errors, so the list is put back in sheet order. A
    // sheet row that failed parsing never reaches the lookup, so it has one reason at most.
    std::sort(out.skipped.begin(), out.skipped.end(),
              [](const DiscountOutcome::Skipped &a, const DiscountOutcome::Skipped &b) {
                  return a.sheetRow < b.sheetRow;
              });
    return out;
}

// The join to tperiode keeps the edit within this school. False means no such row here, either
// because the key is unknown or because it belongs to another school.
bool DiscountStore::update(qint64 kode, Money besar, Money tambahan)
{
    return m_db.exec(QStringLiteral("update tpotongan t set besar = $3, tambahan = $4 from tperiode p "
                                    "where t.kode = $1 and p.kode = t.kodeperiode and p.kodesekolah = $2"),
                     {kode, m_school, besar.toVariant(), tambahan.toVariant()})
        == 1;
}

// Same school check as update; false when nothing was deleted.
bool DiscountStore::remove(qint64 kode)
{
    return m_db.exec(QStringLiteral("delete from tpotongan t using tperiode p "
                                    "where t.kode = $1 and p.kode = t.kodeperiode and p.kodesekolah = $2"),
                     {kode, m_school})
        == 1;
}
