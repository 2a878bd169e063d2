/*
 * Writes students' discounts and surcharges to tpotongan, either from a whole sheet at once or one
 * row at a time. An import checks the chosen type, item and months, reads the amounts, matches
 * student numbers to placements, writes, and then looks for students who have now paid too much,
 * all in one transaction. Between these steps a row is known by its place in the request, which
 * travels to the server as "baris" and comes back to find its amounts and its sheet source.
 * Changing or removing one row goes by its key and reaches the school through the row's placement.
 */
#include "payments/setup/discountstore.h"

#include "data/connection.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

// Rows are keyed by their place in the request ("baris"), never by their
// sheet row: two files share row numbers.
//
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

// The written rows whose placement paid the type and item in a month
// written (month 0: the item itself) more than that month now asks: the
// class's fee less the discounts plus the surcharges stored for it (as the
// dues views count them), never below 0. With those months' names.
const QString kOverpaid = QStringLiteral(
    "select r.baris, string_agg(coalesce(b.bulan, ''), ', ' order by m.urut) as bulan "
    "from jsonb_to_recordset($1::jsonb) as r(baris int, kodeperiode bigint) "
    "join tperiode p on p.kode = r.kodeperiode "
    "left join tskelas k on k.kode = p.kodeskelas "
    "cross join unnest($4::bigint[]) with ordinality as m(kodebulan, urut) "
    "left join tmbulan b on b.kode = m.kodebulan "
    "cross join lateral (select coalesce(sum(d.debet::numeric), 0) as paid "
    "     from tmtransaksi h join tdtransaksi d on d.kodemtransaksi = h.kode "
    "     where h.kodeperiode = r.kodeperiode and d.kodejenispembayaran = $2 "
    "       and d.kodeuraianpembayaran = $3 and coalesce(d.kodebulan, 0) = m.kodebulan) x "
    "cross join lateral (select coalesce(sum(s.besar::numeric), 0) as fee from tspembayaran s "
    "     where s.kodesekolah = p.kodesekolah and s.kodethnpelajaran = p.kodethnpelajaran "
    "       and s.kodekelas = k.kodekelas and s.kodejurusan = k.kodejurusan "
    "       and s.kodejenispembayaran = $2 and s.kodeuraianpembayaran = $3 and s.ispembayaran) f "
    "cross join lateral (select coalesce(sum(t.besar::numeric), 0) - coalesce(sum(t.tambahan::numeric), 0) "
    "            as potongan from tpotongan t "
    "     where t.kodeperiode = r.kodeperiode and t.kodejenispembayaran = $2 "
    "       and t.kodeuraianpembayaran = $3 and t.kodebulan = m.kodebulan) a "
    "where round(x.paid, 2) > round(greatest(f.fee - a.potongan, 0), 2) "
    "group by r.baris order by r.baris");

// The rows travel as one text parameter that jsonb_to_recordset unpacks on the server, so the
// statement stays the same for one row or a thousand. Names in the JSON objects must match the
// column names in the statements' "as r(...)" lists, because a name that does not match reads as
// null there.
QString json(const QJsonArray &rows)
{
    return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
}

// Builds PostgreSQL's text form of an array for $4::bigint[]: the keys 7 and 8 become {7,8}.
// Digits need no quoting inside the braces. An empty list would give {}, which unnest turns into
// no rows, so the cross join would write nothing; import refuses a monthly type without months
// before it gets here.
QString arrayLiteral(const QList<qint64> &keys)
{
    QStringList parts;
    for (qint64 k : keys)
        parts << QString::number(k);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace

// The year narrows the import's item and placement lookups; update and remove test the school
// alone.
DiscountStore::DiscountStore(Connection &db, qint64 school, qint64 year)
    : m_db(db), m_school(school), m_year(year)
{
}

// The answer is the reason for refusal, so an empty string means success. On refusal the target of
// amount is left as it was.
QString DiscountStore::readAmount(const QString &caption, const QString &text, Money *amount)
{
    const std::optional<Money> read = Money::parse(text);
    if (!read)
        return QStringLiteral("%1 \"%2\" bukan besar Rupiah yang jelas").arg(caption, text.trimmed());
    // The sign is tested apart from the parse, so a negative amount gets its own message instead
    // of being called unclear.
    if (*read < Money())
        return QStringLiteral("%1 kurang dari 0").arg(caption);
    *amount = *read;
    return QString();
}

DiscountOutcome DiscountStore::import(const DiscountImport &request)
{
    DiscountOutcome out;
    // Opened before the first query, so the check of the choices, the placement lookup, the writes
    // and the overpayment check share one transaction. A return before commit() has written
    // nothing.
    Transaction t(m_db);
    // Gives one row when the type belongs to the school and none otherwise. hasitem tells whether
    // the item is offered for that type in this year, so one query answers both questions.
    const RowSet chosen = m_db.query(
        QStringLiteral("select j.isbulanan, exists (select 1 from qruraianlook u where u.kodesekolah = $1 "
                       "  and u.kodethnpelajaran = $2 and u.kodejenispembayaran = j.kode "
                       "  and u.kodeuraianpembayaran = $4) as hasitem "
                       "from tmjenispembayaran j where j.kode = $3 and j.kodesekolah = $1"),
        {m_school, m_year, request.type, request.item});
    if (chosen.rowCount() == 0)
        out.refused = QStringLiteral("Silahkan Pilih Jenis Pembayaran");
    else if (!chosen.value(0, "hasitem").toBool())
        out.refused = QStringLiteral("Silahkan Pilih Uraian Pembayaran");
    const bool monthly = chosen.value(0, "isbulanan").toBool();
    // Months are asked for after the type and item have passed, so the user hears of the first
    // missing choice and an earlier reason is not overwritten.
    if (out.refused.isEmpty() && monthly && request.months.isEmpty())
        out.refused = QStringLiteral("Silahkan Pilih Bulan");
    if (!out.refused.isEmpty())
        return out;

    struct Amounts {
        Money besar, tambahan;
    };
    // Holds the rows whose two amounts were both read. Every place the placement query returns was
    // sent from this same set, so the later lookups by place find their entry.
    QHash<int, Amounts> amounts;   // by the row's place in the request
    // Filled in two passes, first for amounts and then for placements, so the place is kept to
    // bring the reasons back into request order.
    QList<std::pair<int, QString>> skipped;   // place in the request, reason
    QJsonArray numbers;
    for (int i = 0; i < request.rows.size(); ++i) {
        const DiscountRow &row = request.rows[i];
        Amounts a;
        QString problem = readAmount(QStringLiteral("Potongan"), row.potongan, &a.besar);
        // The surcharge is read once the discount has passed, so a row gets a single reason.
        if (problem.isEmpty())
            problem = readAmount(QStringLiteral("Tambahan"), row.tambahan, &a.tambahan);
        if (!problem.isEmpty()) {
            skipped.append({i, problem});
            continue;
        }
        amounts.insert(i, a);
        // The place and student number are all the lookup needs; the amounts wait here until the
        // placement is known.
        numbers.append(QJsonObject{{QStringLiteral("baris"), i}, {QStringLiteral("noinduk"), row.noinduk}});
    }

    QJsonArray written;
    if (!numbers.isEmpty()) {
        // Grouping by baris and the left joins give one result row for each row sent, including a
        // number that matches no student, which counts 0.
        const RowSet found = m_db.query(kFindPlacements, {json(numbers), m_school, m_year});
        for (int r = 0; r < found.rowCount(); ++r) {
            const int i = found.value(r, "baris").toInt();
            const qint64 students = found.value(r, "students").toLongLong();
            // The order of these tests matters. An unknown number also has a null placement, so it
            // must be caught first to get the right reason. With two students the smallest
            // placement could belong to either, so that case is refused before the placement is
            // used.
            if (students == 0)
                skipped.append({i, QStringLiteral("No. Induk tidak ada")});
            else if (students > 1)
                skipped.append({i, QStringLiteral("No. Induk dipakai lebih dari satu siswa")});
            else if (found.value(r, "placement").isNull())
                skipped.append({i, QStringLiteral("siswa tidak punya kelas tahun ini")});
            else
                written.append(QJsonObject{{QStringLiteral("baris"), i},
                                           {QStringLiteral("kodeperiode"), found.value(r, "placement").toLongLong()},
                                           {QStringLiteral("besar"), amounts.value(i).besar.toDouble()},
                                           {QStringLiteral("tambahan"), amounts.value(i).tambahan.toDouble()}});
        }
    }
    // With nothing to write, neither statement runs, and the outcome carries just the skipped
    // rows.
    if (!written.isEmpty()) {
        // Both statements take these same four parameters; kOverpaid names just baris and
        // kodeperiode from the JSON and ignores the amounts. A type that is not monthly is stored
        // under month 0 whatever months the request holds.
        const QVariantList params{json(written), request.type, request.item,
                                  arrayLiteral(monthly ? request.months : QList<qint64>{0})};
        // Three sheet rows for three placements and twelve months touch 36 rows of tpotongan.
        m_db.exec(kWrite, params);
        // Must follow the write in the same transaction to count the new discounts. With a fee of
        // 150.000, a discount of 50.000 and no surcharge the month asks 100.000: a student who
        // paid 150.000 is listed, one who paid 100.000 is not.
        const RowSet paid = m_db.query(kOverpaid, params);
        for (int r = 0; r < paid.rowCount(); ++r)
            out.alreadyPaid.append({request.rows[paid.value(r, "baris").toInt()].source,
                                    monthly ? paid.value(r, "bulan").toString() : QString()});
    }
    t.commit();
    // Counts sheet rows, not rows of tpotongan: two sheet rows of the same placement count as two
    // although the later one's amounts are stored.
    out.written = int(written.size());
    // A place is skipped at most once, since a row with a refused amount is not sent to the
    // placement lookup.
    std::stable_sort(skipped.begin(), skipped.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[i, reason] : skipped)
        out.skipped.append({request.rows[i].source, reason});
    return out;
}

bool DiscountStore::update(qint64 kode, Money besar, Money tambahan)
{
    // Refused before any statement is sent, as the amounts arrive here as Money and have not
    // passed through readAmount in this call.
    if (besar < Money() || tambahan < Money())
        return false;
    // In a transaction of its own: a COMMIT whose answer is lost is looked up, not taken for a time-out.
    return Transaction::alone(m_db, {QStringLiteral("update tpotongan t set besar = $3, tambahan = $4 from tperiode p "
                                                    "where t.kode = $1 and p.kode = t.kodeperiode and p.kodesekolah = $2"),
                                     {kode, m_school, besar.toVariant(), tambahan.toVariant()}})
               .affected
        == 1;
}

// The join to tperiode is what ties the key to the school: a key of another school's placement
// matches no row and gives false.
bool DiscountStore::remove(qint64 kode)
{
    return Transaction::alone(m_db, {QStringLiteral("delete from tpotongan t using tperiode p "
                                                    "where t.kode = $1 and p.kode = t.kodeperiode and p.kodesekolah = $2"),
                                     {kode, m_school}})
               .affected
        == 1;
}
