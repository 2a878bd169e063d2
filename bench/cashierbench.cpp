// Times the cashier's desk as a school far from the shared server sees it:
// scan a barcode, post a month, reopen the receipt, settle it and cancel it,
// then a savings movement, a school cash-book entry and a deposit to the
// treasurer, each through the program's own stores, directly and across a
// slow link (bench/latencyproxy), with the round trips each action waits
// for. Then the reads those actions make for one student, each against a
// hand-written "floor" query straight from the tables (as viewbench does for
// the views).
//
//   cashierbench --direct HOST:PORT --slow HOST:PORT --db NAME [--rtt-ms 40] [--runs 15]
//
// Exits with 1 when an action waits for more round trips than it may (2 for
// the cashier's actions, 3 for the savings and cash-book saves) or takes
// 150 ms or more across the slow link, or a read takes more than 3 times its
// floor (or returns other rows).
#include "benchlink.h"
#include "cashbook/cashbookstore.h"
#include "data/connection.h"
#include "data/session.h"
#include "payments/desk/cashierreads.h"
#include "payments/desk/paymentstore.h"
#include "savings/savingsstore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// Needs at least one value; the action times have that because main refuses runs below 1. The list
// comes by value, so sorting leaves the caller's order alone. An odd count gives the middle value,
// {3, 1, 2} → 2, and an even count the mean of the two middle ones, {1, 2, 3, 10} → 2.5, so one
// stray slow run hardly moves the result.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The student served: the school in the middle of the keys, its busiest
// year, its first monthly type, a placement in the middle of its middle
// class and the month that student owes most of.
struct Picked {
    // School, year and user are filled in by pick, and every store in a round is opened with this
    // session, so the keys below must belong to the same school and year.
    Session session;
    qint64 type = 0;
    qint64 placement = 0;
    // The barcode of the student behind placement. The scan looks it up again within the session's
    // school and year.
    QString barcode;
    qint64 month = 0;
    qint64 receipt = 0;   // the student's latest receipt with lines
    qint64 student = 0;   // whose savings move
    qint64 bookkeeping = 0;   // the school's first bookkeeping type and item
    qint64 bookkeepingItem = 0;
    qint64 collected = 0;   // the payment type the cashier holds most of, to deposit
};

// Picks by fixed sort orders with key tie-breaks, not at random, so unchanged data gives the same
// student and two runs can be compared. The order of the queries matters: school comes first, then
// year, class and placement, and each later query takes the keys found before it as parameters.
Picked pick(Connection &db)
{
    Picked p;
    // Runs a query for one value and turns a null into a DbError that carries the SQL text. The
    // null test also covers the min(kode) queries, which return a row holding null when nothing
    // matches. Without it a missing key would become 0 and the benchmark would time actions on
    // nothing.
    auto value = [&](const char *sql, const QVariantList &params = {}) {
        const QVariant v = db.query(QString::fromUtf8(sql), params).scalar();
        if (v.isNull())
            throw DbError(QStringLiteral("nothing for: %1").arg(QString::fromUtf8(sql)));
        return v;
    };
    Session &s = p.session;
    // The offset is half the count, rounded down: with 5 schools it skips 2 and takes the third,
    // with 1 school it skips none.
    s.school = value("select kode from tmsekolah order by kode "
                     "offset (select count(*) / 2 from tmsekolah) limit 1").toLongLong();
    // The year with the most placements in the school; on a tie the higher year key wins.
    s.year = value("select kodethnpelajaran from tperiode where kodesekolah = $1 "
                   "group by 1 order by count(*) desc, 1 desc limit 1", {s.school}).toLongLong();
    // The user with the most receipts in this school acts as the cashier. The deposit further down
    // is looked up for this user too.
    s.user = value("select kodeuser from tmtransaksi where kodesekolah = $1 group by 1 "
                   "order by count(*) desc, 1 limit 1", {s.school}).toLongLong();
    p.type = value("select min(kode) from tmjenispembayaran where kodesekolah = $1 and isbulanan",
                   {s.school}).toLongLong();
    const qint64 klass = value("select kode from tskelas where kodesekolah = $1 order by kode "
                               "offset (select count(*) / 2 from tskelas where kodesekolah = $1) limit 1",
                               {s.school}).toLongLong();
    // The count in the offset repeats the conditions of the outer query. If the two differed, the
    // offset could point past the last row and nothing would be found. A middle class without
    // active placements in that year ends the benchmark with the error from value.
    p.placement = value("select kode from tperiode where kodesekolah = $1 and kodethnpelajaran = $2 "
                        "and kodeskelas = $3 and isaktif order by kode "
                        "offset (select count(*) / 2 from tperiode where kodesekolah = $1 "
                        "and kodethnpelajaran = $2 and kodeskelas = $3 and isaktif) limit 1",
                        {s.school, s.year, klass}).toLongLong();
    p.barcode = value("select s.barcode from tperiode p join tsiswa s on s.kode = p.kodesiswa "
                      "where p.kode = $1", {p.placement}).toString();
    // Highest arrears first, with the lower month key on a tie. The post action pays towards this
    // month.
    p.month = value("select kodebulan from qrtunggakanbulanan where kode = $1 and kodejenispembayaran = $2 "
                    "order by tunggakan desc, kodebulan limit 1", {p.placement, p.type}).toLongLong();
    // The exists clause passes over receipts without lines, so the receipt read has rows to
    // compare with its floor.
    p.receipt = value("select h.kode from tmtransaksi h where h.kodeperiode = $1 and exists "
                      "(select 1 from tdtransaksi d where d.kodemtransaksi = h.kode) "
                      "order by h.tgl desc, h.kode desc limit 1", {p.placement}).toLongLong();
    // A student of the school in the middle of those whose savings cover a withdrawal.
    p.student = value("select kodesiswa from (select kodesiswa, row_number() over (order by kodesiswa) as n, "
                      "count(*) over () as c from qrsaldotabungan where kodesekolah = $1 and saldo >= 100000) s "
                      "where n = c / 2 + 1", {s.school}).toLongLong();
    // Types and items that are not payments are wanted here: the cash-book entry is booked on this
    // pair, and the deposit names the type as well.
    p.bookkeeping = value("select min(kode) from tmjenispembayaran where kodesekolah = $1 "
                          "and not ispembayaran", {s.school}).toLongLong();
    p.bookkeepingItem = value("select min(kode) from tmuraianpembayaran where kodesekolah = $1 "
                              "and not ispembayaran", {s.school}).toLongLong();
    // Enough left for a deposit of 1,000 Rupiah every round.
    p.collected = value("select a.kodejenispembayaran from qrsaldoakansetor a "
                        "left join qrsaldosudahsetor d on d.kodesekolah = a.kodesekolah "
                        "and d.kodethnpelajaran = a.kodethnpelajaran and d.kodeuser = a.kodeuser "
                        "and d.kodedari = a.kodejenispembayaran "
                        "where a.kodesekolah = $1 and a.kodethnpelajaran = $2 and a.kodeuser = $3 "
                        "and a.saldo - coalesce(d.saldo, 0) >= 100000 "
                        "order by a.saldo - coalesce(d.saldo, 0) desc, 1 limit 1",
                        {s.school, s.year, s.user}).toLongLong();
    return p;
}

// What one action gathered over all rounds on one link. main keeps one map of these for the direct
// link and one for the slow link, both keyed by action name.
struct ActionTimes {
    // One entry for each timed call, in milliseconds.
    QList<double> ms;
    qint64 trips = 0;   // the most any run waited for
    qint64 allowed = 2;   // the most it may wait for
};

// One cashier's round: scan, post a month (1,000 Rupiah), reopen the
// receipt, settle it in cash, cancel it again; a deposit and a withdrawal
// of 1,000 Rupiah of a student's savings, an entry of 1,000 Rupiah in the
// school's cash book and 1,000 Rupiah handed over to the treasurer. On a
// day of its own, so every round makes a new receipt and new numbers and
// leaves the students' figures as they were.
void round(Connection &db, const Picked &p, const QDate &day, std::map<QString, ActionTimes> &times)
{
    // Reads and store work on the connection passed in, so its round-trip counter sees what both
    // of them do.
    CashierReads reads(db, p.session);
    PaymentStore store(db, p.session);
    // Runs one action and books it under its name. Round trips are the difference in the
    // connection's counter, so nothing else may use that connection meanwhile. The digit that
    // starts each name keeps the std::map in the order of the cashier's work; main cuts it off
    // with mid(2), so "1 scan a barcode" prints as "scan a barcode". An action that throws is not
    // recorded.
    auto timed = [&](const QString &name, const std::function<void()> &action, qint64 allowed = 2) {
        const qint64 before = db.roundTrips();
        QElapsedTimer clock;
        clock.start();
        action();
        ActionTimes &t = times[name];
        t.ms << clock.nsecsElapsed() / 1e6;
        // Keeps the worst run rather than the median: an action that needs an extra trip only now
        // and then still shows it.
        t.trips = std::max(t.trips, db.roundTrips() - before);
        t.allowed = allowed;
    };
    ScannedStudent scanned;
    // The result is kept outside the lambda because the post below needs the receipt counter that
    // the scan returned.
    timed(QStringLiteral("1 scan a barcode"), [&] { scanned = reads.scan(p.barcode, day); });
    if (!scanned.student)
        throw DbError(QStringLiteral("the barcode found no student"));
    MonthlyPayment payment;
    payment.placement = p.placement;
    payment.date = day;
    // The counter comes from the scan of the same day, so the payment goes to the receipt that the
    // scan offered.
    payment.counter = scanned.receipt.counter;
    payment.type = p.type;
    payment.months = {p.month};
    payment.paid = Money::rupiah(1000);
    PostedReceipt posted;
    timed(QStringLiteral("2 post a month"), [&] { posted = store.postMonthly(payment); });
    // An empty text means the payment was accepted. A refusal ends the whole benchmark, since the
    // steps that follow need a posted receipt and their times would otherwise mean nothing.
    if (!posted.refused.isEmpty())
        throw DbError(QStringLiteral("post refused: %1").arg(posted.refused));
    // Only the time matters here and the receipt read back is dropped. Placement, day and counter
    // together name the receipt just posted.
    timed(QStringLiteral("3 reopen a receipt"),
          [&] { reads.receipt(p.placement, day, posted.counter); });
    // Total and version are taken from what the post returned, with no read in between, so a
    // settlement is charged only for its own round trips. Paid equals the total, so there is no
    // change to give.
    Settlement settlement;
    settlement.receipt = posted.receipt;
    settlement.total = posted.shown.total;   // as the pay dialog shows it
    settlement.version = posted.shown.version;
    settlement.paid = posted.shown.total;
    SettledReceipt settled;
    timed(QStringLiteral("4 settle in cash"), [&] {
        settled = store.settle(settlement);
        if (!settled.settled)
            throw DbError(QStringLiteral("settle refused"));
    });
    // Cancels with the receipt as settle returned it, not as the post did, because it has been
    // settled since.
    timed(QStringLiteral("5 cancel a settled receipt"), [&] {
        if (!store.cancel(settled.shown).refused.isEmpty())   // as the window shows it
            throw DbError(QStringLiteral("cancel refused"));
    });

    SavingsStore savings(db, p.session);
    // The deposit goes first, so the withdrawal of the same amount takes out what was just put in
    // and the balance ends where it began.
    for (SavingsKind kind : {SavingsKind::Deposit, SavingsKind::Withdrawal}) {
        SavingsMovement movement;
        movement.kind = kind;
        movement.student = p.student;
        movement.date = day;
        movement.amount = Money::rupiah(1000);
        movement.note = QStringLiteral("Uang saku");
        // Both movements are booked under one name, so this action has two times per round: 15
        // runs give 30 values for its median. It may wait for 3 round trips instead of 2.
        timed(QStringLiteral("6 save a savings movement"), [&] {
            const SavedMovement saved = savings.save(movement);
            if (!saved.refused.isEmpty())
                throw DbError(QStringLiteral("savings refused: %1").arg(saved.refused));
        }, 3);
    }
    // The entry goes in as school income, on the bookkeeping type and item that pick found.
    CashBookStore cash(db, p.session);
    timed(QStringLiteral("7 save a cash-book entry"), [&] {
        const CashEntry entry{day, QStringLiteral("Penerimaan"), Money::rupiah(1000), p.bookkeeping,
                              p.bookkeepingItem};
        const SavedCash saved = cash.add(CashKind::SchoolIn, entry);
        if (!saved.refused.isEmpty())
            throw DbError(QStringLiteral("cash entry refused: %1").arg(saved.refused));
    }, 3);
    // Nothing in the round takes this deposit back. pick asks for at least 100,000 left to hand
    // over, enough for 100 rounds of 1,000. The default of 15 runs makes 2 warm-up rounds and 30
    // timed ones, which is 32,000 in all.
    timed(QStringLiteral("8 deposit to the treasurer"), [&] {
        const SavedDeposit saved = cash.deposit({day, p.collected, p.bookkeeping,
                                                 QStringLiteral("Setor Bendahara"), Money::rupiah(1000)});
        if (!saved.refused.isEmpty())
            throw DbError(QStringLiteral("deposit refused: %1").arg(saved.refused));
    }, 3);
}

// A read an action makes and its floor: the same rows from the tables.
struct Read {
    // Printed as the first column; the brackets tell which cashier actions make this read.
    const char *name;
    QString sql;
    QString floor;
    // Bound to both statements, so $1, $2 and so on must mean the same in sql and in floor.
    QVariantList params;
};

// Builds the class name from the aliases l, j and r, which the query using it must define. Blank
// parts become null and concat_ws skips nulls, so 'X', ' ' and '1' give 'X 1' without a doubled
// space.
#define SKELAS "concat_ws(' ', nullif(btrim(l.kelas), ''), nullif(btrim(j.jurusan), ''), " \
               "nullif(btrim(r.ruang), ''))::text"
// The tail of a where clause, with sort and limit included, so no further condition can follow it.
// Expects school, year and barcode as $1, $2 and $3.
#define SCANNED "isaktif and kodesekolah = $1 and kodethnpelajaran = $2 and barcode = $3 order by kode limit 1"
// Finds the same placement as SCANNED with the same three parameters, but from the tables. It also
// yields the student's key, from which the balance floor sums savings.
#define SCANNED_FLOOR                                                                       \
    "select p.kode, p.kodesiswa from tsiswa s join tperiode p on p.kodesiswa = s.kode "      \
    "where s.barcode = $3 and p.isaktif and p.kodesekolah = $1 and p.kodethnpelajaran = $2 " \
    "order by p.kode limit 1"
// What one month's items of a monthly type ask of the placement $1.
#define DISCOUNT(item, month, type)                                                                \
    "coalesce((select round(coalesce(sum(t.besar::numeric), 0) - coalesce(sum(t.tambahan::numeric), 0), 2) " \
    "from tpotongan t where t.kodeperiode = p.kode and t.kodejenispembayaran = " type " "           \
    "and t.kodeuraianpembayaran = " item " and t.kodebulan = " month "), 0)"

// Pairs each query on a view with one on the tables that must return identical output. A change to
// the columns, rounding or sorting of one side has to be made on the other as well, or the
// benchmark reports a difference and fails.
QList<Read> reads(const Picked &p)
{
    const qint64 school = p.session.school, year = p.session.year;
    // The column names are part of the comparison, hence aliases such as "as skelas" and "as
    // totalbayar" in the floors. Sums are made in numeric and rounded to two places before the
    // cast to float8, so that adding many amounts leaves no binary remainder that would make equal
    // figures look different.
    return {
        {"student by barcode (scan)",
         "select kode, kodesiswa, barcode, noinduk, nisn, nama, skelas, foto, alamat, nohp_wali "
         "from qrvsiswa where " SCANNED,
         "select p.kode, p.kodesiswa, s.barcode, s.noinduk, s.nisn, s.nama, " SKELAS " as skelas, "
         "s.foto, s.alamat, s.nohp_wali from tsiswa s join tperiode p on p.kodesiswa = s.kode "
         "left join tskelas k on k.kode = p.kodeskelas left join tmkelas l on l.kode = k.kodekelas "
         "left join tmjurusan j on j.kode = k.kodejurusan left join tmruang r on r.kode = k.koderuang "
         "where s.barcode = $3 and p.isaktif and p.kodesekolah = $1 and p.kodethnpelajaran = $2 "
         "order by p.kode limit 1",
         {school, year, p.barcode}},
        {"savings balance (scan, settle)",
         "select saldo from qrsaldotabungan where kodesiswa = (select kodesiswa from qrvsiswa where " SCANNED ")",
         "with st as (" SCANNED_FLOOR ") "
         "select round(coalesce((select sum(m.debet::numeric) from ttabungan m where m.kodesiswa = st.kodesiswa), 0) "
         "  - coalesce((select sum(m.kredit::numeric) from ttabungan m where m.kodesiswa = st.kodesiswa), 0) "
         "  - coalesce((select sum(d.debet::numeric) from tperiode p join tmtransaksi h on h.kodeperiode = p.kode "
         "              join tdtransaksi d on d.kodemtransaksi = h.kode "
         "              where p.kodesiswa = st.kodesiswa and h.isprint and h.kodemelalui = 2), 0), 2)::float8 "
         "  as saldo from st",
         {school, year, p.barcode}},
        {"month owed (post)",
         "select b.bulan, t.jenispembayaran, t.nama, t.tunggakan from tmbulan b left join lateral ("
         "  select jenispembayaran, nama, tunggakan from qrtunggakanbulanan "
         "  where kode = $1 and kodesekolah = $2 and kodethnpelajaran = $3 "
         "    and kodejenispembayaran = $4 and kodebulan = b.kode) t on true where b.kode = $5",
         "select b.bulan, t.jenispembayaran, t.nama, t.tunggakan from tmbulan b left join lateral ("
         "  select y.jenispembayaran, s.nama, "
         "    (coalesce((select sum(greatest(i.besar - i.potongan, 0)) from ("
         "       select round(sum(sp.besar::numeric), 2) as besar, "
         "              " DISCOUNT("sp.kodeuraianpembayaran", "b.kode", "$4") " as potongan "
         "       from tspembayaran sp where sp.kodesekolah = p.kodesekolah "
         "        and sp.kodethnpelajaran = p.kodethnpelajaran and sp.kodekelas = k.kodekelas "
         "        and sp.kodejurusan = k.kodejurusan and sp.kodejenispembayaran = $4 and sp.ispembayaran "
         "        and sp.kodeuraianpembayaran is not null group by sp.kodeuraianpembayaran) i), 0) "
         "     - round(coalesce((select sum(d.debet::numeric) from tmtransaksi h "
         "         join tdtransaksi d on d.kodemtransaksi = h.kode where h.kodeperiode = p.kode "
         "         and d.kodejenispembayaran = $4 and d.kodebulan = b.kode), 0), 2))::float8 as tunggakan "
         "  from tperiode p join tmjenispembayaran y on y.kode = $4 and y.kodesekolah = p.kodesekolah "
         "   and y.isbulanan left join tsiswa s on s.kode = p.kodesiswa "
         "  left join tskelas k on k.kode = p.kodeskelas "
         "  where p.kode = $1 and p.kodesekolah = $2 and p.kodethnpelajaran = $3) t on true "
         "where b.kode = $5",
         {p.placement, school, year, p.type, p.month}},
        {"items of the month (post)",
         "select kodeuraianpembayaran, uraianpembayaran, totalbayar from qrbulananinput "
         "where kode = $1 and kodejenispembayaran = $2 and kodebulan = $3 order by kodeuraianpembayaran",
         "select f.kodeuraianpembayaran, u.uraianpembayaran, "
         "       greatest(f.besar - " DISCOUNT("f.kodeuraianpembayaran", "$3", "$2") ", 0)::float8 as totalbayar "
         "from tperiode p join tskelas k on k.kode = p.kodeskelas "
         "join tmjenispembayaran y on y.kode = $2 and y.isbulanan "
         "cross join lateral (select s.kodeuraianpembayaran, round(sum(s.besar::numeric), 2) as besar "
         "  from tspembayaran s where s.kodesekolah = p.kodesekolah and s.kodethnpelajaran = p.kodethnpelajaran "
         "  and s.kodekelas = k.kodekelas and s.kodejurusan = k.kodejurusan and s.kodejenispembayaran = $2 "
         "  and s.ispembayaran and s.kodeuraianpembayaran is not null group by 1) f "
         "left join tmuraianpembayaran u on u.kode = f.kodeuraianpembayaran "
         "where p.kode = $1 and exists (select 1 from tmbulan where kode = $3) order by 1",
         {p.placement, p.type, p.month}},
        {"next installment of the month (post)",
         "select coalesce(max(angsuranke), 0) + 1 from qrcekperitem "
         "where kodeperiode = $1 and kodejenispembayaran = $2 and kodebulan = $3",
         "select coalesce(max(d.angsuranke), 0) + 1 from tmtransaksi h "
         "join tdtransaksi d on d.kodemtransaksi = h.kode "
         "where h.kodeperiode = $1 and d.kodejenispembayaran = $2 and d.kodebulan = $3",
         {p.placement, p.type, p.month}},
        {"lines of a receipt (reopen, post)",
         "select tgl, nota, ket1, debet, kode, melalui from qrvpembayaran "
         "where kode = (select kode from tmtransaksi where kode = $1 and kodesekolah = $2)",
         "select h.tgl, h.nota, d.ket1, round(coalesce(d.debet, 0)::numeric, 2)::float8 as debet, h.kode, "
         "       m.melalui from tmtransaksi h join tdtransaksi d on d.kodemtransaksi = h.kode "
         "left join tmelalui m on m.kode = h.kodemelalui where h.kode = $1 and h.kodesekolah = $2 "
         "order by d.kode",
         {p.receipt, school}},
    };
}

// Turns a result into text that can be compared with ==. The first entry holds the column names
// and one entry per row follows, so names, values and row order all count.
QStringList rowsOf(const RowSet &rows)
{
    QStringList out;
    QStringList names;
    for (const RowSetColumn &c : rows.columns)
        names << c.name;
    out << names.join(QLatin1Char(','));
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList cells;
        // Null gets a mark of its own; otherwise it would look the same as an empty text and such
        // a difference would go unnoticed.
        for (int c = 0; c < rows.columnCount(); ++c)
            cells << (rows.value(r, c).isNull() ? QStringLiteral("<null>") : rows.value(r, c).toString());
        out << cells.join(QLatin1String(" | "));
    }
    return out;
}

// Times one query from sending it to having its result, in milliseconds. The rows are dropped
// here, since main compares them separately, outside the timing.
double timeOnce(Connection &db, const Read &read, bool floor)
{
    QElapsedTimer clock;
    clock.start();
    db.query(floor ? read.floor : read.sql, read.params);
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

// Returns 0 when every target is met, 1 when one is missed and 2 for wrong options or a database
// error, so a script can tell a slow program from a run that did not work.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QMap<QString, QString> o = benchOptions(app.arguments(), {{"runs", "15"}, {"rtt-ms", "40"}});
    const QString direct = o.value("direct"), slow = o.value("slow"), dbName = o.value("db");
    // The rtt only labels the table; the delay itself is made by whatever listens at the slow
    // address. A runs value that is not a number becomes 0 and leads to the usage text.
    const int runs = o.value("runs").toInt(), rtt = o.value("rtt-ms").toInt();
    if (direct.isEmpty() || slow.isEmpty() || dbName.isEmpty() || runs < 1) {
        std::fprintf(stderr, "usage: cashierbench --direct HOST:PORT --slow HOST:PORT --db NAME "
                             "[--rtt-ms 40] [--runs 15]\n");
        return 2;
    }
    try {
        // Both addresses must lead to the same data: the keys are picked over the direct
        // connection and then used on both.
        Connection near(benchParams(direct, dbName)), far(benchParams(slow, dbName));
        const Picked p = pick(near);
        far.query(QStringLiteral("select 1"));   // connected before the clock starts
        std::printf("school %lld, year %lld, cashier %lld, placement %lld, monthly type %lld, month %lld, "
                    "savings of student %lld, deposit of type %lld\n\n",
                    p.session.school, p.session.year, p.session.user, p.placement, p.type, p.month, p.student,
                    p.collected);

        // Each round on a day of its own far from the generated receipts.
        std::map<QString, ActionTimes> nearTimes, farTimes;
        // Each round moves the day on before using it, so the first falls on 2 January 2031 and,
        // with 15 runs, the 32nd and last on 2 February.
        QDate day(2031, 1, 1);
        for (int i = 0; i < 2; ++i)   // warm-up
            round(near, p, day = day.addDays(1), nearTimes);
        // Throws away the warm-up's times and also its round-trip maximum, which would otherwise
        // stay in the result.
        nearTimes.clear();
        // Direct and slow rounds take turns, so a change in the server's load during the run falls
        // on both alike.
        for (int i = 0; i < runs; ++i) {
            round(near, p, day = day.addDays(1), nearTimes);
            round(far, p, day = day.addDays(1), farTimes);
        }

        bool ok = true;
        std::printf("| action | round trips | direct ms (server time) | %d ms round trip, ms |\n", rtt);
        std::printf("|---|---:|---:|---:|\n");
        // Both maps hold the same names because each round runs the same actions, so the lookup in
        // farTimes finds filled entries.
        for (const auto &[name, t] : nearTimes) {
            const ActionTimes &slowTimes = farTimes[name];
            const double slowMs = median(slowTimes.ms);
            const qint64 trips = std::max(t.trips, slowTimes.trips);
            std::printf("| %s | %lld | %.1f | %.1f |\n", qPrintable(name.mid(2)), trips, median(t.ms), slowMs);
            // Exactly the allowed number of trips passes, while exactly 150 ms fails. At 40 ms a
            // trip, 2 trips use 80 ms and leave 70 for the work; 3 trips use 120 and leave 30. The
            // direct time is printed but not judged.
            if (trips > t.allowed || slowMs >= 150)
                ok = false;
        }

        std::printf("\n| read of one student | rows | floor ms | read ms | ratio |\n|---|---:|---:|---:|---:|\n");
        // The reads run only on the direct connection, where a slow query is not hidden behind the
        // link's delay.
        for (const Read &read : reads(p)) {
            const QStringList got = rowsOf(near.query(read.sql, read.params));
            const bool same = got == rowsOf(near.query(read.floor, read.params));
            QList<double> floorMs, readMs;
            // Runs both statements three times unrecorded, so neither side pays alone for a cold
            // cache.
            for (int i = 0; i < 3; ++i) {
                timeOnce(near, read, true);
                timeOnce(near, read, false);
            }
            // Floor and read alternate, so both meet the same conditions. With 31 values each, the
            // median is the 16th in order, a time really measured.
            for (int i = 0; i < 31; ++i) {
                floorMs << timeOnce(near, read, true);
                readMs << timeOnce(near, read, false);
            }
            const double fm = median(floorMs), rm = median(readMs);
            // One is taken off the size because the first entry of got holds the column names.
            std::printf("| %s | %lld | %.2f | %.2f | %.2f |%s\n", read.name, qint64(got.size() - 1), fm, rm,
                        rm / fm, same ? "" : " DIFFERS FROM ITS FLOOR");
            // Different rows fail however fast the read is, as a quick wrong answer is no gain. A
            // floor of 0.50 ms allows a read of up to 1.50 ms.
            if (!same || rm > 3 * fm)
                ok = false;
        }
        std::printf("\n%s\n", ok ? "every action within its round trips and 150 ms, every read within 3x its floor"
                                 : "MISSED: an action or a read is over its target");
        return ok ? 0 : 1;
    } catch (const DbError &e) {
        std::fprintf(stderr, "cashierbench: %s\n", qPrintable(e.message()));
        return 2;
    }
}
