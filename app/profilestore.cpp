/*
 * Updates one school's profile row and reads back that row and its letterhead in the same
 * transaction, so the caller can refresh its display from stored values.
 */
#include "app/profilestore.h"

#include "data/connection.h"

QString ProfileStore::rowStatement()
{
    return QStringLiteral(
        "select kode, kodeyayasan, nis, sekolah, alamat, telp, email, website, nip, kepsekolah, "
        "kota, issidikjari, bendahara, logo from tmsekolah where kode = $1");
}

ProfileStore::Saved ProfileStore::save(qint64 school, const SchoolProfile &p)
{
    Saved saved;
    Transaction t(m_db);
    // The row statement also reads kodeyayasan, website and issidikjari, which are not written
    // here. An empty logo is stored as null.
    m_db.exec(QStringLiteral("update tmsekolah set nis = $1, sekolah = $2, alamat = $3, kota = $4, "
                             "telp = $5, email = $6, nip = $7, kepsekolah = $8, bendahara = $9, "
                             "logo = $10 where kode = $11"),
              {p.nis, p.sekolah, p.alamat, p.kota, p.telp, p.email, p.nip, p.kepsekolah,
               p.bendahara, p.logo.isEmpty() ? QVariant() : QVariant(p.logo), school});
    saved.row = m_db.query(rowStatement(), {school});
    saved.letterhead = m_db.query(QStringLiteral("select * from qrsekolah where kode = $1"), {school});
    t.commit();
    return saved;
}
