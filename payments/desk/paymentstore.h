#pragma once
// The cashier's writes: receipt numbers and the posting of monthly fees.
//
// A receipt is numbered per placement and day by its counter "Ke". The
// number the window shows is only a proposal (read without a lock); the
// post takes the placement's lock, looks again, and when another cashier
// has taken that counter since, the post gets the next free one and says
// so. A unique index on (placement, day, counter) backs this.
//
// Each write is one transaction in two round trips (libpq's pipeline: the
// locks and every read the decision needs, then the writes, the read-back
// and COMMIT; a refusal's second is the ROLLBACK), so a cashier far from
// the server waits twice per action, not once per statement.
//
// postMonthly() is one transaction: every refusal leaves nothing written,
// not even a header. What a month owes is read inside the transaction,
// after the lock, never taken from what the dialog showed. The amount paid
// is shared over the chosen months by what each still owes, and within a
// month over its items by what each costs; every share is whole Rupiah and
// the last takes the remainder, so the lines add up to the amount paid.
//
//   PaymentStore store(context.connection(), context.session);
//   const PostedReceipt posted = store.postMonthly(payment);   // throws DbError
//   if (!posted.refused.isEmpty()) show it; else keep posted.receipt
//
// settle() marks a receipt paid once, with what its channel asks for; the
// change is worked out here from the lines, never taken from the dialog,
// and a receipt whose total or version is no longer the one the cashier
// saw is refused.
// cancel() deletes a receipt's lines and, for a settled one, its payment
// data, unless the cashier has already handed that money to the treasurer.
// It acts on the receipt as the cashier saw it: one written in any way
// since (its version differs) is refused and comes back as it now is.
#include "data/money.h"
#include "payments/desk/cashierreads.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Connection;
struct Session;

// The receipt a post writes into: the student's placement, the day and
// counter "Ke" the window shows, and the header the window created or
// reopened.
struct HeaderRequest {
    qint64 placement = 0;     // kodeperiode of the student served
    QDate date;               // the receipt's day
    qint64 counter = 0;       // "Ke" as proposed or reopened; below 1 takes the next free one
    qint64 heldReceipt = 0;   // the header this caller created or reopened; 0 for a new receipt
    QVariant channel;         // kodemelalui of a new header; null: the first channel
};

struct MonthlyPayment : HeaderRequest {
    qint64 type = 0;          // kodejenispembayaran, a monthly type
    QList<qint64> months;     // kodebulan of each month paid
    Money paid;               // "Dibayar"
};

// The fixed rows of tmelalui; a channel added later is settled as cash.
enum class PayChannel : qint64 { Cash = 1, Savings = 2, BankTransfer = 3 };

struct Settlement {
    qint64 receipt = 0;                            // the header's kode
    std::optional<Money> total;                    // the total the cashier saw ("Total ")
    QString version;                               // ReceiptOnScreen::version as shown; empty: not checked
    qint64 channel = qint64(PayChannel::Cash);     // kodemelalui
    Money paid;                                    // "Dibayar", cash only
    QString bankReference;                         // "No. Referensi Bank", bank transfer only
};

struct SettledReceipt {
    bool settled = false;
    Money total;
    Money change;      // "Kembali": paid less total, cash only
    QString refused;   // why nothing was written, in the user's words
    ReceiptOnScreen shown;   // the receipt as it stands once settled, or as read when refused
    // The student's savings balance once settled, or as read when refused;
    // none when the refusal came before anything was read.
    std::optional<Money> balance;
};

struct CancelledReceipt {
    int lines = 0;              // lines deleted
    bool wasSettled = false;    // its payment data was cleared
    QString refused;
    ReceiptOnScreen shown;      // the receipt as it stands once cancelled, or as read when refused
};

struct PostedReceipt {
    qint64 receipt = 0;        // the header's kode; 0 when refused
    QString nota;
    qint64 counter = 0;
    bool renumbered = false;   // the counter asked for was taken: nota is a new number
    int lines = 0;
    QString refused;           // why nothing was written, in the user's words
    ReceiptOnScreen shown;     // the receipt as it stands after the post; when refused, the
                               // one the request points at as read (ReceiptPost::targetAsRead)
    std::optional<Money> owed; // what the choice owed, read under the lock before the post
};

class PaymentStore {
public:
    PaymentStore(Connection &db, const Session &session);
    PaymentStore(Connection &db, qint64 school, qint64 year, qint64 user);

    // Throws DbError; refusals come back in `refused`.
    PostedReceipt postMonthly(const MonthlyPayment &payment);

    // Both throw DbError; refusals come back in `refused`.
    SettledReceipt settle(const Settlement &settlement);
    // `seen` is the receipt as the cashier saw it (its key, whether it was
    // settled, and its version).
    CancelledReceipt cancel(const ReceiptOnScreen &seen);

private:
    // The reads of a receipt (and its student's savings balance) for the
    // batch that commits; the receipt they read, read again when a COMMIT
    // recovered after a lost answer left them unanswered.
    struct ReadBack {
        Batch batch;
        ReceiptReads receipt;
        Batch::Handle balance;
    };
    static ReadBack readBack(const QVariantList &key);
    ReceiptOnScreen shownAfter(const ReadBack &readBack, bool answered,
                               std::optional<Money> *balance = nullptr);

    Connection &m_db;
    qint64 m_school;
    qint64 m_year;
    qint64 m_user;
};
