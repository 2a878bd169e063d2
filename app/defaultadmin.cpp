#include "app/defaultadmin.h"

#include "data/connection.h"
#include "data/locks.h"

bool ensureDefaultAdministrator(Connection &db, qint64 school, const QString &passwordHash)
{
    // Read committed, and the lock by its own statement: the insert's check
    // then sees an account another machine committed while this one waited.
    Transaction t(db, Isolation::ReadCommitted);
    Locks(db).accounts(school);
    const qint64 made = db.exec(QStringLiteral(
        "insert into tuser (kodesekolah, usr, nama, pwd) select $1, 'admin', 'admin', $2 "
        "where not exists (select 1 from tuser where kodesekolah = $1)"),
        {school, passwordHash});
    t.commit();
    return made == 1;
}
