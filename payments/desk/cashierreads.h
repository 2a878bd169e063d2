#pragma once
// What the payment window reads for the cashier: the student scanned with
// the savings balance and the next receipt number, and a receipt with its
// lines and total. Each call is one user action; a receipt is always read by
// its header's key, never by its number alone (two placements' numbers can
// coincide once a placement key has five digits).
//
//   CashierReads reads(context.connection(), context.session);
//   const ScannedStudent scanned = reads.scan(barcodeBox->text(), dateBox->date());
//   const ReceiptOnScreen shown = reads.receipt(placement, date, counter);
//
// Each call is one round trip (one batch of statements), so a cashier far
// from the server waits for the link once per action. All calls throw DbError.
#include "data/connection.h"
#include "data/money.h"
#include "data/rowset.h"
#include "data/session.h"
#include "kit/studentlookup.h"

#include <QDate>
#include <QString>
#include <optional>


// A receipt as the payment window shows it.
struct ReceiptOnScreen {
    qint64 receipt = 0;     // the header's kode; 0 while no line was posted under this counter
    qint64 counter = 0;     // "Ke"
    QString nota;
    bool settled = false;   // isprint
    RowSet lines;           // qrvpembayaran: tgl, nota, ket1, debet, kode, melalui
    Money total;
    // The header's row version and each line's key and row version, read
    // with the header: any write of the receipt since changes it. Empty
    // while there is no header.
    QString version;
};

struct ScannedStudent {
    std::optional<StudentRow> student;   // nothing when no active placement has the barcode
    Money balance;                       // savings balance; 0 without savings
    ReceiptOnScreen receipt;             // the next free counter of the student that day
};

// The two reads of a receipt in a batch of the caller's, header then
// lines, and the receipt made of their rows once the batch has run.
struct ReceiptReads {
    Batch::Handle header;
    Batch::Handle lines;
    ReceiptOnScreen shown() const;
};

class CashierReads {
public:
    CashierReads(Connection &db, const Session &session);

    // The active placement of the school and year with this barcode (as
    // typed), its savings balance and the next receipt number on that day.
    ScannedStudent scan(const QString &barcode, const QDate &date);

    // The receipt of the placement on that day with counter "Ke"; when no
    // header has that counter, the next free counter's (empty) receipt.
    ReceiptOnScreen receipt(qint64 placement, const QDate &date, qint64 counter);

    // A stored receipt by its key (after a post, a settle or a cancel).
    ReceiptOnScreen receipt(qint64 receipt);
    // The same with its student's savings balance (after a settle).
    ReceiptOnScreen receipt(qint64 receipt, Money *balance);

    // The reads of the receipt whose header the SQL expression keySql
    // names (over the parameters given), added to the caller's batch.
    static ReceiptReads addReceipt(Batch &batch, const QString &keySql, const QVariantList &params);
    // The savings balance of the student of the receipt whose header's key
    // is $1 (of the school $2), added to the caller's batch.
    static Batch::Handle addBalance(Batch &batch, const QVariantList &key);
    // The header of the placement on that day with counter "Ke", as a key
    // expression over $1 school, $2 placement, $3 day, $4 counter.
    static QString receiptKeySql();
    // The same over $1 the header's key, $2 the school.
    static QString receiptByKeySql();
    // The next free counter "Ke" of a placement on a day; $1 is the school.
    static QString nextCounterSql(const QString &placementSql, const QString &dateSql);

private:

    Connection &m_db;
    Session m_session;
    qint64 m_school;
    qint64 m_year;
};
