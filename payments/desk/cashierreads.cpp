/*
 * Answers the cashier desk's reads in batches: scan and the receipt reads queue their statements,
 * run them with one m_db.batch call and only then take rows from the handles. A statement here
 * cannot use another's result, so keys travel as SQL subqueries repeated in each statement that
 * needs them. A stored receipt also gets a version built from row xmins, which changes when its
 * header or lines are written.
 */
#include "payments/desk/cashierreads.h"

#include "data/connection.h"
#include "data/session.h"
#include "payments/desk/receiptnumber.h"

namespace {

const QString kLineColumns = QStringLiteral("tgl, nota, ket1, debet, kode, melalui");

// A receipt's version, in the statement that reads its header (h): the
// header's xmin and every line's key and xmin in key order. A post into a
// held receipt or the cancel of an unsettled one writes no header, and an
// updated line keeps its key: only all three together see every write.
const QString kVersion = QStringLiteral(
    "h.xmin::text || coalesce((select string_agg(' ' || d.kode::text || ':' || d.xmin::text, '' order by d.kode) "
    "from tdtransaksi d where d.kodemtransaksi = h.kode), '') as version");

// The placement the barcode finds, as findStudentByBarcode() picks it.
const QString kScannedWhere = QStringLiteral("isaktif and kodesekolah = $1 and kodethnpelajaran = $2 "
                                             "and barcode = $3 order by kode limit 1");

} // namespace

CashierReads::CashierReads(Connection &db, const Session &session)
    : m_db(db), m_session(session), m_school(session.school), m_year(session.year)
{
}

// Expects school, placement, date and counter as $1 to $4. It must match at most one header, since
// PostgreSQL raises an error when a subquery used as a value returns more.
QString CashierReads::receiptKeySql()
{
    return QStringLiteral("(select kode from tmtransaksi where kodesekolah = $1 and kodeperiode = $2 "
                          "and tgl = $3 and ke = $4)");
}

// Only $1, the school, is fixed; the caller supplies the other two as SQL, a placeholder or a
// whole subquery. Stored counters 1, 2 and 5 give 6, and no receipt gives 1.
QString CashierReads::nextCounterSql(const QString &placementSql, const QString &dateSql)
{
    return QStringLiteral("select coalesce(max(ke), 0) + 1 from tmtransaksi "
                          "where kodesekolah = $1 and kodeperiode = %1 and tgl = %2")
        .arg(placementSql, dateSql);
}

// Both statements get the same keySql and params, so its placeholders must fit that list. A key
// that finds nothing is null, matches no row and leaves both results empty.
ReceiptReads CashierReads::addReceipt(Batch &batch, const QString &keySql, const QVariantList &params)
{
    ReceiptReads reads;
    reads.header = batch.add(
        {QStringLiteral("select h.kode, h.ke, h.nota, h.isprint, %1 from tmtransaksi h where h.kode = %2")
             .arg(kVersion, keySql),
         params});
    reads.lines = batch.add(
        {QStringLiteral("select %1 from qrvpembayaran where kode = %2").arg(kLineColumns, keySql), params});
    return reads;
}

// To be called after the batch has run. Without a header row the receipt key keeps its default,
// which the lookup by counter tests as 0.
ReceiptOnScreen ReceiptReads::shown() const
{
    ReceiptOnScreen shown;
    const RowSet &head = header.rows();
    shown.lines = lines.rows();
    if (!head.isEmpty()) {
        shown.receipt = head.value(0, "kode").toLongLong();
        shown.counter = head.value(0, "ke").toLongLong();
        shown.nota = head.value(0, "nota").toString();
        shown.settled = head.value(0, "isprint").toBool();
        shown.version = head.value(0, "version").toString();
    }
    for (int i = 0; i < shown.lines.rowCount(); ++i)
        shown.total += Money::fromVariant(shown.lines.value(i, "debet"));
    return shown;
}

ScannedStudent CashierReads::scan(const QString &barcode, const QDate &date)
{
    // Only the counter statement uses $4, the date; the student and balance statements bind their
    // own list of three.
    const QVariantList params{m_school, m_year, barcode, date};
    const QString placement = QStringLiteral("(select kode from qrvsiswa where %1)").arg(kScannedWhere);
    Batch batch;
    const Batch::Handle student = batch.add(
        {QStringLiteral("select %1 from qrvsiswa where %2")
             .arg(QLatin1String(kStudentLookupColumns), kScannedWhere),
         {m_school, m_year, barcode}});
    const Batch::Handle balance = batch.add(
        {QStringLiteral("select saldo from qrsaldotabungan where kodesiswa = "
                        "(select kodesiswa from qrvsiswa where %1)")
             .arg(kScannedWhere),
         {m_school, m_year, barcode}});
    // An unknown barcode counts under placement 0, the same key the receipt number is built with
    // below.
    const Batch::Handle counter = batch.add(
        {nextCounterSql(QStringLiteral("coalesce(%1, 0)").arg(placement), QStringLiteral("$4")), params});
    // No line yet under the next counter: only the columns.
    const Batch::Handle noLines =
        batch.add({QStringLiteral("select %1 from qrvpembayaran where false").arg(kLineColumns), {}});
    m_db.batch(batch);
    ScannedStudent out;
    if (!student.rows().isEmpty())
        out.student = StudentRow::fromRows(student.rows(), 0);
    out.balance = Money::fromVariant(balance.rows().scalar());
    const qint64 placementKey = out.student ? out.student->placement() : 0;
    out.receipt.counter = counter.rows().scalar().toLongLong();
    out.receipt.nota = ReceiptNumber(m_school, date, m_year, placementKey, out.receipt.counter).nota();
    out.receipt.lines = noLines.rows();
    return out;
}

ReceiptOnScreen CashierReads::receipt(qint64 placement, const QDate &date, qint64 counter)
{
    const QVariantList params{m_school, placement, date, counter, m_year};
    // This year's header only, as the window's own numbers are.
    const QString key = QStringLiteral("(select kode from tmtransaksi where kodesekolah = $1 "
                                       "and kodeperiode = $2 and tgl = $3 and ke = $4 "
                                       "and kodethnpelajaran = $5)");
    Batch batch;
    const ReceiptReads stored = addReceipt(batch, key, params);
    // Queued before it is known whether the header exists, so the fallback needs no second batch.
    // The year is not compared here, so receipts of another year still raise the maximum.
    const Batch::Handle next =
        batch.add({nextCounterSql(QStringLiteral("$2"), QStringLiteral("$3")), {m_school, placement, date}});
    m_db.batch(batch);
    ReceiptOnScreen shown = stored.shown();
    // Asking for counter 9 when 1 to 3 are stored gives 4.
    if (shown.receipt == 0) {
        // No header with that counter: the next free one's empty receipt.
        shown.counter = next.rows().scalar().toLongLong();
        shown.nota = ReceiptNumber(m_school, date, m_year, placement, shown.counter).nota();
    }
    return shown;
}

ReceiptOnScreen CashierReads::receipt(qint64 receipt)
{
    // The parameter hides the method's name, hence this->.
    return this->receipt(receipt, nullptr);
}

// With a null balance no savings statement is queued, and its handle is not read.
ReceiptOnScreen CashierReads::receipt(qint64 receipt, Money *balance)
{
    const QVariantList key{receipt, m_school};
    Batch batch;
    const ReceiptReads stored = addReceipt(batch, receiptByKeySql(), key);
    Batch::Handle saldo;
    if (balance)
        saldo = addBalance(batch, key);
    m_db.batch(batch);
    if (balance)
        *balance = Money::fromVariant(saldo.rows().scalar());
    return stored.shown();
}

// The key holds the receipt and then the school, the same pair receiptByKeySql() expects.
Batch::Handle CashierReads::addBalance(Batch &batch, const QVariantList &key)
{
    return batch.add(
        {QStringLiteral("select saldo from qrsaldotabungan where kodesiswa = "
                        "(select p.kodesiswa from tmtransaksi h join tperiode p on p.kode = h.kodeperiode "
                        " where h.kode = $1 and h.kodesekolah = $2)"),
         key});
}

// The school condition turns another school's receipt key into null, so that receipt reads as
// missing.
QString CashierReads::receiptByKeySql()
{
    return QStringLiteral("(select kode from tmtransaksi where kode = $1 and kodesekolah = $2)");
}
