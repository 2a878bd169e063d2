/*
 * Sends the statements of the derived stores, counting each one before it goes out, so a failed
 * one counts too.
 */
#include "records/schoolyearstore.h"

#include "data/connection.h"

RowSet SchoolYearStore::run(const QString &sql, const QVariantList &params)
{
    ++m_statements;
    return m_db.query(sql, params);
}

qint64 SchoolYearStore::write(const QString &sql, const QVariantList &params)
{
    ++m_statements;
    return Transaction::alone(m_db, {sql, params}).affected;
}
