/*
 * Builds and runs the statements that take PostgreSQL's transaction-scoped advisory locks. Each
 * lock has two int4 keys: the first names the space, the second is a number folded from an id or a
 * hash of a text. Every way to a lock passes rankFor(), which checks the order, whether the
 * statement is run at once by take() or returned for a batch. Both forms must compute identical
 * keys, or two writers of the same thing would not wait for each other.
 */
#include "data/locks.h"

#include "data/connection.h"

namespace {

// The first key of the two-key form names the space, so the spaces never
// share a lock with each other or with another program on the server.
constexpr int kSpaceBase = 0x7A510;

} // namespace

int Locks::rankFor(LockSpace space)
{
    const int rank = static_cast<int>(space);
    // An equal rank passes, so several series locks can follow one another, while Student after
    // Series (2 after 3) throws. Accounts is accepted only as the first lock, when m_highest is
    // still -1.
    if (rank < m_highest || (space == LockSpace::Accounts && m_highest >= 0))
        throw LockOrderError("locks out of order: placement, then student, then series");
    // The rank counts from the moment a statement is built, not when it runs, so statements must
    // be executed in the order they were built. It never goes down again: use a new Locks for each
    // transaction.
    m_highest = rank;
    return rank;
}

Statement Locks::keyed(LockSpace space, const QString &keySql, const QVariant &key)
{
    const int rank = rankFor(space);
    return {QStringLiteral("select pg_advisory_xact_lock($1::int4, %1)").arg(keySql), {kSpaceBase + rank, key}};
}

Statement Locks::queried(LockSpace space, const QString &keySql, const QString &columns,
                         const QString &keyQuery, const QVariantList &params)
{
    const int rank = rankFor(space);
    // The three-argument arg() fills all places in one pass, so a "%1" inside keyQuery is left
    // alone. The space key goes in front as $1, which is why the query's own parameters begin at
    // $2.
    return {QStringLiteral("select pg_advisory_xact_lock($1::int4, %1) from (%2) as k(%3)")
                .arg(keySql, keyQuery, columns),
            QVariantList{kSpaceBase + rank} + params};
}

void Locks::take(LockSpace space, const QString &keySql, const QVariant &key)
{
    const Statement s = keyed(space, keySql, key);
    m_db.query(s.sql, s.params);
}

namespace {

// A 64-bit key folded into the second 32-bit key; two keys that fold alike
// only wait for each other.
QString folded(const QString &value)
{
    // XORs the upper half into the lower one and masks to 31 bits, so the cast to int4 cannot
    // overflow. 42 stays 42; 4294967301 (2^32 + 5) has upper half 1 and gives 4, the same lock as
    // id 4.
    return QStringLiteral("(((%1::int8 # (%1::int8 >> 32)) & 2147483647)::int4)").arg(value);
}

QString hashed(const QString &value)
{
    return QStringLiteral("hashtext(%1::text)").arg(value);
}

QString seriesKey(const QString &series, const QDate &date)
{
    // A null date formats as an empty string, so series "K" without a day is "K|". seriesOf()
    // matches this with its coalesce to ''.
    return series + QLatin1Char('|') + date.toString(Qt::ISODate);
}

QString depositKey(qint64 user, qint64 type)
{
    // Shares the Series space with seriesKey(), and the prefix keeps the two kinds of text apart:
    // user 7 and type 3 give "setor|7|3".
    return QStringLiteral("setor|%1|%2").arg(user).arg(type);
}

} // namespace

void Locks::accounts(qint64 school)
{
    take(LockSpace::Accounts, folded(QStringLiteral("$2")), school);
}

void Locks::placement(qint64 kodeperiode)
{
    take(LockSpace::Placement, folded(QStringLiteral("$2")), kodeperiode);
}

void Locks::student(qint64 kodesiswa)
{
    take(LockSpace::Student, folded(QStringLiteral("$2")), kodesiswa);
}

void Locks::series(const QString &series, const QDate &date)
{
    take(LockSpace::Series, hashed(QStringLiteral("$2")), seriesKey(series, date));
}

void Locks::deposit(qint64 user, qint64 type)
{
    take(LockSpace::Series, hashed(QStringLiteral("$2")), depositKey(user, type));
}

Statement Locks::placementStatement(qint64 kodeperiode)
{
    return keyed(LockSpace::Placement, folded(QStringLiteral("$2")), kodeperiode);
}

Statement Locks::placementOf(const QString &keyQuery, const QVariantList &params)
{
    return queried(LockSpace::Placement, folded(QStringLiteral("k.key")), QStringLiteral("key"), keyQuery,
                   params);
}

Statement Locks::studentStatement(qint64 kodesiswa)
{
    return keyed(LockSpace::Student, folded(QStringLiteral("$2")), kodesiswa);
}

Statement Locks::seriesStatement(const QString &series, const QDate &date)
{
    return keyed(LockSpace::Series, hashed(QStringLiteral("$2")), seriesKey(series, date));
}

Statement Locks::seriesOf(const QString &seriesDayQuery, const QVariantList &params)
{
    const int rank = rankFor(LockSpace::Series);
    // The same text as seriesKey(), built by the server.
    const QString key =
        hashed(QStringLiteral("(k.series || '|' || coalesce(to_char(k.day, 'YYYY-MM-DD'), ''))"));
    // Written out instead of using queried() because the rows themselves are wanted. The alias
    // renames only the first two columns; further ones keep the names the query gave them.
    return {QStringLiteral("select k.*, pg_advisory_xact_lock($1::int4, %1) as locked "
                           "from (%2) as k(series, day)")
                .arg(key, seriesDayQuery),
            QVariantList{kSpaceBase + rank} + params};
}

Statement Locks::studentOf(const QString &keyQuery, const QVariantList &params)
{
    return queried(LockSpace::Student, folded(QStringLiteral("k.key")), QStringLiteral("key"), keyQuery,
                   params);
}

// The query must return user first and type second, since the alias names them by position;
// swapped, they would hash to another deposit's lock.
Statement Locks::depositsOf(const QString &userTypeQuery, const QVariantList &params)
{
    // The same text as depositKey(), built by the server.
    return queried(LockSpace::Series, hashed(QStringLiteral("('setor|' || k.usr::text || '|' || k.type::text)")),
                   QStringLiteral("usr, type"), userTypeQuery, params);
}
