#pragma once
// The cashier's posts of installment, per-item and voluntary fees, beside
// the monthly ones of PaymentStore and with the same rules: one transaction
// per post, the placement's lock first, what is owed read again after it
// (never taken from the dialog), a refusal writes nothing, not even a
// header. The header is found or made as PaymentStore does (ReceiptPost).
//
//   EntryStore store(context.connection(), context.session);
//   const PostedReceipt posted = store.postInstallment(payment);   // throws DbError
//   if (!posted.refused.isEmpty()) show it; else keep posted.receipt
//
// An installment shares the amount over the type's items by what each
// costs the student for the year (whole Rupiah, the last item takes the
// rest) and numbers it 1, 2, 3... across the placement's receipts. A
// per-item payment is one line, refused above what the item still owes; it
// is worded as a full payment only when it is the item's first and pays all
// of it. A voluntary gift is one line of any amount above 0.
#include "payments/desk/paymentstore.h"

#include "data/connection.h"

#include <QDate>
#include <QVariant>
#include <functional>
#include <optional>

class Connection;
struct Session;

struct EntryPayment : HeaderRequest {
    qint64 type = 0;          // kodejenispembayaran of the entry's kind
    qint64 item = 0;          // kodeuraianpembayaran; per-item and voluntary only
    Money paid;               // "Dibayar"
};

class EntryStore {
public:
    EntryStore(Connection &db, const Session &session);
    EntryStore(Connection &db, qint64 school, qint64 year, qint64 user);

    // Each throws DbError; refusals come back in `refused`.
    PostedReceipt postInstallment(const EntryPayment &payment);
    PostedReceipt postPerItem(const EntryPayment &payment);
    PostedReceipt postVoluntary(const EntryPayment &payment);

    struct Line {
        qint64 item = 0;
        QStringList texts;   // ket1 to ket5
        Money amount;
    };
    struct Entry {
        QString refused;
        qint64 installment = 1;   // angsuranke of the lines
        QList<Line> lines;
        std::optional<Money> owed;   // what the choice owed before the post
    };

private:
    // Checks, then one round trip for the lock, the header and `reads`;
    // `decide` turns what their handles read into the lines or a refusal; a
    // second round trip writes them.
    PostedReceipt post(const EntryPayment &payment, bool needsItem, const Batch &reads,
                       const std::function<Entry()> &decide);

    Connection &m_db;
    qint64 m_school;
    qint64 m_year;
    qint64 m_user;
};
