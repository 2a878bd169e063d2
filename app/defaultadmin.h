#pragma once
// The default administrator: a school without users gets one account
// "admin" with the settings' password, once, even when several machines
// start at the same moment.
#include <QString>

class Connection;

// Creates the account when the school has no user; true when it did.
// Throws DbError.
bool ensureDefaultAdministrator(Connection &db, qint64 school, const QString &passwordHash);
