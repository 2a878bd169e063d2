#pragma once
// The writes of the user-accounts window: the operator accounts of one
// school and their menu rights, one transaction per user action. A change
// touches only an account of the school (kode and kodesekolah in the WHERE),
// and rights only those of such an account. User names are unique per
// school, letter case and surrounding blanks ignored: the server refuses a
// second one (DbError, "Nama user sudah dipakai" through userError()).
//
//   AccountStore store(context.connection(), session.school);
//   const qint64 kode = store.save({0, "rina", "Rina Kasir", "kasir123"});
//   store.generateRights(kode, rows);
//   store.setRight(kode, row, true);
#include <QList>
#include <QString>

class Connection;

struct Account {
    qint64 kode = 0;      // 0: a new account
    QString usr;          // stored as typed
    QString nama;
    QString password;     // as typed; blank keeps the stored one (a new account gets none)
};

// One generated menu-rights row: a group of the menu or one of its items.
struct MenuRight {
    QString name;         // name_menu
    QString caption;      // caption_menu
    int level = 0;        // lvl: 0 a group, 1 an item
};

class AccountStore {
public:
    AccountStore(Connection &db, qint64 school);

    // Inserts or changes the account; gives its kode, or 0 when it is not
    // the school's (or gone). Throws DbError.
    qint64 save(const Account &account);
    // False when the account is not the school's (or gone). Its rights stay.
    // Throws DbError.
    bool remove(qint64 kode);

    // Writes the rows, in order, for an account of the school that has no
    // rights yet; gives how many were written (0 when it had some). Throws
    // DbError, and then writes none.
    int generateRights(qint64 user, const QList<MenuRight> &rows);
    // Sets the right `row` of the user to visible and what follows from it:
    // a group passes its value to its items (the rows up to the next group);
    // an item makes its group visible while any item of the group is. A row
    // of another level changes nothing. False when the row is not the user's
    // or the user not the school's. Throws DbError.
    bool setRight(qint64 user, qint64 row, bool visible);

private:
    Connection &m_db;
    qint64 m_school;
};
