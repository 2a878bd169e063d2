/*
 * Checks a typed login against the school's users and shows or hides menu entries by stored
 * rights. findUser can hand back the stored hash, which is the form isDefaultAdministrator expects
 * for pwd.
 */
#include "app/loginrights.h"

#include "app/navgroupbar.h"
#include "data/connection.h"
#include "data/password.h"
#include "data/settings.h"

#include <QPushButton>

namespace LoginRights {

bool isDefaultAdministrator(const QString &usr, const QString &pwd, const ProgramSettings &settings)
{
    // Here pwd is the stored hash and the setting is the plain password, the same argument order
    // as in findUser. The name is compared case-sensitively, so "Admin" does not pass.
    return usr == QLatin1String("admin") && Password::verify(settings.adminPassword, pwd);
}

qint64 findUser(Connection &db, qint64 idsekolah, const QString &typedUser,
                const QString &typedPassword, QString *usr, QString *pwd)
{
    const RowSet candidates = db.query(
        QStringLiteral("select kode, usr, pwd from tuser "
                       "where kodesekolah = $1 and upper(usr) = upper($2) order by kode"),
        {idsekolah, typedUser.trimmed()});
    for (int r = 0; r < candidates.rowCount(); ++r) {
        const QString stored = candidates.value(r, QStringLiteral("pwd")).toString();
        // A name match alone is not enough: the search goes on to the next candidate when the
        // password fails. usr and pwd are written only on success.
        if (Password::verify(typedPassword, stored)) {
            if (usr)
                *usr = candidates.value(r, QStringLiteral("usr")).toString();
            if (pwd)
                *pwd = stored;
            return candidates.value(r, QStringLiteral("kode")).toLongLong();
        }
    }
    return -1;
}

void applyMenuRows(NavGroupBar *bar, const RowSet &rows)
{
    const int nameCol = rows.indexOf(QStringLiteral("name_menu"));
    const int visibleCol = rows.indexOf(QStringLiteral("isvisible"));
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString name = rows.value(r, nameCol).toString();
        const bool visible = rows.value(r, visibleCol).toBool();   // null is false
        for (NavGroup *group : bar->groups()) {
            // Groups match loosely, so "rzgroup3 " finds RzGroup3, while an item needs its exact
            // caption. Entries no row names keep their visibility.
            if (group->objectName().toUpper() == name.trimmed().toUpper())
                group->setVisible(visible);
            for (QPushButton *item : group->items())
                if (item->text() == name)
                    item->setVisible(visible);
        }
    }
}

} // namespace LoginRights
