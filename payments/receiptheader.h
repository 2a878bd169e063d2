#pragma once
// The receipt header a post writes its lines under, found or made inside
// the post's transaction with the placement already locked: the header the
// caller holds, else a new one at the counter asked for, else (another
// cashier took that counter since) a new one at the next free counter.
// Also the whole-Rupiah split every post shares an amount with.
#include "data/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class Connection;

struct HeaderRequest {
    qint64 placement = 0;     // kodeperiode
    QDate date;
    qint64 counter = 0;       // "Ke"; below 1 takes the next free one
    qint64 heldReceipt = 0;   // the header the caller created or reopened; 0: none
    QVariant channel;         // kodemelalui of a new header; null: the first channel
};

class ReceiptHeader {
public:
    ReceiptHeader(Connection &db, qint64 school, qint64 year, qint64 user);

    // Looks the header up; call with the placement locked. Writes nothing.
    void find(const HeaderRequest &request);
    // Inserts the header when find() found none.
    void insertIfNew(const HeaderRequest &request);

    qint64 kode() const { return m_kode; }
    const QString &nota() const { return m_nota; }
    qint64 counter() const { return m_counter; }
    bool settled() const { return m_settled; }
    bool renumbered() const { return m_renumbered; }

    // The id the lines of one post share: date, year, placement and counter
    // as on the receipt, then the installment.
    QString lineId(const HeaderRequest &request, qint64 installment) const;

    qint64 nextCounter(qint64 placement, const QDate &date);

private:
    Connection &m_db;
    qint64 m_school;
    qint64 m_year;
    qint64 m_user;
    qint64 m_kode = 0;
    QString m_nota;
    qint64 m_counter = 0;
    bool m_settled = false;
    bool m_renumbered = false;
};

// total in proportion to the weights, each share whole Rupiah rounded half
// up, the last taking the remainder. Weights must add up to more than 0.
QList<Money> sharesByWeight(Money total, const QList<Money> &weights);
