/*
 * Carries one post through two batches on one transaction. begin() runs the lock and the reads,
 * then settles on a header: m_kode, m_nota and m_counter are final from there on. add() only
 * gathers lines in memory, and commit() turns them into inserts, reads the receipt back and
 * commits. begin() must come first, since it creates the transaction commit() uses; destroying the
 * object without commit() leaves nothing written.
 */
#include "payments/desk/receiptpost.h"

#include "data/connection.h"
#include "data/locks.h"
#include "payments/desk/cashierreads.h"
#include "payments/desk/receiptnumber.h"

ReceiptPost::ReceiptPost(Connection &db, qint64 school, qint64 year, qint64 user,
                         const HeaderRequest &request)
    : m_db(db), m_school(school), m_year(year), m_user(user), m_request(request)
{
}

// Defined here because the header only forward-declares Transaction, and unique_ptr needs the full
// type to delete it.
ReceiptPost::~ReceiptPost() = default;

void ReceiptPost::begin(const Batch &reads)
{
    // Read Committed gives each statement a fresh snapshot, so the reads queued behind the lock
    // see what its last holder committed; one snapshot taken before the wait would miss it.
    m_transaction = std::make_unique<Transaction>(m_db, Isolation::ReadCommitted,
                                                  Transaction::Begin::WithFirstBatch);
    const QVariantList day{m_school, m_request.placement, m_request.date};
    Batch batch;
    batch.add(Locks(m_db).placementStatement(m_request.placement));
    const Batch::Handle atCounter =
        batch.add({QStringLiteral("select kode, nota, isprint from tmtransaksi where kodesekolah = $1 "
                                  "and kodeperiode = $2 and tgl = $3 and ke = $4"),
                   day + QVariantList{m_request.counter}});
    const Batch::Handle nextCounter =
        batch.add({CashierReads::nextCounterSql(QStringLiteral("$2"), QStringLiteral("$3")), day});
    const ReceiptReads target =
        m_request.heldReceipt != 0
            ? CashierReads::addReceipt(batch, CashierReads::receiptByKeySql(), {m_request.heldReceipt, m_school})
            : CashierReads::addReceipt(batch, CashierReads::receiptKeySql(), day + QVariantList{m_request.counter});
    batch.append(reads);
    m_transaction->batch(batch);

    m_target = target.shown();
    m_counter = m_request.counter;
    const RowSet &found = atCounter.rows();
    // With counter 2 asked for and header 812 held: a row with kode 812 is posted into; a row with
    // kode 815 means the next free counter, renumbered; no row means a new header at 2. A counter
    // of 0 also takes the next free one but does not count as renumbered, as no number was asked
    // for.
    if (m_counter >= 1 && found.rowCount() == 1
        && found.value(0, "kode").toLongLong() == m_request.heldReceipt) {
        m_kode = m_request.heldReceipt;
        m_nota = found.value(0, "nota").toString();
        m_settled = found.value(0, "isprint").toBool();
    } else {
        if (m_counter < 1 || found.rowCount() != 0) {
            m_renumbered = m_counter >= 1;
            m_counter = nextCounter.rows().scalar().toLongLong();
        }
        m_nota = number().nota();
    }
}

ReceiptNumber ReceiptPost::number() const
{
    return ReceiptNumber(m_school, m_request.date, m_year, m_request.placement, m_counter);
}

void ReceiptPost::add(const PostLine &line)
{
    // A share of nothing is no payment: it writes no line.
    if (line.amount > Money())
        m_lines.append(line);
}

PostedReceipt ReceiptPost::commit()
{
    Batch writes;
    if (m_kode == 0)
        writes.add({QStringLiteral("insert into tmtransaksi (nota, kodeperiode, tgl, ke, "
                                   "kodesekolah, kodethnpelajaran, kodeuser, kodemelalui) "
                                   "values ($1, $2, $3, $4, $5, $6, $7, "
                                   "coalesce($8, (select min(kode) from tmelalui)))"),
                    {m_nota, m_request.placement, m_request.date, m_counter, m_school, m_year, m_user,
                     m_request.channel}});
    // The lines find their header by its unique placement, day and counter,
    // so a new header's key need not come back first.
    const QVariantList key{m_school, m_request.placement, m_request.date, m_counter};
    const ReceiptNumber number = this->number();
    // $1 to $4 find the header inside the select put in for %1; the line's own values follow from
    // $5. The installment goes in twice, as angsuranke and as the end of idtransaksi.
    for (const PostLine &line : m_lines)
        writes.add({QStringLiteral("insert into tdtransaksi (kodemtransaksi, kodejenispembayaran, "
                                   "kodeuraianpembayaran, kodebulan, ket1, ket2, ket3, ket4, ket5, "
                                   "angsuranke, debet, kredit, ispembayaran, ismasuk, idtransaksi) "
                                   "values (%1, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, 0, "
                                   "true, true, $15)")
                        .arg(CashierReads::receiptKeySql()),
                    key + QVariantList{line.type, line.item, line.month, line.texts.value(0),
                                       line.texts.value(1), line.texts.value(2), line.texts.value(3),
                                       line.texts.value(4), line.installment, line.amount.toVariant(),
                                       number.lineId(line.installment)}});
    if (!m_lines.isEmpty()) {
        // A new header is this clerk's too; a reopened one may be another's.
        const PostLine &first = m_lines.first();
        // The first line stands as evidence of the post should the COMMIT's answer be lost, so it
        // is registered before commit(). A null $6 switches off the clerk check for a reopened
        // header.
        m_transaction->witness(
            {QStringLiteral("tdtransaksi"),
             QStringLiteral("kodemtransaksi in (select kode from tmtransaksi where kodesekolah = $2 "
                            "and kodeperiode = $3 and tgl = $4 and ke = $5 "
                            "and ($6::bigint is null or kodeuser = $6)) "
                            "and kodeuraianpembayaran = $7 and kodebulan = $8 and angsuranke = $9 "
                            "and debet = $10"),
             key + QVariantList{m_kode == 0 ? QVariant(m_user) : QVariant(), first.item, first.month,
                                first.installment, first.amount.toVariant()}});
    }
    m_transaction->number(m_nota);
    Batch readBack;
    // Appended after the inserts, so it sees the new lines; kept as its own batch so it can be
    // sent again alone.
    const ReceiptReads after = CashierReads::addReceipt(readBack, CashierReads::receiptKeySql(), key);
    writes.append(readBack);
    // A COMMIT found committed after its answer was lost brings no rows back.
    if (!m_transaction->commit(writes))
        m_db.batch(readBack);

    PostedReceipt posted;
    posted.shown = after.shown();
    // The insert returns no key, so a new header's kode comes from the read-back.
    posted.receipt = posted.shown.receipt;
    posted.nota = m_nota;
    posted.counter = m_counter;
    posted.renumbered = m_renumbered;
    posted.lines = int(m_lines.size());
    return posted;
}
