#include "data/locks.h"

#include "data/connection.h"

namespace {

// The first key of the two-key form names the space, so the spaces never
// share a lock with each other or with another program on the server.
constexpr int kSpaceBase = 0x7A510;

} // namespace

void Locks::take(LockSpace space, const QString &keySql, const QVariant &key)
{
    const int rank = static_cast<int>(space);
    if (rank < m_highest || (space == LockSpace::Accounts && m_highest >= 0))
        throw LockOrderError("locks out of order: placement, then student, then series");
    m_highest = rank;
    m_db.query(QStringLiteral("select pg_advisory_xact_lock($1::int4, %1)").arg(keySql),
               {kSpaceBase + rank, key});
}

// A 64-bit key folded into the second 32-bit key; two keys that fold alike
// only wait for each other.
static const QString kFoldedKey =
    QStringLiteral("((($2::int8 # ($2::int8 >> 32)) & 2147483647)::int4)");

void Locks::accounts(qint64 school)
{
    take(LockSpace::Accounts, kFoldedKey, school);
}

void Locks::placement(qint64 kodeperiode)
{
    take(LockSpace::Placement, kFoldedKey, kodeperiode);
}

void Locks::student(qint64 kodesiswa)
{
    take(LockSpace::Student, kFoldedKey, kodesiswa);
}

void Locks::series(const QString &series, const QDate &date)
{
    take(LockSpace::Series, QStringLiteral("hashtext($2::text)"),
         series + QLatin1Char('|') + date.toString(Qt::ISODate));
}

void Locks::deposit(qint64 user, qint64 type)
{
    take(LockSpace::Series, QStringLiteral("hashtext($2::text)"),
         QStringLiteral("setor|%1|%2").arg(user).arg(type));
}
