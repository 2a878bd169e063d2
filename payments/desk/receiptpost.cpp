#include "payments/desk/receiptpost.h"

#include "data/connection.h"
#include "data/locks.h"
#include "payments/desk/cashierreads.h"

ReceiptPost::ReceiptPost(Connection &db, qint64 school, qint64 year, qint64 user,
                         const HeaderRequest &request)
    : m_db(db), m_school(school), m_year(year), m_user(user), m_request(request)
{
}

ReceiptPost::~ReceiptPost() = default;

QList<RowSet> ReceiptPost::begin(const QList<Statement> &reads)
{
    m_transaction = std::make_unique<Transaction>(m_db, Isolation::ReadCommitted,
                                                  Transaction::Begin::WithFirstBatch);
    const QVariantList day{m_school, m_request.placement, m_request.date};
    QList<Statement> statements{
        Locks(m_db).placementStatement(m_request.placement),
        {QStringLiteral("select kode, nota, isprint from tmtransaksi where kodesekolah = $1 "
                        "and kodeperiode = $2 and tgl = $3 and ke = $4"),
         day + QVariantList{m_request.counter}},
        {CashierReads::nextCounterSql(QStringLiteral("$2"), QStringLiteral("$3")), day}};
    statements << CashierReads::receiptStatements(CashierReads::receiptByKeySql(),
                                                  {m_request.heldReceipt, m_school});
    constexpr int kOwn = 5;
    QList<RowSet> rows = m_transaction->batch(statements + reads);

    m_held = CashierReads::receiptFrom(rows[3], rows[4]);
    m_counter = m_request.counter;
    const RowSet &found = rows[1];
    if (m_counter >= 1 && found.rowCount() == 1
        && found.value(0, "kode").toLongLong() == m_request.heldReceipt) {
        m_kode = m_request.heldReceipt;
        m_nota = found.value(0, "nota").toString();
        m_settled = found.value(0, "isprint").toBool();
    } else {
        if (m_counter < 1 || found.rowCount() != 0) {
            m_renumbered = m_counter >= 1;
            m_counter = rows[2].scalar().toLongLong();
        }
        m_nota = ReceiptNumber::format(m_school, m_request.date, m_year, m_request.placement, m_counter);
    }
    return rows.mid(kOwn);
}

void ReceiptPost::add(const PostLine &line)
{
    // A share of nothing is no payment: it writes no line.
    if (line.amount > Money())
        m_lines.append(line);
}

PostedReceipt ReceiptPost::commit()
{
    QList<Statement> writes;
    if (m_kode == 0)
        writes << Statement{QStringLiteral("insert into tmtransaksi (nota, kodeperiode, tgl, ke, "
                                           "kodesekolah, kodethnpelajaran, kodeuser, kodemelalui) "
                                           "values ($1, $2, $3, $4, $5, $6, $7, "
                                           "coalesce($8, (select min(kode) from tmelalui)))"),
                            {m_nota, m_request.placement, m_request.date, m_counter, m_school, m_year,
                             m_user, m_request.channel}};
    // The lines find their header by its unique placement, day and counter,
    // so a new header's key need not come back first.
    const QVariantList key{m_school, m_request.placement, m_request.date, m_counter};
    const QString idPrefix = m_request.date.toString(QStringLiteral("ddMMyy")) + QString::number(m_year)
        + QStringLiteral("%1").arg(m_request.placement, 4, 10, QLatin1Char('0')) + QString::number(m_counter);
    for (const PostLine &line : m_lines)
        writes << Statement{QStringLiteral("insert into tdtransaksi (kodemtransaksi, kodejenispembayaran, "
                                           "kodeuraianpembayaran, kodebulan, ket1, ket2, ket3, ket4, ket5, "
                                           "angsuranke, debet, kredit, ispembayaran, ismasuk, idtransaksi) "
                                           "values (%1, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, 0, "
                                           "true, true, $15)")
                                .arg(CashierReads::receiptKeySql()),
                            key + QVariantList{line.type, line.item, line.month, line.texts.value(0),
                                               line.texts.value(1), line.texts.value(2),
                                               line.texts.value(3), line.texts.value(4), line.installment,
                                               line.amount.toVariant(),
                                               idPrefix + QString::number(line.installment)}};
    const QList<Statement> readBack = CashierReads::receiptStatements(CashierReads::receiptKeySql(), key);
    QList<RowSet> done = m_transaction->commit(writes + readBack);
    // A COMMIT found committed after its answer was lost brings no rows back.
    if (done.isEmpty())
        done = m_db.batch(readBack);

    PostedReceipt posted;
    posted.shown = CashierReads::receiptFrom(done[done.size() - 2], done[done.size() - 1]);
    posted.receipt = posted.shown.receipt;
    posted.nota = m_nota;
    posted.counter = m_counter;
    posted.renumbered = m_renumbered;
    posted.lines = int(m_lines.size());
    return posted;
}
