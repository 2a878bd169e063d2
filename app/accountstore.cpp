/*
 * Writes operator accounts and their menu rights for one school, each public call in a transaction
 * of its own. The school's ownership is checked in SQL: save and remove compare kodesekolah in the
 * WHERE, while generateRights and setRight first select through tuser and go on only when that
 * finds something. Rights are a flat list in kode order in which a group's items are the rows that
 * follow it. generateRights lays that order down and setRight depends on it.
 */
#include "app/accountstore.h"

#include "data/connection.h"
#include "data/password.h"

#include <QHash>
#include <QVariant>

namespace {

constexpr int kGroup = 0;
constexpr int kItem = 1;

} // namespace

AccountStore::AccountStore(Connection &db, qint64 school) : m_db(db), m_school(school) {}

qint64 AccountStore::save(const Account &account)
{
    // Hashing takes a while: not with the connection held.
    const QVariant pwd = account.password.trimmed().isEmpty()
        ? QVariant()
        : QVariant(Password::hash(account.password));
    Transaction t(m_db);
    qint64 kode = 0;
    if (account.kode == 0) {
        kode = m_db.query(QStringLiteral("insert into tuser (kodesekolah, usr, nama, pwd) "
                                         "values ($1, $2, $3, $4) returning kode"),
                          {m_school, account.usr, account.nama, pwd})
                   .scalar()
                   .toLongLong();
    } else {
        // A null pwd means the password was blank, so the statement leaves that column out and the
        // stored hash survives. The password is $5, at the end, so that $1 to $4 mean the same in
        // both statements.
        const qint64 n = pwd.isNull()
            ? m_db.exec(QStringLiteral("update tuser set usr = $1, nama = $2 "
                                       "where kode = $3 and kodesekolah = $4"),
                        {account.usr, account.nama, account.kode, m_school})
            : m_db.exec(QStringLiteral("update tuser set usr = $1, nama = $2, pwd = $5 "
                                       "where kode = $3 and kodesekolah = $4"),
                        {account.usr, account.nama, account.kode, m_school, pwd});
        kode = n == 1 ? account.kode : 0;
    }
    t.commit();
    return kode;
}

bool AccountStore::remove(qint64 kode)
{
    Transaction t(m_db);
    const qint64 n = m_db.exec(QStringLiteral("delete from tuser where kode = $1 and kodesekolah = $2"),
                               {kode, m_school});
    t.commit();
    return n == 1;
}

int AccountStore::generateRights(qint64 user, const QList<MenuRight> &rows)
{
    Transaction t(m_db);
    // The account's row is locked so two clerks cannot both generate.
    const RowSet owner = m_db.query(
        QStringLiteral("select kode from tuser where kode = $1 and kodesekolah = $2 for update"),
        {user, m_school});
    if (owner.isEmpty())
        return 0;
    const qint64 existing =
        m_db.query(QStringLiteral("select count(*) from tmenu where kodeusr = $1"), {user})
            .scalar()
            .toLongLong();
    // Rights are generated once only: an account that has some keeps them as they are. Nothing has
    // been written by this point, so leaving without a commit loses nothing.
    if (existing > 0)
        return 0;
    // Rows must go in with each group ahead of its items, as setRight later tells groups apart by
    // position. isvisible is not given, so the column's default decides it.
    for (const MenuRight &r : rows)
        m_db.exec(QStringLiteral("insert into tmenu (kodeusr, name_menu, caption_menu, lvl) "
                                 "values ($1, $2, $3, $4)"),
                  {user, r.name, r.caption, r.level});
    t.commit();
    return int(rows.size());
}

bool AccountStore::setRight(qint64 user, qint64 row, bool visible)
{
    Transaction t(m_db);
    const RowSet rights = m_db.query(
        QStringLiteral("select m.kode, m.lvl, m.isvisible from tmenu m "
                       "join tuser u on u.kode = m.kodeusr "
                       "where m.kodeusr = $1 and u.kodesekolah = $2 order by m.kode for update of m"),
        {user, m_school});
    // A null level becomes -1, which is neither group nor item, so such a row is left unchanged by
    // the last branch below.
    auto level = [&](int r) {
        const QVariant l = rights.value(r, QStringLiteral("lvl"));
        return l.isNull() ? -1 : int(l.toLongLong());
    };
    int at = -1;
    for (int r = 0; r < rights.rowCount() && at < 0; ++r)
        if (rights.value(r, QStringLiteral("kode")).toLongLong() == row)
            at = r;
    if (at < 0)
        return false;

    // The rows of a group: from the row after it up to the next group.
    QHash<int, bool> changed{{at, visible}};
    if (level(at) == kGroup) {
        for (int r = at + 1; r < rights.rowCount() && level(r) != kGroup; ++r)
            changed.insert(r, visible);
    } else if (level(at) == kItem) {
        // Walks back to the nearest group above the item. If none precedes it, group ends at -1
        // and only the item itself is changed.
        int group = at - 1;
        while (group >= 0 && level(group) != kGroup)
            --group;
        if (group >= 0) {
            // The clicked row counts with its new value, since rights still holds the old one.
            // With a group at 0 and items at 1 and 2, hiding item 2 while item 1 is hidden gives
            // false and hides the group; with item 1 visible the group stays visible.
            bool any = false;
            for (int r = group + 1; r < rights.rowCount() && level(r) != kGroup; ++r)
                if (level(r) == kItem)
                    any = any || (r == at ? visible
                                          : rights.value(r, QStringLiteral("isvisible")).toBool());
            changed.insert(group, any);
        }
    } else {
        return true;
    }
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        m_db.exec(QStringLiteral("update tmenu set isvisible = $1 where kode = $2 and kodeusr = $3"),
                  {it.value(), rights.value(it.key(), QStringLiteral("kode")), user});
    t.commit();
    return true;
}
