#pragma once
// Login checks and menu rights, apart from the dialog so start-up, the login
// and the rights editor agree on them.
#include <QString>

class Connection;
class RowSet;
class NavGroupBar;
struct ProgramSettings;

namespace LoginRights {

// The default administrator: user name exactly "admin" whose password still
// verifies against the setting.
bool isDefaultAdministrator(const QString &usr, const QString &pwd, const ProgramSettings &settings);

// The first candidate of the school (user name compared upper-cased, blanks
// around it ignored) whose password verifies; -1 when none. Server errors
// propagate as DbError.
qint64 findUser(Connection &db, qint64 idsekolah, const QString &typedUser,
                const QString &typedPassword, QString *usr = nullptr, QString *pwd = nullptr);

// Applies a user's tmenu rows (in kode order) to the bar: groups by component
// name, items by exact caption; null counts as hidden; later rows win.
void applyMenuRows(NavGroupBar *bar, const RowSet &rows);

} // namespace LoginRights
