/*
 * Settles which tmtransaksi row a post belongs to and divides amounts into whole Rupiah. find()
 * decides the counter, the receipt number and, when the held receipt matches, the existing key;
 * insertIfNew() writes a row from those results only while the key is still 0. lineId() reads the
 * counter as well, so both need find() to have run first.
 */
#include "payments/receiptheader.h"

#include "data/connection.h"
#include "payments/paymentstore.h"

ReceiptHeader::ReceiptHeader(Connection &db, qint64 school, qint64 year, qint64 user)
    : m_db(db), m_school(school), m_year(year), m_user(user)
{
}

qint64 ReceiptHeader::nextCounter(qint64 placement, const QDate &date)
{
    // Takes the highest counter plus one, so 1, 2 and 5 give 6 and gaps stay open; coalesce makes
    // the first receipt of a day 1.
    return m_db
        .query(QStringLiteral("select coalesce(max(ke), 0) + 1 from tmtransaksi "
                              "where kodesekolah = $1 and kodeperiode = $2 and tgl = $3"),
               {m_school, placement, date})
        .scalar()
        .toLongLong();
}

void ReceiptHeader::find(const HeaderRequest &request)
{
    // Clears the last lookup, or insertIfNew() could mistake an old key for this request's.
    m_kode = 0;
    m_settled = false;
    m_renumbered = false;
    m_counter = request.counter;
    if (m_counter >= 1) {
        const RowSet found = m_db.query(
            QStringLiteral("select kode, nota, isprint from tmtransaksi where kodesekolah = $1 "
                           "and kodeperiode = $2 and tgl = $3 and ke = $4 order by kode limit 1"),
            {m_school, request.placement, request.date, m_counter});
        // A row at this counter is reused only if it is the one the caller holds.
        if (found.rowCount() == 1 && found.value(0, "kode").toLongLong() == request.heldReceipt) {
            m_kode = request.heldReceipt;
            m_nota = found.value(0, "nota").toString();
            m_settled = found.value(0, "isprint").toBool();
            return;
        }
        // The counter is free, so it is kept; a held receipt that no longer has a row here also
        // ends up with a new header.
        if (found.rowCount() == 0) {
            m_nota = ReceiptNumber::format(m_school, request.date, m_year, request.placement, m_counter);
            return;
        }
    }
    m_counter = nextCounter(request.placement, request.date);
    // Asking for a counter below 1 is not a renumbering; losing a requested one is.
    m_renumbered = request.counter >= 1;
    m_nota = ReceiptNumber::format(m_school, request.date, m_year, request.placement, m_counter);
}

void ReceiptHeader::insertIfNew(const HeaderRequest &request)
{
    // Also makes a second call harmless, since the insert below sets the key.
    if (m_kode != 0)
        return;
    m_kode = m_db.query(QStringLiteral("insert into tmtransaksi (nota, kodeperiode, tgl, ke, "
                                       "kodesekolah, kodethnpelajaran, kodeuser, kodemelalui) "
                                       "values ($1, $2, $3, $4, $5, $6, $7, "
                                       "coalesce($8, (select min(kode) from tmelalui))) "
                                       "returning kode"),
                        {m_nota, request.placement, request.date, m_counter, m_school, m_year,
                         m_user, request.channel})
                 .scalar()
                 .toLongLong();
}

QString ReceiptHeader::lineId(const HeaderRequest &request, qint64 installment) const
{
    // On 5 March 2024 with year 7, placement 42, counter 3 and installment 1 this gives
    // 0503247004231.
    return request.date.toString(QStringLiteral("ddMMyy")) + QString::number(m_year)
        + QStringLiteral("%1").arg(request.placement, 4, 10, QLatin1Char('0'))
        + QString::number(m_counter) + QString::number(installment);
}

QList<Money> sharesByWeight(Money total, const QList<Money> &weights)
{
    // The product of two 64-bit amounts may not fit in 64 bits.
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
        // Adding half the divisor rounds up from a half: 100 over weights 1, 1, 1 gives 203 / 6 =
        // 33 twice, and the last share is 34.
        const __int128 scaled = static_cast<__int128>(total.rupiah()) * weights[i].rupiah();
        const Money share = Money::rupiah(static_cast<qint64>((2 * scaled + sum) / (2 * sum)));
        out.append(share);
        given += share;
    }
    return out;
}
