/*
 * Numbers, posts, settles and cancels cashier receipts: a header in tmtransaksi with its lines in
 * tdtransaksi. Posting, settling and cancelling share one pattern: a first batch takes the
 * placement's lock and reads all that the decision needs, the checks run in memory, and a second
 * batch writes and commits. A refusal comes back as text in the result, before the commit or, in
 * settle, when the update matches no row. Posting adds lines to an unsettled receipt, settling
 * sets isprint and so closes it to further posts, and cancelling deletes the lines and reopens the
 * header.
 */
#include "payments/paymentstore.h"

#include "data/connection.h"
#include "data/locks.h"
#include "data/session.h"

namespace {

struct Item {
    qint64 kode = 0;
    QString name;
    Money cost;   // the item's totalbayar of the month, after discounts
};

// All that one month contributes to a post, gathered while checking so that the writing loop needs
// no further reads.
struct MonthDue {
    qint64 month = 0;
    QString monthName;
    QString typeName;
    QString studentName;
    Money owed;   // still outstanding
    QList<Item> items;
    qint64 installment = 1;   // angsuranke of this post's lines
};

// total in proportion to the weights: each share rounded to whole Rupiah,
// the last takes the remainder. The weights must not all be 0.
QList<Money> shares(Money total, const QList<Money> &weights)
{
    // 128 bits because total times weight can exceed 64 bits even when both amounts fit.
    __int128 sum = 0;
    for (const Money &w : weights)
        sum += w.rupiah();
    QList<Money> out;
    Money given;
    for (int i = 0; i < weights.size(); ++i) {
        // Giving the last entry what is left makes the parts add up exactly: 100 over weights 1,
        // 1, 1 gives 33, 33 and 34.
        if (i == weights.size() - 1) {
            out.append(total - given);
            break;
        }
        // Adding half the divisor rounds to the nearest Rupiah in integers, with halves going up:
        // 100 * 1 over a sum of 3 is (200 + 3) / 6 = 33.
        const __int128 scaled = static_cast<__int128>(total.rupiah()) * weights[i].rupiah();
        const Money share = Money::rupiah(static_cast<qint64>((2 * scaled + sum) / (2 * sum)));
        out.append(share);
        given += share;
    }
    return out;
}

// Pads to at least four digits and never cuts: 37 gives 0037, 12345 stays as it is.
QString placementDigits(qint64 placement)
{
    return QStringLiteral("%1").arg(placement, 4, 10, QLatin1Char('0'));
}

} // namespace

// The header a post will write into, worked out from what was read under the lock. The counter
// here may differ from the one the caller asked for.
struct PaymentStore::Header {
    qint64 kode = 0;   // 0: to be inserted
    QString nota;
    qint64 counter = 0;
    bool settled = false;
    bool renumbered = false;
};

// School, day, year, placement and counter run together without separators: school 1, 5 March
// 2024, year 7, placement 37, counter 2 gives 1050324700372.
QString ReceiptNumber::format(qint64 school, const QDate &date, qint64 year, qint64 placement,
                              qint64 counter)
{
    return QString::number(school) + date.toString(QStringLiteral("ddMMyy")) + QString::number(year)
        + placementDigits(placement) + QString::number(counter);
}

PaymentStore::PaymentStore(Connection &db, const Session &session)
    : PaymentStore(db, session.school, session.year, session.user)
{
}

PaymentStore::PaymentStore(Connection &db, qint64 school, qint64 year, qint64 user)
    : m_db(db), m_school(school), m_year(year), m_user(user)
{
}

// Counters run per placement and day, starting at 1. Cancelling keeps the header, so a cancelled
// receipt's counter still counts and isn't handed out again.
qint64 PaymentStore::nextCounter(qint64 placement, const QDate &date)
{
    return m_db
        .query(QStringLiteral("select coalesce(max(ke), 0) + 1 from tmtransaksi "
                              "where kodesekolah = $1 and kodeperiode = $2 and tgl = $3"),
               {m_school, placement, date})
        .scalar()
        .toLongLong();
}

// A proposal for the screen, not a reservation: no lock is taken, so another cashier may use the
// number first. postMonthly checks the counter again under the lock and moves on if it is taken.
ReceiptNumber PaymentStore::receiptNumber(qint64 placement, const QDate &date)
{
    ReceiptNumber number;
    number.counter = nextCounter(placement, date);
    number.nota = ReceiptNumber::format(m_school, date, m_year, placement, number.counter);
    return number;
}

// Posts one amount over one or more months of a single payment type. It is all or nothing: one
// month that fails a check refuses the whole post, because the writes are only built once every
// month has passed.
PostedReceipt PaymentStore::postMonthly(const MonthlyPayment &payment)
{
    PostedReceipt posted;
    if (payment.type == 0)
        posted.refused = QStringLiteral("Silahkan Pilih Jenis Pembayaran");
    else if (payment.months.isEmpty())
        posted.refused = QStringLiteral("Silahkan Pilih Bulan");
    else if (payment.paid <= Money())
        posted.refused = QStringLiteral("Isikan Besar Bayarnya");
    if (!posted.refused.isEmpty())
        return posted;

    // A month listed twice would have its arrears counted twice in the limit and its lines
    // inserted twice. The order of first appearance is kept, since the results are read back by
    // position.
    QList<qint64> months;
    for (qint64 m : payment.months)
        if (!months.contains(m))
            months.append(m);

    // One round trip: BEGIN, the placement's lock, then everything the post
    // decides on, each read by a statement of its own after the lock.
    Transaction t(m_db, Isolation::ReadCommitted, Transaction::Begin::WithFirstBatch);
    const QVariantList day{m_school, payment.placement, payment.date};
    // Read committed matters here: each statement sees what was committed before it began, so the
    // reads queued behind the lock include the work of whoever held it last. The order is fixed
    // too, as the results are picked by index: 0 the lock, 1 the header at the asked counter, 2
    // the next free counter.
    QList<Statement> reads{
        Locks(m_db).placementStatement(payment.placement),
        {QStringLiteral("select kode, nota, isprint from tmtransaksi where kodesekolah = $1 "
                        "and kodeperiode = $2 and tgl = $3 and ke = $4"),
         day + QVariantList{payment.counter}},
        {QStringLiteral("select coalesce(max(ke), 0) + 1 from tmtransaksi "
                        "where kodesekolah = $1 and kodeperiode = $2 and tgl = $3"),
         day}};
    // Results for month m start at 3 + 4 * m: its arrears, its items, its lines already on the
    // held receipt and its next installment. The second month therefore uses 7 to 10. Adding a
    // statement to either group means changing these constants.
    constexpr int kFirstMonth = 3, kPerMonth = 4;
    // The first query starts from tmbulan and left joins the arrears, so the month's name comes
    // back for the refusal text even when nothing is billed.
    for (qint64 month : months) {
        reads << Statement{QStringLiteral("select b.bulan, t.jenispembayaran, t.nama, t.tunggakan "
                                          "from tmbulan b left join lateral ("
                                          "  select jenispembayaran, nama, tunggakan from qrtunggakanbulanan "
                                          "  where kode = $1 and kodesekolah = $2 and kodethnpelajaran = $3 "
                                          "    and kodejenispembayaran = $4 and kodebulan = b.kode) t on true "
                                          "where b.kode = $5"),
                           {payment.placement, m_school, m_year, payment.type, month}}
              << Statement{QStringLiteral("select kodeuraianpembayaran, uraianpembayaran, totalbayar "
                                          "from qrbulananinput where kode = $1 and kodejenispembayaran = $2 "
                                          "and kodebulan = $3 order by kodeuraianpembayaran"),
                           {payment.placement, payment.type, month}}
              // Only counts when the held receipt is the one posted into.
              << Statement{QStringLiteral("select count(*) from tdtransaksi where kodemtransaksi = $1 "
                                          "and kodejenispembayaran = $2 and kodebulan = $3"),
                           {payment.heldReceipt, payment.type, month}}
              << Statement{QStringLiteral("select coalesce(max(angsuranke), 0) + 1 "
                                          "from qrcekperitem where kodeperiode = $1 "
                                          "and kodejenispembayaran = $2 and kodebulan = $3"),
                           {payment.placement, payment.type, month}};
    }
    const QList<RowSet> rows = t.batch(reads);

    // The header the caller holds, or a new one at the counter asked for,
    // or at the next free counter when that one is another cashier's now.
    Header h;
    h.counter = payment.counter;
    const RowSet &found = rows[1];
    const qint64 nextFree = rows[2].scalar().toLongLong();
    // Three outcomes. The held receipt found at its counter is continued. A counter below 1, or
    // one taken by another receipt, gives way to the next free one, and renumbered is set only if
    // a counter had been asked for: asking for 3 when 3 and 4 exist gives 5. A free counter is
    // used as asked.
    if (h.counter >= 1 && found.rowCount() == 1
        && found.value(0, "kode").toLongLong() == payment.heldReceipt) {
        h.kode = payment.heldReceipt;
        h.nota = found.value(0, "nota").toString();
        h.settled = found.value(0, "isprint").toBool();
    } else if (h.counter < 1 || found.rowCount() != 0) {
        h.renumbered = h.counter >= 1;
        h.counter = nextFree;
    }
    // Only a continued receipt can be settled at this point; a header still to be inserted starts
    // unsettled.
    if (h.settled) {
        posted.refused = QStringLiteral("Nota Sudah Dibayar");
        return posted;
    }

    QList<MonthDue> dues;
    Money owed;
    for (int m = 0; m < months.size(); ++m) {
        const RowSet &row = rows[kFirstMonth + kPerMonth * m];
        const RowSet &items = rows[kFirstMonth + kPerMonth * m + 1];
        MonthDue due;
        due.month = months[m];
        due.monthName = row.value(0, "bulan").toString();
        due.typeName = row.value(0, "jenispembayaran").toString();
        due.studentName = row.value(0, "nama").toString();
        due.owed = Money::fromVariant(row.value(0, "tunggakan"));
        Money cost;
        for (int i = 0; i < items.rowCount(); ++i) {
            due.items.append({items.value(i, "kodeuraianpembayaran").toLongLong(),
                              items.value(i, "uraianpembayaran").toString(),
                              Money::fromVariant(items.value(i, "totalbayar"))});
            cost += due.items.last().cost;
        }
        // Nothing billed (no fee, or all of it discounted): no share to divide by.
        if (row.rowCount() == 0 || row.value(0, "jenispembayaran").isNull() || cost <= Money()) {
            posted.refused = QStringLiteral("Tidak Ada Tagihan Bulan %1").arg(due.monthName).trimmed();
            return posted;
        }
        if (due.owed <= Money()) {
            posted.refused = QStringLiteral("Pembayaran Sudah Lunas");
            return posted;
        }
        // A month can be on a receipt once per type. Paying more of it later takes another
        // receipt, which gets the next installment number.
        if (h.kode != 0 && rows[kFirstMonth + kPerMonth * m + 2].scalar().toLongLong() > 0) {
            posted.refused = due.typeName + QStringLiteral(" Bulan ") + due.monthName
                + QStringLiteral(" Sudah Bayar!");
            return posted;
        }
        // Counted per month and type, so two months in one post can carry different numbers: one
        // paid for the first time gets 1, one with installment 1 on record gets 2.
        due.installment = rows[kFirstMonth + kPerMonth * m + 3].scalar().toLongLong();
        owed += due.owed;
        dues.append(due);
    }
    // The limit is the arrears of all chosen months together, as the amount is divided among them
    // below.
    if (payment.paid > owed) {
        posted.refused = QStringLiteral("Pembayaran Lebih Besar Dari Tagihan");
        return posted;
    }

    // The second round trip: the header if new, the lines, the receipt as
    // it now stands, and COMMIT. The lines find their header by its unique
    // placement, day and counter, so a new header's key need not come back first.
    QList<Statement> writes;
    // Formatted only now, because the counter may have moved since the caller was shown a number.
    // Without a channel the one with the lowest key is stored, and settling replaces it.
    if (h.kode == 0) {
        h.nota = ReceiptNumber::format(m_school, payment.date, m_year, payment.placement, h.counter);
        writes << Statement{QStringLiteral("insert into tmtransaksi (nota, kodeperiode, tgl, ke, "
                                           "kodesekolah, kodethnpelajaran, kodeuser, kodemelalui) "
                                           "values ($1, $2, $3, $4, $5, $6, $7, "
                                           "coalesce($8, (select min(kode) from tmelalui)))"),
                            {h.nota, payment.placement, payment.date, h.counter, m_school, m_year,
                             m_user, payment.channel}};
    }
    // Fills $1 to $4 in both the line inserts and the read-back, which is why a line's own values
    // begin at $5.
    const QVariantList key{m_school, payment.placement, payment.date, h.counter};

    // The payment is split twice, by arrears over the months and then by cost over each month's
    // items. Paying 150000 on months owing 100000 and 200000 gives 50000 and 100000; items costing
    // 60000 and 40000 then share the first month's 50000 as 30000 and 20000. The checks above keep
    // both sets of weights from adding up to 0.
    QList<Money> monthWeights;
    for (const MonthDue &due : dues)
        monthWeights.append(due.owed);
    const QList<Money> monthShares = shares(payment.paid, monthWeights);
    // Like the receipt number but without the school. Each line appends its installment number, so
    // all items of one month share the same idtransaksi.
    const QString idPrefix = payment.date.toString(QStringLiteral("ddMMyy")) + QString::number(m_year)
        + placementDigits(payment.placement) + QString::number(h.counter);
    for (int m = 0; m < dues.size(); ++m) {
        const MonthDue &due = dues[m];
        QList<Money> costs;
        for (const Item &item : due.items)
            costs.append(item.cost);
        const QList<Money> amounts = shares(monthShares[m], costs);
        const QString month = QStringLiteral(" Bulan ") + due.monthName;
        const QString by = QStringLiteral(" Oleh ") + due.studentName;
        const QString pay = QStringLiteral("Pembayaran ");
        for (int i = 0; i < due.items.size(); ++i) {
            const QString &item = due.items[i].name;
            writes << Statement{QStringLiteral("insert into tdtransaksi (kodemtransaksi, kodejenispembayaran, "
                                               "kodeuraianpembayaran, kodebulan, ket1, ket2, ket3, ket4, ket5, "
                                               "angsuranke, debet, kredit, ispembayaran, ismasuk, idtransaksi) "
                                               "values (%1, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, 0, "
                                               "true, true, $15)")
                                    .arg(CashierReads::receiptKeySql()),
                                key + QVariantList{payment.type, due.items[i].kode, due.month,
                                                   due.typeName + month, pay + item + month,
                                                   pay + due.typeName + by, pay + item + month + by,
                                                   pay + due.typeName + month + by, due.installment,
                                                   amounts[i].toVariant(),
                                                   idPrefix + QString::number(due.installment)}};
            ++posted.lines;
        }
    }
    // Must stay last in the batch: its two results are taken from the end, because the number of
    // writes before them varies with the header and the items.
    const QList<Statement> readBack = CashierReads::receiptStatements(CashierReads::receiptKeySql(), key);
    QList<RowSet> done = t.commit(writes + readBack);
    // A COMMIT found committed after its answer was lost brings no rows back.
    if (done.isEmpty())
        done = m_db.batch(readBack);
    posted.shown = CashierReads::receiptFrom(done[done.size() - 2], done[done.size() - 1]);

    posted.receipt = posted.shown.receipt;
    posted.nota = h.nota;
    posted.counter = h.counter;
    posted.renumbered = h.renumbered;
    return posted;
}

namespace {

// A receipt's placement, as the key of its lock; a header never moves to
// another placement, student or cashier. $2 receipt, $3 school.
const QString kPlacementOf = QStringLiteral(
    "select kodeperiode from tmtransaksi where kode = $2 and kodesekolah = $3 and kodeperiode is not null");
// Numbered like the query above, from $2, so both take the same receipt and school list.
const QString kStudentOf = QStringLiteral(
    "select p.kodesiswa from tmtransaksi h join tperiode p on p.kode = h.kodeperiode "
    "where h.kode = $2 and h.kodesekolah = $3");

} // namespace

// Closes the receipt with the channel chosen. The total is summed from the stored lines under the
// lock, not taken from the caller, so the check covers lines posted after the dialog opened.
SettledReceipt PaymentStore::settle(const Settlement &settlement)
{
    SettledReceipt out;
    const bool savings = settlement.channel == qint64(PayChannel::Savings);
    const bool transfer = settlement.channel == qint64(PayChannel::BankTransfer);
    const QString nothingToPay = QStringLiteral("Belum Ada Pembayaran Pada Nota Ini");
    // Checked before the transaction starts, as it needs nothing from the database.
    if (transfer && settlement.bankReference.trimmed().isEmpty()) {
        out.refused = QStringLiteral("Isikan No. Ref Bank");
        return out;
    }

    // One round trip for the locks and what they protect, one for the
    // update and COMMIT.
    Transaction t(m_db, Isolation::ReadCommitted, Transaction::Begin::WithFirstBatch);
    const QVariantList receipt{settlement.receipt, m_school};
    Locks locks(m_db);
    QList<Statement> reads{locks.placementOf(kPlacementOf, receipt)};
    // Savings are spent elsewhere under the student's lock: the balance read
    // below stays true until this commits.
    if (savings)
        reads << locks.studentOf(kStudentOf, receipt);
    reads << Statement{QStringLiteral("select h.isprint, count(d.kode) as lines, "
                                      "coalesce(sum(d.debet), 0) as total "
                                      "from tmtransaksi h left join tdtransaksi d on d.kodemtransaksi = h.kode "
                                      "where h.kode = $1 and h.kodesekolah = $2 group by h.kode, h.isprint"),
                       receipt};
    if (savings)
        reads << Statement{QStringLiteral("select saldo from qrsaldotabungan where kodesiswa = "
                                          "(select p.kodesiswa from tmtransaksi h join tperiode p "
                                          "on p.kode = h.kodeperiode where h.kode = $1 and h.kodesekolah = $2)"),
                           receipt};
    const QList<RowSet> rows = t.batch(reads);
    // The lock query finds no placement when the receipt doesn't exist in this school, and that is
    // answered like a receipt without lines.
    if (rows[0].isEmpty()) {
        out.refused = nothingToPay;
        return out;
    }
    // With savings the student's lock sits at index 1, which moves the state to 2 and puts the
    // balance at 3.
    const RowSet &state = rows[savings ? 2 : 1];
    if (state.value(0, "isprint").toBool()) {
        out.refused = QStringLiteral("Nota Sudah Dibayar");
        return out;
    }
    if (state.value(0, "lines").toLongLong() == 0) {
        out.refused = nothingToPay;
        return out;
    }
    out.total = Money::fromVariant(state.value(0, "total"));

    // Whatever stays null here leaves its column untouched through coalesce in the update: savings
    // fill none, a transfer fills the reference, the rest fill paid and change.
    QVariant paid, change, reference;
    if (savings) {
        // A balance equal to the total is enough; only a smaller one is refused.
        if (Money::fromVariant(rows[3].scalar()) < out.total)
            out.refused = QStringLiteral("Saldo Tabungan Kurang Dari Total Pembayaran");
    } else if (transfer) {
        reference = settlement.bankReference;
    } else if (settlement.paid < out.total) {
        out.refused = QStringLiteral("Besar Bayar Kurang Dari Total Pembayaran");
    } else {
        // Paying 200000 on a total of 150000 stores 200000 as paid and 50000 as change.
        out.change = settlement.paid - out.total;
        paid = settlement.paid.toVariant();
        change = out.change.toVariant();
    }
    if (!out.refused.isEmpty())
        return out;

    // Only what the channel asks for; the rest of the header stays as it is.
    const QList<RowSet> done = t.commit(
        {{QStringLiteral("update tmtransaksi set kodemelalui = $3, isprint = true, "
                         "dibayar = coalesce($4, dibayar), kembali = coalesce($5, kembali), "
                         "norefbank = coalesce($6, norefbank) "
                         "where kode = $1 and kodesekolah = $2 and not isprint"),
          {settlement.receipt, m_school, settlement.channel, paid, change, reference}}});
    // No rows: a COMMIT found committed after its answer was lost.
    if (!done.isEmpty() && done[0].affected != 1) {
        // The update's "not isprint" condition matched no row, so the receipt is not reported as
        // settled by this call.
        out.refused = QStringLiteral("Nota Sudah Dibayar");
        return out;
    }
    out.settled = true;
    return out;
}

// Removes every line of the receipt but keeps its header. An unsettled receipt goes straight to
// the delete; a settled one must first pass the deposit check for each payment type on it.
CancelledReceipt PaymentStore::cancel(qint64 receipt)
{
    CancelledReceipt out;
    Transaction t(m_db, Isolation::ReadCommitted, Transaction::Begin::WithFirstBatch);
    const QVariantList key{receipt, m_school};
    Locks locks(m_db);
    // Only a settled receipt counts as collected money, so only its
    // cancelling can leave a deposit uncovered: then the deposit locks of
    // its cashier and types, in type order, before the figures are read.
    const QList<RowSet> rows = t.batch(
        {locks.placementOf(kPlacementOf, key),
         locks.depositsOf(QStringLiteral("select h.kodeuser, coalesce(d.kodejenispembayaran, 0) "
                                         "from tmtransaksi h join tdtransaksi d on d.kodemtransaksi = h.kode "
                                         "where h.kode = $2 and h.kodesekolah = $3 and h.isprint "
                                         "group by 1, 2 order by 2"),
                          key),
         {QStringLiteral("select h.isprint, t.type, t.amount, t.lines, "
                         "(select saldo from qrsaldoakansetor where kodesekolah = h.kodesekolah "
                         "   and kodethnpelajaran = h.kodethnpelajaran and kodeuser = h.kodeuser "
                         "   and kodejenispembayaran = t.type) as collected, "
                         "(select saldo from qrsaldosudahsetor where kodesekolah = h.kodesekolah "
                         "   and kodethnpelajaran = h.kodethnpelajaran and kodeuser = h.kodeuser "
                         "   and kodedari = t.type) as deposited "
                         "from tmtransaksi h left join lateral ("
                         "  select coalesce(kodejenispembayaran, 0) as type, "
                         "         coalesce(sum(debet), 0) as amount, count(*) as lines "
                         "  from tdtransaksi where kodemtransaksi = h.kode group by 1) t on true "
                         "where h.kode = $1 and h.kodesekolah = $2 order by t.type"),
          key}});
    // No such receipt in this school: the result comes back with its defaults and no refusal text.
    if (rows[0].isEmpty())
        return out;
    // One row per payment type, with lines lacking a type grouped as 0. The left join still gives
    // one row for a receipt without lines, so isprint can be read from row 0.
    const RowSet &types = rows[2];
    out.wasSettled = types.value(0, "isprint").toBool();
    int lines = 0;
    for (int i = 0; i < types.rowCount(); ++i) {
        lines += int(types.value(i, "lines").toLongLong());
        if (!out.wasSettled)
            continue;
        const Money collected = Money::fromVariant(types.value(i, "collected"));
        const Money deposited = Money::fromVariant(types.value(i, "deposited"));
        // What this cashier would still have collected for the type once the receipt is gone. With
        // 500000 collected, 400000 deposited and 150000 on the receipt, 350000 would be left, less
        // than the deposit, so it is refused.
        const Money left = collected - Money::fromVariant(types.value(i, "amount"));
        if (deposited > Money() && left < deposited) {
            // Cleared because the receipt stays settled: after a refusal wasSettled must not
            // suggest that a settled receipt was cancelled.
            out.wasSettled = false;
            out.refused = QStringLiteral("Pembayaran Sudah Disetor");
            return out;
        }
    }

    // The delete stays first, since its affected count is read from the first result as the number
    // of lines removed.
    QList<Statement> writes{
        {QStringLiteral("delete from tdtransaksi d using tmtransaksi h where h.kode = d.kodemtransaksi "
                        "and h.kode = $1 and h.kodesekolah = $2"),
         key}};
    // The header keeps its number; unpaid again, it no longer counts in the
    // cash book, the savings balance or the money to deposit.
    if (out.wasSettled)
        writes << Statement{QStringLiteral("update tmtransaksi set isprint = false, dibayar = default, "
                                           "kembali = default, norefbank = null "
                                           "where kode = $1 and kodesekolah = $2"),
                            key};
    const QList<RowSet> done = t.commit(writes);
    // Without rows (a COMMIT recovered after a lost answer) the lines read under the lock.
    out.lines = done.isEmpty() ? lines : int(done[0].affected);
    return out;
}
