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
    Transaction t(m_db, Isolation::ReadCommitted, Transaction::Begin::WithFirstBatch);
    Batch one;
    const Batch::Handle written = one.add({sql, params});
    t.batch(one);
    t.commit(Batch());
    return written.rows().affected;
}
