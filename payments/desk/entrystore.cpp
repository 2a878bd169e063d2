/*
 * Turns one cashier payment for a single fee type into receipt lines. The three public methods
 * differ only in what they read and how they word and split the amount: each queues its selects in
 * a Batch and hands it, with a lambda that judges the rows, to the shared post(). That method does
 * the checks that need no database, runs the batch through ReceiptPost, calls the lambda, and then
 * either returns a refusal or adds the lines and commits. The batch handles hold rows only once
 * ReceiptPost::begin has run, so nothing may read them before the lambda does.
 */
#include "payments/desk/entrystore.h"

#include "data/connection.h"
#include "data/session.h"
#include "payments/desk/receiptpost.h"

namespace {

// The spaces inside these pieces are the only separators when the line texts are joined, so
// trimming one would run two words together.
const QString kPay = QStringLiteral("Pembayaran ");
const QString kInstallment = QStringLiteral(" Angsuran ke ");
const QString kBy = QStringLiteral(" Oleh ");

QString paidInFull() { return QStringLiteral("Pembayaran Sudah Lunas"); }

// Nothing owed, or more paid than is owed.
QString owedRefusal(Money owed, Money paid)
{
    // Tested before the amount, so a debt of 0 is reported as already paid, not as an overpayment.
    // With 100,000 owed, paying 100,000 passes and 100,001 is refused.
    if (owed <= Money())
        return paidInFull();
    if (paid > owed)
        return QStringLiteral("Pembayaran Lebih Besar Dari Tagihan");
    return QString();
}
QString noType() { return QStringLiteral("Silahkan Pilih Jenis Pembayaran"); }
QString noItem() { return QStringLiteral("Silahkan Pilih Uraian Pembayaran"); }

// The installment counter of per-item and voluntary lines: over all the
// type's items of the placement, outside the months.
const QString kNextOfType = QStringLiteral(
    "(select coalesce(max(c.angsuranke), 0) + 1 from qrcekperitem c where c.kodeperiode = $1 "
    " and c.kodejenispembayaran = j.kode and c.kodebulan = 0) as ke ");

// No row: the type is not one of the school's of the kind; no item name:
// the item is not one the type has for the student.
QString choiceRefusal(const RowSet &found)
{
    if (found.rowCount() == 0)
        return noType();
    // The type's row survives its left join when the item matches nothing, which leaves the name
    // null.
    if (found.value(0, "uraianpembayaran").isNull())
        return noItem();
    return QString();
}

} // namespace

EntryStore::EntryStore(Connection &db, const Session &session)
    : EntryStore(db, session.school, session.year, session.user)
{
}

// The connection is kept by reference and must outlive the store.
EntryStore::EntryStore(Connection &db, qint64 school, qint64 year, qint64 user)
    : m_db(db), m_school(school), m_year(year), m_user(user)
{
}

PostedReceipt EntryStore::post(const EntryPayment &payment, bool needsItem,
                               const Batch &reads, const std::function<Entry()> &decide)
{
    PostedReceipt posted;
    // These refusals return before a ReceiptPost exists, so they carry neither a receipt to show
    // nor an amount owed.
    if (payment.type == 0)
        posted.refused = noType();
    else if (needsItem && payment.item == 0)
        posted.refused = noItem();
    else if (payment.paid <= Money())
        posted.refused = QStringLiteral("Isikan Besar Bayarnya");
    if (!posted.refused.isEmpty())
        return posted;

    ReceiptPost post(m_db, m_school, m_year, m_user, payment);
    // Fills the caller's handles as well as the header's state; decide() depends on both having
    // been read here.
    post.begin(reads);
    // A refusal shows the receipt and what is owed as they are now.
    posted.shown = post.targetAsRead();
    // Runs even for a settled receipt, so that the amount owed still reaches the window with that
    // refusal. The settled refusal then wins over the lambda's own.
    const Entry entry = decide();
    posted.owed = entry.owed;
    if (post.settled()) {
        posted.refused = QStringLiteral("Nota Sudah Dibayar");
        return posted;
    }
    if (!entry.refused.isEmpty()) {
        posted.refused = entry.refused;
        return posted;
    }
    // The 0 is the month: these lines belong to none, and kNextOfType counts only lines stored
    // that way.
    for (const Line &line : entry.lines)
        post.add({payment.type, line.item, 0, line.texts, entry.installment, line.amount});
    // commit() returns a fresh result, so the debt is copied over again. It is the figure from
    // before this payment, not what remains.
    PostedReceipt done = post.commit();
    done.owed = entry.owed;
    return done;
}

PostedReceipt EntryStore::postInstallment(const EntryPayment &payment)
{
    Batch reads;
    // Unlike kNextOfType, this counter does not filter on the month. A highest stored number of 3
    // gives 4, and no earlier line gives 1.
    const Batch::Handle dueRead = reads.add(
        {QStringLiteral("select j.jenispembayaran, t.nama, t.tunggakan, "
                           "  (select coalesce(max(c.angsuranke), 0) + 1 from qrcekperitem c "
                           "   where c.kodeperiode = $1 and c.kodejenispembayaran = j.kode) as ke "
                           "from tmjenispembayaran j left join lateral ("
                           "  select nama, tunggakan from qrtunggakanangsuran "
                           "  where kode = $1 and kodejenispembayaran = j.kode) t on true "
                        "where j.kode = $2 and j.kodesekolah = $3 and j.isangsuran"),
         {payment.placement, payment.type, m_school}});
    // Items costing nothing are left out so that every weight is above 0. The ordering fixes which
    // item comes last and takes the rounding rest.
    const Batch::Handle itemsRead = reads.add(
        {QStringLiteral("select kodeuraianpembayaran, uraianpembayaran, totalbayar from qrangsuraninput "
                        "where kode = $1 and kodejenispembayaran = $2 and totalbayar > 0 "
                        "order by kodeuraianpembayaran"),
         {payment.placement, payment.type}});
    return post(payment, false, reads, [&] {
        Entry entry;
        const RowSet &due = dueRead.rows();
        const RowSet &items = itemsRead.rows();
        // The left join keeps the row of a type without arrears, so no row means the type is not
        // an installment type of this school. The amount owed then stays unset.
        if (due.rowCount() == 0) {
            entry.refused = noType();
            return entry;
        }
        const Money owed = Money::fromVariant(due.value(0, "tunggakan"));
        entry.owed = owed;
        // Nothing billed leaves nothing to share by, as much as nothing owed.
        entry.refused = items.rowCount() == 0 ? paidInFull() : owedRefusal(owed, payment.paid);
        if (!entry.refused.isEmpty())
            return entry;
        entry.installment = due.value(0, "ke").toLongLong();
        const QString type = due.value(0, "jenispembayaran").toString();
        const QString by = kBy + due.value(0, "nama").toString();
        const QString nth = kInstallment + QString::number(entry.installment);
        QList<Money> costs;
        for (int i = 0; i < items.rowCount(); ++i)
            costs.append(Money::fromVariant(items.value(i, "totalbayar")));
        // Shares follow the row order, so amounts[i] belongs to row i below. Paying 100,000 over
        // three items of equal cost gives 33,333, 33,333 and 33,334.
        const QList<Money> amounts = payment.paid.splitByWeight(costs);
        for (int i = 0; i < items.rowCount(); ++i) {
            const QString item = items.value(i, "uraianpembayaran").toString();
            entry.lines.append({items.value(i, "kodeuraianpembayaran").toLongLong(),
                                {type + nth, kPay + item + nth, kPay + type + by, kPay + item + nth + by,
                                 kPay + type + nth + by},
                                amounts[i]});
        }
        return entry;
    });
}

PostedReceipt EntryStore::postPerItem(const EntryPayment &payment)
{
    Batch reads;
    // Two different counts: "earlier" covers this item alone, "ke" all items of the type. After
    // two installments on another item, the first payment of this one has earlier 0 and ke 3.
    const Batch::Handle dueRead = reads.add(
        {QStringLiteral("select j.jenispembayaran, t.nama, t.uraianpembayaran, t.tunggakan, "
                           "  (select count(*) from qrcekperitem c where c.kodeperiode = $1 "
                           "   and c.kodejenispembayaran = j.kode and c.kodeuraianpembayaran = $4 "
                           "   and c.kodebulan = 0) as earlier, ")
                + kNextOfType
                + QStringLiteral("from tmjenispembayaran j left join lateral ("
                           "  select nama, uraianpembayaran, tunggakan from qrtunggakanperitem "
                           "  where kode = $1 and kodejenispembayaran = j.kode "
                           "  and kodeuraianpembayaran = $4) t on true "
                           "where j.kode = $2 and j.kodesekolah = $3 and j.isperitem"),
         {payment.placement, payment.type, m_school, payment.item}});
    return post(payment, true, reads, [&] {
        Entry entry;
        const RowSet &due = dueRead.rows();
        const Money owed = Money::fromVariant(due.value(0, "tunggakan"));
        if (!due.isEmpty())
            entry.owed = owed;
        entry.refused = choiceRefusal(due);
        if (entry.refused.isEmpty())
            entry.refused = owedRefusal(owed, payment.paid);
        if (!entry.refused.isEmpty())
            return entry;
        entry.installment = due.value(0, "ke").toLongLong();
        // With 300,000 owed and no earlier line, paying 300,000 drops the installment wording.
        // Paying 100,000 first and 200,000 later keeps it on both, since the second finds an
        // earlier line. The number is stored on the line either way.
        const bool whole = due.value(0, "earlier").toLongLong() == 0 && payment.paid == owed;
        const QString type = due.value(0, "jenispembayaran").toString();
        const QString item = due.value(0, "uraianpembayaran").toString();
        const QString by = kBy + due.value(0, "nama").toString();
        const QString nth = whole ? QString() : kInstallment + QString::number(entry.installment);
        entry.lines.append({payment.item,
                            {kPay + item + nth, kPay + item + nth, kPay + type + by,
                             kPay + item + nth + by, kPay + type + nth + by},
                            payment.paid});
        return entry;
    });
}

PostedReceipt EntryStore::postVoluntary(const EntryPayment &payment)
{
    Batch reads;
    // The inner join on tperiode yields no row for a placement of another school, which is then
    // refused like a wrong type. The limit keeps the result to one row, as only row 0 is used.
    const Batch::Handle giftRead = reads.add(
        {QStringLiteral("select j.jenispembayaran, u.uraianpembayaran, s.nama, ") + kNextOfType
                + QStringLiteral("from tmjenispembayaran j "
                           "join tperiode p on p.kode = $1 and p.kodesekolah = j.kodesekolah "
                           "left join tsiswa s on s.kode = p.kodesiswa "
                           "left join lateral (select uraianpembayaran from qruraianlook "
                           "  where kodesekolah = $3 and kodethnpelajaran = $5 "
                           "  and kodejenispembayaran = j.kode and kodeuraianpembayaran = $4 limit 1) u on true "
                           "where j.kode = $2 and j.kodesekolah = $3 and j.issukarela"),
         {payment.placement, payment.type, m_school, payment.item, m_year}});
    return post(payment, true, reads, [&] {
        Entry entry;
        const RowSet &gift = giftRead.rows();
        // No debt is read or compared for a gift, so the amount owed stays unset and any amount
        // above 0 passes.
        entry.refused = choiceRefusal(gift);
        if (!entry.refused.isEmpty())
            return entry;
        // Stored on the line but, unlike in the other two kinds, not mentioned in its texts.
        entry.installment = gift.value(0, "ke").toLongLong();
        const QString type = gift.value(0, "jenispembayaran").toString();
        const QString item = gift.value(0, "uraianpembayaran").toString();
        const QString by = kBy + gift.value(0, "nama").toString();
        entry.lines.append({payment.item, {type, kPay + item, kPay + type + by, kPay + item + by,
                                           kPay + type + by},
                            payment.paid});
        return entry;
    });
}
