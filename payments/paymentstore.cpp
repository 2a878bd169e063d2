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
    __int128 sum = 0;
    for (const Money &w : weights)
        sum += w.rupiah();
    QList<Money> out;
    Money given;
    for (int i = 0; i < weights.size(); ++i) {
        if (i == weights.size() - 1) {
            out.append(total - given);
            break;
        }
        const __int128 scaled = static_cast<__int128>(total.rupiah()) * weights[i].rupiah();
        const Money share = Money::rupiah(static_cast<qint64>((2 * scaled + sum) / (2 * sum)));
        out.append(share);
        given += share;
    }
    return out;
}

QString placementDigits(qint64 placement)
{
    return QStringLiteral("%1").arg(placement, 4, 10, QLatin1Char('0'));
}

} // namespace

struct PaymentStore::Header {
    qint64 kode = 0;   // 0: to be inserted
    QString nota;
    qint64 counter = 0;
    bool settled = false;
    bool renumbered = false;
};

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

qint64 PaymentStore::nextCounter(qint64 placement, const QDate &date)
{
    return m_db
        .query(QStringLiteral("select coalesce(max(ke), 0) + 1 from tmtransaksi "
                              "where kodesekolah = $1 and kodeperiode = $2 and tgl = $3"),
               {m_school, placement, date})
        .scalar()
        .toLongLong();
}

ReceiptNumber PaymentStore::receiptNumber(qint64 placement, const QDate &date)
{
    ReceiptNumber number;
    number.counter = nextCounter(placement, date);
    number.nota = ReceiptNumber::format(m_school, date, m_year, placement, number.counter);
    return number;
}

// With the placement locked: the header the caller holds, or a new one at
// the counter asked for, or at the next free counter when that one is
// another cashier's receipt now.
PaymentStore::Header PaymentStore::header(const MonthlyPayment &payment)
{
    Header h;
    h.counter = payment.counter;
    if (h.counter >= 1) {
        const RowSet found = m_db.query(
            QStringLiteral("select kode, nota, isprint from tmtransaksi where kodesekolah = $1 "
                           "and kodeperiode = $2 and tgl = $3 and ke = $4 order by kode limit 1"),
            {m_school, payment.placement, payment.date, h.counter});
        if (found.rowCount() == 1 && found.value(0, "kode").toLongLong() == payment.heldReceipt) {
            h.kode = payment.heldReceipt;
            h.nota = found.value(0, "nota").toString();
            h.settled = found.value(0, "isprint").toBool();
            return h;
        }
        if (found.rowCount() == 0)
            return h;
    }
    h.counter = nextCounter(payment.placement, payment.date);
    h.renumbered = payment.counter >= 1;
    return h;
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

    Transaction t(m_db);
    Locks(m_db).placement(payment.placement);

    Header h = header(payment);
    if (h.settled) {
        posted.refused = QStringLiteral("Nota Sudah Dibayar");
        return posted;
    }

    QList<qint64> months;
    for (qint64 m : payment.months)
        if (!months.contains(m))
            months.append(m);
    QList<MonthDue> dues;
    Money owed;
    for (qint64 month : months) {
        MonthDue due;
        due.month = month;
        const RowSet row = m_db.query(
            QStringLiteral("select b.bulan, t.jenispembayaran, t.nama, t.tunggakan "
                           "from tmbulan b left join lateral ("
                           "  select jenispembayaran, nama, tunggakan from qrtunggakanbulanan "
                           "  where kode = $1 and kodesekolah = $2 and kodethnpelajaran = $3 "
                           "    and kodejenispembayaran = $4 and kodebulan = b.kode) t on true "
                           "where b.kode = $5"),
            {payment.placement, m_school, m_year, payment.type, month});
        due.monthName = row.value(0, "bulan").toString();
        due.typeName = row.value(0, "jenispembayaran").toString();
        due.studentName = row.value(0, "nama").toString();
        due.owed = Money::fromVariant(row.value(0, "tunggakan"));
        const RowSet items = m_db.query(
            QStringLiteral("select kodeuraianpembayaran, uraianpembayaran, totalbayar "
                           "from qrbulananinput where kode = $1 and kodejenispembayaran = $2 "
                           "and kodebulan = $3 order by kodeuraianpembayaran"),
            {payment.placement, payment.type, month});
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
        if (h.kode != 0
            && m_db.query(QStringLiteral("select count(*) from tdtransaksi where kodemtransaksi = $1 "
                                         "and kodejenispembayaran = $2 and kodebulan = $3"),
                          {h.kode, payment.type, month})
                       .scalar()
                       .toLongLong()
                   > 0) {
            posted.refused = due.typeName + QStringLiteral(" Bulan ") + due.monthName
                + QStringLiteral(" Sudah Bayar!");
            return posted;
        }
        due.installment = m_db.query(QStringLiteral("select coalesce(max(angsuranke), 0) + 1 "
                                                    "from qrcekperitem where kodeperiode = $1 "
                                                    "and kodejenispembayaran = $2 and kodebulan = $3"),
                                     {payment.placement, payment.type, month})
                              .scalar()
                              .toLongLong();
        owed += due.owed;
        dues.append(due);
    }
    if (payment.paid > owed) {
        posted.refused = QStringLiteral("Pembayaran Lebih Besar Dari Tagihan");
        return posted;
    }

    if (h.kode == 0) {
        h.nota = ReceiptNumber::format(m_school, payment.date, m_year, payment.placement, h.counter);
        h.kode = m_db.query(QStringLiteral("insert into tmtransaksi (nota, kodeperiode, tgl, ke, "
                                           "kodesekolah, kodethnpelajaran, kodeuser, kodemelalui) "
                                           "values ($1, $2, $3, $4, $5, $6, $7, "
                                           "coalesce($8, (select min(kode) from tmelalui))) "
                                           "returning kode"),
                            {h.nota, payment.placement, payment.date, h.counter, m_school, m_year,
                             m_user, payment.channel})
                     .scalar()
                     .toLongLong();
    }

    QList<Money> monthWeights;
    for (const MonthDue &due : dues)
        monthWeights.append(due.owed);
    const QList<Money> monthShares = shares(payment.paid, monthWeights);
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
            m_db.exec(QStringLiteral("insert into tdtransaksi (kodemtransaksi, kodejenispembayaran, "
                                     "kodeuraianpembayaran, kodebulan, ket1, ket2, ket3, ket4, ket5, "
                                     "angsuranke, debet, kredit, ispembayaran, ismasuk, idtransaksi) "
                                     "values ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, 0, true, "
                                     "true, $12)"),
                      {h.kode, payment.type, due.items[i].kode, due.month, due.typeName + month,
                       pay + item + month, pay + due.typeName + by, pay + item + month + by,
                       pay + due.typeName + month + by, due.installment, amounts[i].toVariant(),
                       idPrefix + QString::number(due.installment)});
            ++posted.lines;
        }
    }
    t.commit();

    posted.receipt = h.kode;
    posted.nota = h.nota;
    posted.counter = h.counter;
    posted.renumbered = h.renumbered;
    return posted;
}

// Who a receipt belongs to. Read before the locks: a header never moves to
// another placement, cashier or year.
struct PaymentStore::Owner {
    qint64 placement = 0;   // 0: no such receipt of this school
    qint64 student = 0;
    qint64 user = 0;
    qint64 year = 0;
};

PaymentStore::Owner PaymentStore::owner(qint64 receipt)
{
    const RowSet row = m_db.query(
        QStringLiteral("select h.kodeperiode, p.kodesiswa, h.kodeuser, h.kodethnpelajaran "
                       "from tmtransaksi h left join tperiode p on p.kode = h.kodeperiode "
                       "where h.kode = $1 and h.kodesekolah = $2"),
        {receipt, m_school});
    Owner o;
    if (row.rowCount() == 1) {
        o.placement = row.value(0, "kodeperiode").toLongLong();
        o.student = row.value(0, "kodesiswa").toLongLong();
        o.user = row.value(0, "kodeuser").toLongLong();
        o.year = row.value(0, "kodethnpelajaran").toLongLong();
    }
    return o;
}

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

    Transaction t(m_db);
    const Owner o = owner(settlement.receipt);
    if (o.placement == 0) {
        out.refused = nothingToPay;
        return out;
    }
    Locks locks(m_db);
    locks.placement(o.placement);
    // Savings are spent elsewhere under the student's lock: the balance read
    // below stays true until this commits.
    if (savings)
        locks.student(o.student);

    const RowSet receipt = m_db.query(
        QStringLiteral("select h.isprint, count(d.kode) as lines, coalesce(sum(d.debet), 0) as total "
                       "from tmtransaksi h left join tdtransaksi d on d.kodemtransaksi = h.kode "
                       "where h.kode = $1 group by h.kode, h.isprint"),
        {settlement.receipt});
    if (receipt.value(0, "isprint").toBool()) {
        out.refused = QStringLiteral("Nota Sudah Dibayar");
        return out;
    }
    if (receipt.value(0, "lines").toLongLong() == 0) {
        out.refused = nothingToPay;
        return out;
    }
    out.total = Money::fromVariant(receipt.value(0, "total"));

    QVariant paid, change, reference;
    if (savings) {
        const Money balance = Money::fromVariant(
            m_db.query(QStringLiteral("select saldo from qrsaldotabungan where kodesiswa = $1"),
                       {o.student})
                .scalar());
        if (balance < out.total)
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
    const qint64 changed = m_db.exec(
        QStringLiteral("update tmtransaksi set kodemelalui = $3, isprint = true, "
                       "dibayar = coalesce($4, dibayar), kembali = coalesce($5, kembali), "
                       "norefbank = coalesce($6, norefbank) "
                       "where kode = $1 and kodesekolah = $2 and not isprint"),
        {settlement.receipt, m_school, settlement.channel, paid, change, reference});
    if (changed != 1) {
        out.refused = QStringLiteral("Nota Sudah Dibayar");
        return out;
    }
    t.commit();
    out.settled = true;
    return out;
}

CancelledReceipt PaymentStore::cancel(qint64 receipt)
{
    CancelledReceipt out;
    Transaction t(m_db);
    const Owner o = owner(receipt);
    if (o.placement == 0)
        return out;
    Locks locks(m_db);
    locks.placement(o.placement);

    out.wasSettled = m_db.query(QStringLiteral("select isprint from tmtransaksi where kode = $1"),
                                {receipt})
                         .scalar()
                         .toBool();
    const RowSet types = m_db.query(
        QStringLiteral("select coalesce(kodejenispembayaran, 0) as type, coalesce(sum(debet), 0) as amount "
                       "from tdtransaksi where kodemtransaksi = $1 group by 1 order by 1"),
        {receipt});
    // Only a settled receipt counts as collected money, so only its
    // cancelling can leave a deposit uncovered.
    if (out.wasSettled) {
        for (int i = 0; i < types.rowCount(); ++i)
            locks.deposit(o.user, types.value(i, "type").toLongLong());
        for (int i = 0; i < types.rowCount(); ++i) {
            const QVariantList key{m_school, o.year, o.user, types.value(i, "type")};
            const Money collected = Money::fromVariant(
                m_db.query(QStringLiteral("select saldo from qrsaldoakansetor where kodesekolah = $1 "
                                          "and kodethnpelajaran = $2 and kodeuser = $3 "
                                          "and kodejenispembayaran = $4"),
                           key)
                    .scalar());
            const Money deposited = Money::fromVariant(
                m_db.query(QStringLiteral("select saldo from qrsaldosudahsetor where kodesekolah = $1 "
                                          "and kodethnpelajaran = $2 and kodeuser = $3 and kodedari = $4"),
                           key)
                    .scalar());
            const Money left = collected - Money::fromVariant(types.value(i, "amount"));
            if (deposited > Money() && left < deposited) {
                out.wasSettled = false;
                out.refused = QStringLiteral("Pembayaran Sudah Disetor");
                return out;
            }
        }
    }

    out.lines = static_cast<int>(m_db.exec(
        QStringLiteral("delete from tdtransaksi d using tmtransaksi h where h.kode = d.kodemtransaksi "
                       "and h.kode = $1 and h.kodesekolah = $2"),
        {receipt, m_school}));
    // The header keeps its number; unpaid again, it no longer counts in the
    // cash book, the savings balance or the money to deposit.
    if (out.wasSettled)
        m_db.exec(QStringLiteral("update tmtransaksi set isprint = false, dibayar = default, "
                                 "kembali = default, norefbank = null "
                                 "where kode = $1 and kodesekolah = $2"),
                  {receipt, m_school});
    t.commit();
    return out;
}
