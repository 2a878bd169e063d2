#pragma once
// One post of receipt lines in two round trips, shared by every kind of fee.
// The first sends BEGIN, the placement's lock, the header at the counter
// asked for, the next free counter, the receipt the request points at as
// it stands (for a refusal to show) and the post's own reads (each after the
// lock, so each sees what a cashier before it committed). The header is
// the one the caller holds, else a new one at the counter asked for, else
// (another cashier took that counter since) a new one at the next free
// counter. The second round trip sends the header if new, the lines, the
// receipt as it then stands and COMMIT. A post that refuses after the first
// round trip just returns: its transaction rolls back and nothing is written.
//
//   ReceiptPost post(db, school, year, user, request);
//   Batch reads;
//   const Batch::Handle due = reads.add({... a read of the kind's ...});
//   post.begin(reads);
//   if (post.settled()) refuse "Nota Sudah Dibayar";
//   ... decide from due.rows(); post.add(line) ...
//   return post.commit();
//
// Also the whole-Rupiah split every post shares an amount with.
#include "data/batch.h"
#include "data/money.h"
#include "payments/desk/paymentstore.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class Connection;
class ReceiptNumber;
class Transaction;

struct PostLine {
    qint64 type = 0;          // kodejenispembayaran
    qint64 item = 0;          // kodeuraianpembayaran
    qint64 month = 0;         // kodebulan; 0 outside the monthly fees
    QStringList texts;        // ket1 to ket5
    qint64 installment = 1;   // angsuranke
    Money amount;             // debet
};

class ReceiptPost {
public:
    ReceiptPost(Connection &db, qint64 school, qint64 year, qint64 user, const HeaderRequest &request);
    ~ReceiptPost();

    // The first round trip; answers the handles of `reads`, sent after the
    // lock and the post's own reads.
    void begin(const Batch &reads);

    bool settled() const { return m_settled; }
    // The receipt the request points at as it stood under the lock, for a
    // window to show after a refusal: the one the caller holds, else the one
    // stored at the counter asked for (another cashier's, stored under that
    // number meanwhile); none when neither is there.
    const ReceiptOnScreen &targetAsRead() const { return m_target; }
    // The header posted into: its key (0 while it is to be inserted).
    qint64 receipt() const { return m_kode; }

    void add(const PostLine &line);
    // The second round trip. Throws DbError.
    PostedReceipt commit();

private:
    // The number of a new header, and the ids of the lines, at the counter posted under.
    ReceiptNumber number() const;

    Connection &m_db;
    qint64 m_school;
    qint64 m_year;
    qint64 m_user;
    HeaderRequest m_request;
    std::unique_ptr<Transaction> m_transaction;
    qint64 m_kode = 0;
    QString m_nota;
    qint64 m_counter = 0;
    bool m_settled = false;
    bool m_renumbered = false;
    QList<PostLine> m_lines;
    ReceiptOnScreen m_target;
};

