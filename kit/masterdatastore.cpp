/*
 * Turns a map of column values into one parameterised statement on the table given at construction
 * and runs it inside a Transaction. Table and column names enter the SQL text through
 * quotedIdentifier(), while values travel only as $n parameters, numbered by the length of the
 * parameter list as it grows. Insert and update hand the transaction a witness row before the
 * commit; remove commits without one.
 */
#include "kit/masterdatastore.h"

#include "data/connection.h"

#include <QStringList>

MasterDataStore::MasterDataStore(Connection &db, const QString &table, qint64 school)
    : m_db(db), m_table(table), m_school(school)
{
}

// Appends the school to params and returns the condition that uses it, so nextParam must be the
// list's size plus one at the call. For shared rows the condition is empty and params stays as it
// was.
QString MasterDataStore::scope(int nextParam, QVariantList &params) const
{
    if (m_school <= 0)
        return QString();
    params << m_school;
    return QStringLiteral(" and kodesekolah = $%1").arg(nextParam);
}

qint64 MasterDataStore::insert(const QVariantMap &values)
{
    QVariantMap row = values;
    row.remove(QStringLiteral("kode"));   // the server fills keys
    if (m_school > 0)
        row.insert(QStringLiteral("kodesekolah"), m_school);
    QStringList names, marks;
    QVariantList params;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        names << quotedIdentifier(it.key());
        params << it.value();
        marks << QStringLiteral("$%1").arg(params.size());
    }
    const QString sql = names.isEmpty()
        ? QStringLiteral("insert into %1 default values returning kode").arg(quotedIdentifier(m_table))
        : QStringLiteral("insert into %1 (%2) values (%3) returning kode")
              .arg(quotedIdentifier(m_table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    Transaction t(m_db);
    const qint64 kode = m_db.query(sql, params).scalar().toLongLong();
    // The key exists only once the insert has returned it, and the witness must carry it.
    row.insert(QStringLiteral("kode"), kode);
    t.witness(SaveWitness::rowWith(m_table, row));
    t.commit();
    return kode;
}

bool MasterDataStore::update(qint64 kode, const QVariantMap &values)
{
    QStringList sets;
    QVariantList params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key() == QLatin1String("kode") || it.key() == QLatin1String("kodesekolah"))
            continue;   // a row never moves to another key or school
        params << it.value();
        sets << QStringLiteral("%1 = $%2").arg(quotedIdentifier(it.key())).arg(params.size());
    }
    // With no column left to set there is no valid UPDATE; this counts as success without looking
    // for the row.
    if (sets.isEmpty())
        return true;
    params << kode;
    QString sql = QStringLiteral("update %1 set %2 where kode = $%3")
                      .arg(quotedIdentifier(m_table), sets.join(QLatin1Char(',')))
                      .arg(params.size());
    // With two columns set they are $1 and $2, kode is $3 and the school becomes $4.
    sql += scope(params.size() + 1, params);
    Transaction t(m_db);
    const qint64 n = m_db.exec(sql, params);
    QVariantMap row = values;
    row.remove(QStringLiteral("kodesekolah"));
    row.insert(QStringLiteral("kode"), kode);
    t.witness(SaveWitness::rowWith(m_table, row));
    t.commit();
    return n == 1;
}

bool MasterDataStore::remove(qint64 kode)
{
    QVariantList params{kode};
    const QString sql = QStringLiteral("delete from %1 where kode = $1").arg(quotedIdentifier(m_table))
                        + scope(2, params);
    Transaction t(m_db);
    const qint64 n = m_db.exec(sql, params);
    t.commit();
    return n == 1;
}
