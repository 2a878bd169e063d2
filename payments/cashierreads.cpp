/*
 * Reads what a cashier's screen shows, one query after another: the student behind a barcode with
 * the savings balance, and a stored receipt or the next free one. The order matters, because the
 * placement key found first selects the receipts and the header key selects the lines.
 */
#include "payments/cashierreads.h"

#include "data/connection.h"
#include "data/session.h"
#include "payments/paymentstore.h"

CashierReads::CashierReads(Connection &db, const Session &session)
    : m_db(db), m_session(session), m_school(session.school), m_year(session.year)
{
}

ScannedStudent CashierReads::scan(const QString &barcode, const QDate &date)
{
    ScannedStudent out;
    out.student = findStudentByBarcode(m_db, m_session, barcode);
    // An unknown barcode goes on with placement 0, so the result still carries a receipt, only
    // without a student.
    const qint64 placement = out.student ? out.student->placement() : 0;
    if (out.student)
        out.balance = balance(out.student->student());
    out.receipt = nextFree(placement, date);
    return out;
}

// Takes the highest counter of the school, placement and day plus one: 1, 2 and 4 give 5, and none
// gives 1. Gaps are not refilled.
ReceiptOnScreen CashierReads::nextFree(qint64 placement, const QDate &date)
{
    ReceiptOnScreen shown;
    shown.counter = m_db.query(QStringLiteral("select coalesce(max(ke), 0) + 1 from tmtransaksi "
                                              "where kodesekolah = $1 and kodeperiode = $2 and tgl = $3"),
                               {m_school, placement, date})
                        .scalar()
                        .toLongLong();
    shown.nota = ReceiptNumber::format(m_school, date, m_year, placement, shown.counter);
    readLines(shown);
    return shown;
}

ReceiptOnScreen CashierReads::receipt(qint64 placement, const QDate &date, qint64 counter)
{
    // Here the school year must match too, and of several matches the lowest key wins.
    const qint64 key = m_db.query(QStringLiteral("select kode from tmtransaksi where kodesekolah = $1 "
                                                 "and kodethnpelajaran = $2 and kodeperiode = $3 "
                                                 "and tgl = $4 and ke = $5 order by kode limit 1"),
                                  {m_school, m_year, placement, date, counter})
                           .scalar()
                           .toLongLong();
    // Key 0 stands for no match and leads to the next free counter, which may differ from the one
    // asked for.
    return key != 0 ? receipt(key) : nextFree(placement, date);
}

ReceiptOnScreen CashierReads::receipt(qint64 receipt)
{
    ReceiptOnScreen shown;
    const RowSet header = m_db.query(QStringLiteral("select kode, ke, nota, isprint from tmtransaksi "
                                                    "where kode = $1 and kodesekolah = $2"),
                                     {receipt, m_school});
    if (header.isEmpty())
        return shown;
    shown.receipt = receipt;
    shown.counter = header.value(0, "ke").toLongLong();
    shown.nota = header.value(0, "nota").toString();
    shown.settled = header.value(0, "isprint").toBool();
    readLines(shown);
    return shown;
}

// Selects by shown.receipt, so a caller with a stored receipt sets that first. The total is summed
// from the lines: debet 50000 and 25000 give 75000.
void CashierReads::readLines(ReceiptOnScreen &shown)
{
    shown.lines = m_db.query(QStringLiteral("select tgl, nota, ket1, debet, kode, melalui from qrvpembayaran "
                                            "where kode = $1"),
                             {shown.receipt});
    Money total;
    for (int i = 0; i < shown.lines.rowCount(); ++i)
        total += Money::fromVariant(shown.lines.value(i, "debet"));
    shown.total = total;
}

Money CashierReads::balance(qint64 student)
{
    return Money::fromVariant(
        m_db.query(QStringLiteral("select saldo from qrsaldotabungan where kodesiswa = $1"), {student})
            .scalar());
}
