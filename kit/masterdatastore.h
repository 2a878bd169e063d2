#pragma once
// The generic writes of the master-data and setting windows: one row of one
// table, inserted, changed or deleted in its own transaction. Rows of a
// per-school table carry the school: a new row is stamped with it, and a
// change or delete touches only the school's own row (kode and kodesekolah
// in the WHERE), so a stale key can never reach another school's data.
#include <QString>
#include <QVariantMap>

class Connection;

class MasterDataStore {
public:
    // school 0 (or less): the table's rows are shared by every school.
    MasterDataStore(Connection &db, const QString &table, qint64 school);

    // Inserts the row and gives its new kode. Throws DbError.
    qint64 insert(const QVariantMap &values);
    // Changes the columns given; false when the row is not the school's (or
    // gone). Throws DbError.
    bool update(qint64 kode, const QVariantMap &values);
    // false when the row is not the school's (or gone). Throws DbError, for
    // example when the row is still in use.
    bool remove(qint64 kode);

private:
    QString scope(int nextParam, QVariantList &params) const;

    Connection &m_db;
    QString m_table;
    qint64 m_school;
};
