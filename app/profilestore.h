#pragma once
// Writes of the school profile: the school's own row, in one transaction.
#include "data/rowset.h"

#include <QByteArray>
#include <QString>

class Connection;

struct SchoolProfile {
    QString nis, sekolah, alamat, kota, telp, email, nip, kepsekolah, bendahara;
    QByteArray logo;   // PNG; empty: no logo
};

class ProfileStore {
public:
    explicit ProfileStore(Connection &db) : m_db(db) {}

    // The columns of the school row the profile shows.
    static QString rowStatement();

    struct Saved {
        RowSet row;          // the school row as stored now
        RowSet letterhead;   // the school's letterhead row (qrsekolah)
    };
    // Stores the profile of this school and reads it back. Throws DbError.
    Saved save(qint64 school, const SchoolProfile &profile);

private:
    Connection &m_db;
};
