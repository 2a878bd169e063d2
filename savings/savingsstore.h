#pragma once
// The writes of students' savings: one deposit ("Debet") or withdrawal
// ("Kredit") per call, in one transaction.
//
// A movement's number is "1" (deposit) or "2" (withdrawal), the student's
// code, the date "ddmmyy" and the counter of the student's movements of that
// kind on that day. The number a dialog shows is only a proposal read
// without a lock; save() takes the student's lock, counts again and, when
// another clerk took that counter meanwhile, stores the next free one (a
// unique index on student, kind, day and counter backs this).
//
// The same student lock guards settling a receipt from savings, and the
// balance a withdrawal is checked against is read after it, inside the
// transaction: a withdrawal and a payment from savings never spend the same
// money twice.
//
//   SavingsStore store(context.connection(), context.session);
//   const SavingsNumber proposal = store.proposal(student, date, SavingsKind::Deposit);
//   const SavedMovement saved = store.save(movement);   // throws DbError
//   if (!saved.refused.isEmpty()) show it; else list saved.nota
#include "data/money.h"

#include <QDate>
#include <QString>

class Connection;
struct Session;

enum class SavingsKind { Deposit, Withdrawal };

struct SavingsNumber {
    qint64 counter = 0;   // ke
    QString nota;

    static QString format(SavingsKind kind, qint64 student, const QDate &date, qint64 counter);
};

struct SavingsMovement {
    SavingsKind kind = SavingsKind::Deposit;
    qint64 student = 0;   // kodesiswa
    QDate date;
    Money amount;
    QString note;         // ket of a withdrawal; a deposit always reads "Debet"
};

struct SavedMovement {
    qint64 kode = 0;      // 0 when refused
    QString nota;
    qint64 counter = 0;
    Money balance;        // the student's balance after the movement
    QString refused;      // why nothing was written, in the user's words
};

class SavingsStore {
public:
    SavingsStore(Connection &db, const Session &session);
    SavingsStore(Connection &db, qint64 school, qint64 user);

    // The next number of the student's movements of that kind on that day
    // that no movement has yet. Throws DbError.
    SavingsNumber proposal(qint64 student, const QDate &date, SavingsKind kind);

    // The student's balance as the balance view gives it (0 without savings).
    Money balance(qint64 student);

    // Throws DbError; refusals come back in `refused`, with nothing written.
    SavedMovement save(const SavingsMovement &movement);

    // The movement a save() wrote whose COMMIT answer was lost, once the
    // server told it stored: the student's movement of that kind, day,
    // amount and clerk at the number proposed or, when that was taken
    // meanwhile, the first one after it; kode 0 when there is none.
    // Throws DbError.
    SavedMovement stored(const SavingsMovement &movement, const SavingsNumber &proposed);

private:
    Connection &m_db;
    qint64 m_school;
    qint64 m_user;
};
