#pragma once
// The writes of "Setting Pembayaran": the fee of one item of one payment type
// for a class level and major in the session's academic year. A new setting
// gets the school and the year; a change or delete touches only a payment
// setting (not a bookkeeping one) of the school and year, by key. One
// transaction per action.
//
// Level, type and item must be chosen and the amount may not be negative;
// refusal() says so in the user's words, and save() writes nothing then.
// Two clerks saving the same level, major, type and item at once both pass
// any check made before; the server's unique index refuses the second
// (DbError 23505, "Setting pembayaran sudah ada").
//
//   PaymentSetupStore store(context.connection(), session.school, session.year);
//   const SavedSetting saved = store.save(0, setting);   // throws DbError
#include "data/money.h"

#include <QString>
#include <QVariant>

class Connection;

struct FeeSetting {
    QVariant level;   // kodekelas
    QVariant major;   // kodejurusan; null when none is chosen
    QVariant type;    // kodejenispembayaran
    QVariant item;    // kodeuraianpembayaran
    Money amount;     // besar
};

struct SavedSetting {
    qint64 kode = 0;    // the setting written; 0 when nothing was
    QString refused;    // why nothing was written; empty when written or not found
};

class PaymentSetupStore {
public:
    PaymentSetupStore(Connection &db, qint64 school, qint64 year);

    // Why the setting cannot be stored; empty when it can.
    static QString refusal(const FeeSetting &setting);

    // kode 0 adds the setting; another changes that setting of the school and
    // year (kode 0 in the result when it is not there). Throws DbError.
    SavedSetting save(qint64 kode, const FeeSetting &setting);
    // False when the setting is not the school's and year's. Throws DbError.
    bool remove(qint64 kode);

private:
    Connection &m_db;
    qint64 m_school;
    qint64 m_year;
};
