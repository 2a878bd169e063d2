#include "payments/desk/paymentstore.h"

#include "data/connection.h"
#include "data/locks.h"
#include "data/session.h"
#include "payments/desk/receiptnumber.h"
#include "payments/desk/receiptpost.h"

namespace {

struct Item {
    qint64 kode = 0;
    QString name;
    Money cost;   // the item's totalbayar of the month, after discounts
};

struct MonthDue {
    qint64 month = 0;
    QString monthName;
    QString typeName;
    QString studentName;
    Money owed;   // still outstanding
    QList<Item> items;
    qint64 installment = 1;   // angsuranke of this post's lines
};

// What postMonthly reads of one month, under the lock.
struct MonthReads {
    Batch::Handle due;           // the month's name, type, student and what it owes
    Batch::Handle items;         // its items and what each costs
    Batch::Handle heldLines;     // lines of the type and month already on the held receipt
    Batch::Handle installment;   // the next angsuranke
};

} // namespace

PaymentStore::PaymentStore(Connection &db, const Session &session)
    : PaymentStore(db, session.school, session.year, session.user)
{
}

PaymentStore::PaymentStore(Connection &db, qint64 school, qint64 year, qint64 user)
    : m_db(db), m_school(school), m_year(year), m_user(user)
{
}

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

    QList<qint64> months;
    for (qint64 m : payment.months)
        if (!months.contains(m))
            months.append(m);

    ReceiptPost post(m_db, m_school, m_year, m_user, payment);
    Batch reads;
    QList<MonthReads> monthReads;
    for (qint64 month : months) {
        MonthReads read;
        read.due = reads.add(
            {QStringLiteral("select b.bulan, t.jenispembayaran, t.nama, t.tunggakan "
                            "from tmbulan b left join lateral ("
                            "  select jenispembayaran, nama, tunggakan from qrtunggakanbulanan "
                            "  where kode = $1 and kodesekolah = $2 and kodethnpelajaran = $3 "
                            "    and kodejenispembayaran = $4 and kodebulan = b.kode) t on true "
                            "where b.kode = $5"),
             {payment.placement, m_school, m_year, payment.type, month}});
        read.items = reads.add(
            {QStringLiteral("select kodeuraianpembayaran, uraianpembayaran, totalbayar "
                            "from qrbulananinput where kode = $1 and kodejenispembayaran = $2 "
                            "and kodebulan = $3 order by kodeuraianpembayaran"),
             {payment.placement, payment.type, month}});
        // Only counts when the held receipt is the one posted into.
        read.heldLines = reads.add(
            {QStringLiteral("select count(*) from tdtransaksi where kodemtransaksi = $1 "
                            "and kodejenispembayaran = $2 and kodebulan = $3"),
             {payment.heldReceipt, payment.type, month}});
        read.installment = reads.add(
            {QStringLiteral("select coalesce(max(angsuranke), 0) + 1 "
                            "from qrcekperitem where kodeperiode = $1 "
                            "and kodejenispembayaran = $2 and kodebulan = $3"),
             {payment.placement, payment.type, month}});
        monthReads.append(read);
    }
    post.begin(reads);
    // A refusal shows the receipt and what the months owe as they are now.
    posted.shown = post.targetAsRead();
    Money owed;
    for (const MonthReads &month : monthReads)
        owed += Money::fromVariant(month.due.rows().value(0, "tunggakan"));
    posted.owed = owed;
    if (post.settled()) {
        posted.refused = QStringLiteral("Nota Sudah Dibayar");
        return posted;
    }

    QList<MonthDue> dues;
    for (int m = 0; m < months.size(); ++m) {
        const RowSet &row = monthReads[m].due.rows();
        const RowSet &items = monthReads[m].items.rows();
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
        if (post.receipt() != 0 && monthReads[m].heldLines.rows().scalar().toLongLong() > 0) {
            posted.refused = due.typeName + QStringLiteral(" Bulan ") + due.monthName
                + QStringLiteral(" Sudah Bayar!");
            return posted;
        }
        due.installment = monthReads[m].installment.rows().scalar().toLongLong();
        dues.append(due);
    }
    if (payment.paid > owed) {
        posted.refused = QStringLiteral("Pembayaran Lebih Besar Dari Tagihan");
        return posted;
    }

    QList<Money> monthWeights;
    for (const MonthDue &due : dues)
        monthWeights.append(due.owed);
    const QList<Money> monthShares = payment.paid.splitByWeight(monthWeights);
    for (int m = 0; m < dues.size(); ++m) {
        const MonthDue &due = dues[m];
        QList<Money> costs;
        for (const Item &item : due.items)
            costs.append(item.cost);
        const QList<Money> amounts = monthShares[m].splitByWeight(costs);
        const QString month = QStringLiteral(" Bulan ") + due.monthName;
        const QString by = QStringLiteral(" Oleh ") + due.studentName;
        const QString pay = QStringLiteral("Pembayaran ");
        for (int i = 0; i < due.items.size(); ++i) {
            const QString &item = due.items[i].name;
            post.add({payment.type, due.items[i].kode, due.month,
                      {due.typeName + month, pay + item + month, pay + due.typeName + by,
                       pay + item + month + by, pay + due.typeName + month + by},
                      due.installment, amounts[i]});
        }
    }
    PostedReceipt done = post.commit();
    done.owed = owed;
    return done;
}

namespace {

// A receipt's placement, as the key of its lock; a header never moves to
// another placement, student or cashier. $2 receipt, $3 school.
const QString kPlacementOf = QStringLiteral(
    "select kodeperiode from tmtransaksi where kode = $2 and kodesekolah = $3 and kodeperiode is not null");
const QString kStudentOf = QStringLiteral(
    "select p.kodesiswa from tmtransaksi h join tperiode p on p.kode = h.kodeperiode "
    "where h.kode = $2 and h.kodesekolah = $3");

} // namespace

SettledReceipt PaymentStore::settle(const Settlement &settlement)
{
    SettledReceipt out;
    const bool savings = settlement.channel == qint64(PayChannel::Savings);
    const bool transfer = settlement.channel == qint64(PayChannel::BankTransfer);
    const QString nothingToPay = QStringLiteral("Belum Ada Pembayaran Pada Nota Ini");
    if (transfer && settlement.bankReference.trimmed().isEmpty()) {
        out.refused = QStringLiteral("Isikan No. Ref Bank");
        return out;
    }

    // One round trip for the locks and what they protect, one for the
    // update and COMMIT.
    Transaction t(m_db, Isolation::ReadCommitted, Transaction::Begin::WithFirstBatch);
    const QVariantList receipt{settlement.receipt, m_school};
    Locks locks(m_db);
    Batch reads;
    const Batch::Handle locked = reads.add(locks.placementOf(kPlacementOf, receipt));
    // Savings are spent elsewhere under the student's lock: the balance read
    // below stays true until this commits.
    if (savings)
        reads.add(locks.studentOf(kStudentOf, receipt));
    const Batch::Handle receiptState = reads.add(
        {QStringLiteral("select h.isprint, count(d.kode) as lines, "
                        "coalesce(sum(d.debet), 0) as total "
                        "from tmtransaksi h left join tdtransaksi d on d.kodemtransaksi = h.kode "
                        "where h.kode = $1 and h.kodesekolah = $2 group by h.kode, h.isprint"),
         receipt});
    // The receipt and balance as they stand, for the window after a refusal;
    // its balance is the one a savings payment is checked against.
    const ReadBack asRead = readBack(receipt);
    reads.append(asRead.batch);
    t.batch(reads);
    out.shown = asRead.receipt.shown();
    out.balance = Money::fromVariant(asRead.balance.rows().scalar());
    if (locked.rows().isEmpty()) {
        out.refused = nothingToPay;
        return out;
    }
    const RowSet &state = receiptState.rows();
    if (state.value(0, "isprint").toBool()) {
        out.refused = QStringLiteral("Nota Sudah Dibayar");
        return out;
    }
    if (state.value(0, "lines").toLongLong() == 0) {
        out.refused = nothingToPay;
        return out;
    }
    out.total = Money::fromVariant(state.value(0, "total"));
    // Another cashier posted into it since the dialog showed its total:
    // the change worked out from the old total would be wrong.
    if (settlement.total && *settlement.total != out.total) {
        out.refused = QStringLiteral("Total nota berubah menjadi Rp %1, periksa lagi").arg(out.total.format());
        return out;
    }
    // Or replaced its lines by others of the same total: the receipt would
    // not name what was paid for.
    if (!settlement.version.isEmpty() && settlement.version != out.shown.version) {
        out.refused = QStringLiteral("Rincian nota berubah sejak ditampilkan, periksa lagi");
        return out;
    }

    QVariant paid, change, reference;
    if (savings) {
        if (*out.balance < out.total)
            out.refused = QStringLiteral("Saldo Tabungan Kurang Dari Total Pembayaran");
    } else if (transfer) {
        reference = settlement.bankReference;
    } else if (settlement.paid < out.total) {
        out.refused = QStringLiteral("Besar Bayar Kurang Dari Total Pembayaran");
    } else {
        out.change = settlement.paid - out.total;
        paid = settlement.paid.toVariant();
        change = out.change.toVariant();
    }
    if (!out.refused.isEmpty())
        return out;

    // Only what the channel asks for; the rest of the header stays as it is.
    const QVariantList key{settlement.receipt, m_school};
    Batch writes;
    const Batch::Handle update = writes.add(
        {QStringLiteral("update tmtransaksi set kodemelalui = $3, isprint = true, "
                        "dibayar = coalesce($4, dibayar), kembali = coalesce($5, kembali), "
                        "norefbank = coalesce($6, norefbank) "
                        "where kode = $1 and kodesekolah = $2 and not isprint"),
         {settlement.receipt, m_school, settlement.channel, paid, change, reference}});
    const ReadBack after = readBack(key);
    writes.append(after.batch);
    t.witness({QStringLiteral("tmtransaksi"),
               QStringLiteral("kode = $2 and kodesekolah = $3 and isprint and kodemelalui = $4 "
                              "and dibayar is not distinct from coalesce($5, dibayar) "
                              "and norefbank is not distinct from coalesce($6, norefbank)"),
               {settlement.receipt, m_school, settlement.channel, paid, reference}});
    // Not answered: a COMMIT found committed after its answer was lost.
    const bool answered = t.commit(writes);
    if (answered && update.rows().affected != 1) {
        out.refused = QStringLiteral("Nota Sudah Dibayar");
        return out;
    }
    out.settled = true;
    out.shown = shownAfter(after, answered, &out.balance);
    return out;
}

CancelledReceipt PaymentStore::cancel(const ReceiptOnScreen &seen)
{
    CancelledReceipt out;
    Transaction t(m_db, Isolation::ReadCommitted, Transaction::Begin::WithFirstBatch);
    const QVariantList key{seen.receipt, m_school};
    Locks locks(m_db);
    // Only a settled receipt counts as collected money, so only its
    // cancelling can leave a deposit uncovered: then the deposit locks of
    // its cashier and types, in type order, before the figures are read.
    Batch reads;
    const Batch::Handle locked = reads.add(locks.placementOf(kPlacementOf, key));
    reads.add(locks.depositsOf(QStringLiteral("select h.kodeuser, coalesce(d.kodejenispembayaran, 0) "
                                              "from tmtransaksi h join tdtransaksi d on d.kodemtransaksi = h.kode "
                                              "where h.kode = $2 and h.kodesekolah = $3 and h.isprint "
                                              "group by 1, 2 order by 2"),
                               key));
    const Batch::Handle byType = reads.add(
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
          key});
    // The receipt as it stands under the lock, read as the window reads it,
    // to hold against what the cashier saw and to show when refused.
    const ReceiptReads now = CashierReads::addReceipt(reads, CashierReads::receiptByKeySql(), key);
    t.batch(reads);
    out.shown = now.shown();
    if (locked.rows().isEmpty())
        return out;
    // Settled by another cashier since it was shown: its money is in the
    // drawer, and deleting its lines would leave it unexplained.
    if (!seen.settled && out.shown.settled) {
        out.refused = QStringLiteral("Nota ini sudah dibayar sejak ditampilkan, periksa lagi");
        return out;
    }
    // Any write of its header or lines since, even one that leaves the
    // same count and total (another month of the same amount, settled
    // again), was not what the cashier saw.
    if (seen.version != out.shown.version) {
        out.refused = QStringLiteral("Rincian nota berubah sejak ditampilkan, periksa lagi");
        return out;
    }
    const RowSet &types = byType.rows();
    out.wasSettled = types.value(0, "isprint").toBool();
    int lines = 0;
    for (int i = 0; i < types.rowCount(); ++i) {
        lines += int(types.value(i, "lines").toLongLong());
        if (!out.wasSettled)
            continue;
        const Money collected = Money::fromVariant(types.value(i, "collected"));
        const Money deposited = Money::fromVariant(types.value(i, "deposited"));
        const Money left = collected - Money::fromVariant(types.value(i, "amount"));
        if (deposited > Money() && left < deposited) {
            out.wasSettled = false;
            out.refused = QStringLiteral("Pembayaran Sudah Disetor");
            return out;
        }
    }

    Batch writes;
    const Batch::Handle deleted =
        writes.add({QStringLiteral("delete from tdtransaksi d using tmtransaksi h where h.kode = d.kodemtransaksi "
                                   "and h.kode = $1 and h.kodesekolah = $2"),
                    key});
    // The header keeps its number; unpaid again, it no longer counts in the
    // cash book, the savings balance or the money to deposit.
    if (out.wasSettled)
        writes.add({QStringLiteral("update tmtransaksi set isprint = false, dibayar = default, "
                                   "kembali = default, norefbank = null "
                                   "where kode = $1 and kodesekolah = $2"),
                    key});
    const ReadBack after = readBack(key);
    writes.append(after.batch);
    // Only a settled receipt's header is written; an unsettled one's cancel
    // only deletes, and rows gone cannot show whose delete it was.
    if (out.wasSettled)
        t.witness({QStringLiteral("tmtransaksi"), QStringLiteral("kode = $2 and kodesekolah = $3 and not isprint"),
                   key});
    const bool answered = t.commit(writes);
    // Not answered (a COMMIT recovered after a lost answer): the lines read under the lock.
    out.lines = answered ? int(deleted.rows().affected) : lines;
    out.shown = shownAfter(after, answered);
    return out;
}

PaymentStore::ReadBack PaymentStore::readBack(const QVariantList &key)
{
    ReadBack out;
    out.receipt = CashierReads::addReceipt(out.batch, CashierReads::receiptByKeySql(), key);
    out.balance = CashierReads::addBalance(out.batch, key);
    return out;
}

ReceiptOnScreen PaymentStore::shownAfter(const ReadBack &readBack, bool answered, std::optional<Money> *balance)
{
    if (!answered)
        m_db.batch(readBack.batch);
    if (balance)
        *balance = Money::fromVariant(readBack.balance.rows().scalar());
    return readBack.receipt.shown();
}
