#pragma once
// What the import and promotion stores share: the connection, the school and
// year they write for, and a count of the statements they send, which must
// not grow with the number of rows they write.
#include "data/rowset.h"

#include <QString>
#include <QVariantList>

class Connection;

class SchoolYearStore {
public:
    // Statements sent by this store so far.
    int statements() const { return m_statements; }

protected:
    SchoolYearStore(Connection &db, qint64 school, qint64 year)
        : m_db(db), m_school(school), m_year(year) {}
    // Sends one statement and counts it. Throws DbError.
    RowSet run(const QString &sql, const QVariantList &params);
    // Sends one write in a transaction of its own (BEGIN goes with it,
    // COMMIT after), so that a COMMIT whose answer is lost is looked up and
    // told; gives the rows it touched and counts it. Throws DbError.
    qint64 write(const QString &sql, const QVariantList &params);

    Connection &m_db;
    qint64 m_school;
    qint64 m_year;

private:
    int m_statements = 0;
};
