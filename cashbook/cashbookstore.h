#pragma once
// The writes of the cash books: the school's cash in and cash out
// (tpembukuan), the treasurer's own entries and the cashiers' deposits to the
// treasurer (tbukubendahara). One transaction per action.
//
// Reference numbers are counted per day over a whole book, every school and
// year together: the school's cash entries in one series, the treasurer's
// entries and the deposits in another. The number a dialog shows is only a
// proposal read without a lock; the save takes the series' lock for that
// day, counts again and, when an entry moved from another day already holds
// the number, takes the next free one. Unique indexes on the numbers refuse
// whatever slips past.
//
// A change or delete touches only the school's own row of the kind the
// list shows, never a payment row of the school's book nor a deposit row of
// the treasurer's; a changed entry keeps its number.
//
// A deposit re-reads what the cashier may still hand over, under the lock
// that cancelling a settled receipt takes for the same cashier and type, so
// neither decides on figures the other is changing.
//
//   CashBookStore store(context.connection(), context.session);
//   const SavedCash saved = store.add(CashKind::SchoolIn, entry);   // throws DbError
//   if (!saved.refused.isEmpty()) show it; else saved.number.nota
#include "data/money.h"

#include <QDate>
#include <QString>
#include <QVariant>

class Connection;
struct Session;

enum class CashKind { SchoolIn, SchoolOut, TreasurerIn, TreasurerOut };

inline bool isSchoolBook(CashKind kind)
{
    return kind == CashKind::SchoolIn || kind == CashKind::SchoolOut;
}

inline bool isCashIn(CashKind kind)
{
    return kind == CashKind::SchoolIn || kind == CashKind::TreasurerIn;
}

struct CashNumber {
    qint64 counter = 0;  // ke
    QString nota;

    // prefix, then the parts as plain numbers, the date "ddmmyy" and the
    // counter with at least four digits, without separators.
    static QString format(const QString &prefix, const QList<qint64> &parts, const QDate &date,
                          qint64 counter);
};

struct CashEntry {
    QDate date;
    QString description;
    Money amount;
    QVariant type;  // kodejenispembayaran; school book only
    QVariant item;  // kodeuraianpembayaran; school book only
};

struct StoredCash {
    bool found = false;
    CashEntry entry;
    QString nota;
};

struct SavedCash {
    qint64 kode = 0;    // the row written; 0 when nothing was
    CashNumber number;  // as stored
    QString refused;    // why nothing was written, in the user's words
};

struct Deposit {
    QDate date;
    QVariant source;  // kodedari: a payment type of the school
    QVariant target;  // kodeke: a bookkeeping type of the school
    QString description;
    Money amount;
};

struct SavedDeposit {
    qint64 kode = 0;
    CashNumber number;
    Money available;  // what is left to deposit of the source type
    QString refused;
};

class CashBookStore {
public:
    CashBookStore(Connection &db, const Session &session);
    CashBookStore(Connection &db, qint64 school, qint64 year, qint64 user);

    // The number the next entry of that day would get. Throws DbError.
    CashNumber proposal(CashKind kind, const QDate &date);
    CashNumber depositProposal(const QDate &date);

    // Why an entry cannot be stored; empty when it can.
    static QString refusal(CashKind kind, const CashEntry &entry);

    // The school's own entry of this kind (not a payment or deposit row).
    StoredCash entry(CashKind kind, qint64 kode);
    SavedCash add(CashKind kind, const CashEntry &entry);
    // Date, description, amount (and on the school book type and item);
    // kode 0 in the result when there is no such entry.
    SavedCash change(CashKind kind, qint64 kode, const CashEntry &entry);
    bool remove(CashKind kind, qint64 kode);

    // What the user collected of the payment type in the year and has not
    // yet handed over. Throws DbError.
    Money available(const QVariant &source);
    SavedDeposit deposit(const Deposit &deposit);

private:
    CashNumber nextNumber(CashKind kind, const QDate &date, const QString &prefix, const QList<qint64> &parts);
    Money availableNow(const QVariant &source);

    Connection &m_db;
    qint64 m_school;
    qint64 m_year;
    qint64 m_user;
};
