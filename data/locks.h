#pragma once
// Transaction-scoped advisory locks that serialise the writers of one
// placement, one student or one numbering series, so two clerks never read
// the same counter or balance. Rules:
//   - take a lock inside the writing Transaction, by its own statement,
//     before the reads it protects: under read committed a statement sees
//     the data as of its own start, so a read in the locking statement
//     could see rows from before the other writer committed;
//   - order, everywhere: placement, then student, then series (the school's
//     accounts lock stands alone). Taking them out of order throws, so a
//     deadlock cannot be written by accident;
//   - the server releases them at COMMIT or ROLLBACK.
//
//   Transaction t(db);
//   Locks locks(db);
//   locks.placement(kodeperiode);
//   locks.series(QStringLiteral("6%1%2").arg(school).arg(year), date);
//   ... read the highest counter, insert, t.commit();
//
// Each lock is also to be had as a statement of a batch (one round trip for
// locks and reads; Transaction::batch), with the same keys and order rule.
// A key the server only knows yet (a receipt's placement) comes from a key
// query returning it; no row, no lock, and the statement returns no row.
//
//   Locks locks(db);
//   Batch batch;
//   const Batch::Handle locked =
//       batch.add(locks.placementOf("select kodeperiode from tmtransaksi where kode = $2", {receipt}));
//   const Batch::Handle read = batch.add({"select ... the reads the lock protects", {...}});
//   t.batch(batch);
#include "data/connection.h"

#include <QDate>
#include <QString>
#include <stdexcept>

class Connection;

enum class LockSpace { Accounts = 0, Placement = 1, Student = 2, Series = 3 };

class LockOrderError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class Locks {
public:
    explicit Locks(Connection &connection) : m_db(connection) {}

    void accounts(qint64 school);
    void placement(qint64 kodeperiode);
    void student(qint64 kodesiswa);
    // A numbering series on one day, e.g. the school's cash entries.
    void series(const QString &series, const QDate &date);
    // The money of one payment type a cashier collected and deposits to the
    // treasurer: taken by the deposit and by cancelling a settled receipt,
    // so neither decides on figures the other is changing. In the series
    // rank; take several in ascending type order.
    void deposit(qint64 user, qint64 type);

    // As statements; a key query's own parameters are $2, $3, ...
    Statement placementStatement(qint64 kodeperiode);
    Statement placementOf(const QString &keyQuery, const QVariantList &params);
    Statement studentStatement(qint64 kodesiswa);
    Statement studentOf(const QString &keyQuery, const QVariantList &params);
    Statement seriesStatement(const QString &series, const QDate &date);
    // One series lock per row of (series text, day or null) the query
    // returns, the same lock series() takes; the statement returns the
    // query's rows, further columns included, so that a key only the server
    // knew (the number it found free) comes back with its lock.
    Statement seriesOf(const QString &seriesDayQuery, const QVariantList &params);
    // One lock per row of (kodeuser, kodejenispembayaran) the query returns,
    // taken in its order: order it by type.
    Statement depositsOf(const QString &userTypeQuery, const QVariantList &params);

private:
    void take(LockSpace space, const QString &keySql, const QVariant &key);
    int rankFor(LockSpace space);
    Statement keyed(LockSpace space, const QString &keySql, const QVariant &key);
    Statement queried(LockSpace space, const QString &keySql, const QString &columns,
                      const QString &keyQuery, const QVariantList &params);

    Connection &m_db;
    int m_highest = -1;
};
