/*
 * Adds, changes and removes the fee settings of one school and year in tspembayaran. A save first
 * runs the refusal check and opens a transaction just when that passes. Changes and deletes add
 * kScope to the key, so a key outside the school, the year or the payment settings matches no row
 * and is reported as not found.
 */
#include "payments/setup/paymentsetupstore.h"

#include "data/connection.h"

namespace {

// The rows of "Setting Pembayaran": the school's payment settings of the year.
const QString kScope = QStringLiteral("kodesekolah = $%1 and kodethnpelajaran = $%2 and ispembayaran");

} // namespace

PaymentSetupStore::PaymentSetupStore(Connection &db, qint64 school, qint64 year)
    : m_db(db), m_school(school), m_year(year)
{
}

// Checks in a fixed order and gives the first reason found. A missing major is let through, and so
// is an amount of 0.
QString PaymentSetupStore::refusal(const FeeSetting &setting)
{
    if (setting.level.isNull())
        return QStringLiteral("Pilih Kelas");
    if (setting.type.isNull())
        return QStringLiteral("Pilih Jenis Pembayaran");
    if (setting.item.isNull())
        return QStringLiteral("Pilih Uraian Pembayaran");
    if (setting.amount < Money())
        return QStringLiteral("Besar tidak boleh kurang dari nol");
    return QString();
}

SavedSetting PaymentSetupStore::save(qint64 kode, const FeeSetting &setting)
{
    SavedSetting saved;
    saved.refused = refusal(setting);
    if (!saved.refused.isEmpty())
        return saved;
    // The order is the numbering of both statements: $1 to $5 are the setting, $6 the school and
    // $7 the year. Moving an entry means renumbering the insert, the update and the kScope
    // arguments.
    QVariantList params{setting.level, setting.major, setting.type, setting.item,
                        setting.amount.toVariant(), m_school, m_year};
    Transaction t(m_db);
    // The insert does not name ispembayaran, so the database supplies the value that kScope later
    // tests.
    if (kode == 0) {
        saved.kode = m_db.query(QStringLiteral("insert into tspembayaran (kodekelas, kodejurusan, "
                                               "kodejenispembayaran, kodeuraianpembayaran, besar, "
                                               "kodesekolah, kodethnpelajaran) "
                                               "values ($1, $2, $3, $4, $5, $6, $7) returning kode"),
                                params)
                         .scalar()
                         .toLongLong();
    } else {
        // Appended last to become $8, so the first seven numbers stay shared with the insert.
        params << kode;
        const qint64 n = m_db.exec(QStringLiteral("update tspembayaran set kodekelas = $1, "
                                                  "kodejurusan = $2, kodejenispembayaran = $3, "
                                                  "kodeuraianpembayaran = $4, besar = $5 "
                                                  "where kode = $8 and ")
                                       + kScope.arg(6).arg(7),
                                   params);
        // No row changed gives kode 0 with an empty refused, which is how a caller tells "not
        // found" from a refusal.
        saved.kode = n == 1 ? kode : 0;
    }
    t.commit();
    return saved;
}

bool PaymentSetupStore::remove(qint64 kode)
{
    Transaction t(m_db);
    // Here the key is $1, so the scope's placeholders are filled as $2 and $3.
    const qint64 n = m_db.exec(QStringLiteral("delete from tspembayaran where kode = $1 and ")
                                   + kScope.arg(2).arg(3),
                               {kode, m_school, m_year});
    t.commit();
    return n == 1;
}
