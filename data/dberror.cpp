/*
 * Turns a failed statement into the sentence the user reads. userError() walks from the most
 * specific condition to the most general: first the states of an interrupted or refused save, then
 * other connection losses, then constraint, input, concurrency and login errors, and last a
 * general sentence. The save sentences are functions of their own because they serve two purposes:
 * they are shown, and tellsSaveOutcome() recognises an outcome by comparing against them.
 * aboutSave() puts the name of the save in front of such a sentence.
 */
#include "data/dberror.h"

#include "data/connection.h"

#include <QHash>
#include <QRegularExpression>

QString tableWord(const QString &table)
{
    // Keys are compared exactly, in lower case, as PostgreSQL reports unquoted table names. The
    // hash is built once, on the first call.
    static const QHash<QString, QString> words = {
        {QStringLiteral("tbukubendahara"), QStringLiteral("buku kas bendahara")},
        {QStringLiteral("tdtransaksi"), QStringLiteral("rincian transaksi pembayaran")},
        {QStringLiteral("tmbulan"), QStringLiteral("data bulan")},
        {QStringLiteral("tmelalui"), QStringLiteral("cara pembayaran")},
        {QStringLiteral("tmenu"), QStringLiteral("hak akses menu")},
        {QStringLiteral("tmjeniskel"), QStringLiteral("jenis kelamin")},
        {QStringLiteral("tmjenispembayaran"), QStringLiteral("jenis pembayaran")},
        {QStringLiteral("tmjurusan"), QStringLiteral("master jurusan")},
        {QStringLiteral("tmkelas"), QStringLiteral("master kelas")},
        {QStringLiteral("tmruang"), QStringLiteral("master ruang")},
        {QStringLiteral("tmsekolah"), QStringLiteral("data sekolah")},
        {QStringLiteral("tmthnpelajaran"), QStringLiteral("tahun pelajaran")},
        {QStringLiteral("tmtransaksi"), QStringLiteral("transaksi pembayaran")},
        {QStringLiteral("tmuraianpembayaran"), QStringLiteral("uraian pembayaran")},
        {QStringLiteral("tmyayasan"), QStringLiteral("data yayasan")},
        {QStringLiteral("tpembukuan"), QStringLiteral("buku kas sekolah")},
        {QStringLiteral("tperiode"), QStringLiteral("data siswa per tahun pelajaran")},
        {QStringLiteral("tpotongan"), QStringLiteral("potongan siswa")},
        {QStringLiteral("tsiswa"), QStringLiteral("data siswa")},
        {QStringLiteral("tskelas"), QStringLiteral("setting kelas")},
        {QStringLiteral("tspembayaran"), QStringLiteral("setting pembayaran")},
        {QStringLiteral("tsthnpelajaran"), QStringLiteral("setting tahun pelajaran")},
        {QStringLiteral("ttabungan"), QStringLiteral("tabungan siswa")},
        {QStringLiteral("tuser"), QStringLiteral("data user")},
    };
    // A table missing from the list appears under its raw name, so the sentence built around it is
    // still complete.
    return words.value(table, table);
}

namespace {

// Duplicates the unique indexes refuse, by index name.
QString duplicateText(const QString &constraint)
{
    // The keys must equal the index names in the database. After an index is renamed or added
    // without an entry here, its duplicates get the general "Data sudah ada", which does not tell
    // the user which field to change.
    static const QHash<QString, QString> texts = {
        {QStringLiteral("tuser_usr_key"), QStringLiteral("Nama user sudah dipakai")},
        {QStringLiteral("tmthnpelajaran_thnpelajaran_key"), QStringLiteral("Thn Pelajaran sudah ada")},
        {QStringLiteral("tmkelas_kelas_key"), QStringLiteral("Kelas sudah ada")},
        {QStringLiteral("tmjurusan_jurusan_key"), QStringLiteral("Jurusan sudah ada")},
        {QStringLiteral("tmruang_ruang_key"), QStringLiteral("Ruang sudah ada")},
        {QStringLiteral("tskelas_kelas_key"), QStringLiteral("Setting kelas sudah ada")},
        {QStringLiteral("tsiswa_noinduk_key"), QStringLiteral("No. Induk sudah dipakai siswa lain")},
        {QStringLiteral("tsiswa_barcode_key"), QStringLiteral("Barcode sudah dipakai siswa lain")},
        {QStringLiteral("tmjenispembayaran_jenispembayaran_key"),
         QStringLiteral("Jenis Pembayaran sudah ada")},
        {QStringLiteral("tmuraianpembayaran_uraianpembayaran_key"),
         QStringLiteral("Uraian Pembayaran sudah ada")},
        {QStringLiteral("tspembayaran_setting_key"), QStringLiteral("Setting pembayaran sudah ada")},
        {QStringLiteral("tmtransaksi_ke_key"),
         QStringLiteral("No. Nota sudah dipakai transaksi lain, silakan ulangi")},
        {QStringLiteral("tpembukuan_nota_key"),
         QStringLiteral("No. Referensi sudah dipakai kas lain, silakan ulangi")},
        {QStringLiteral("tbukubendahara_nota_key"),
         QStringLiteral("No. Referensi sudah dipakai kas bendahara lain, silakan ulangi")},
        {QStringLiteral("ttabungan_ke_key"),
         QStringLiteral("No. Referensi tabungan sudah dipakai, silakan ulangi")},
    };
    return texts.value(constraint, QStringLiteral("Data sudah ada"));
}

} // namespace

QString outcomeUnknownText()
{
    return QStringLiteral("Koneksi ke server terputus saat menyimpan; belum diketahui apakah "
                          "data tersimpan. Program memeriksanya begitu server menjawab.");
}

QString storedText()
{
    return QStringLiteral("Koneksi ke server sempat terputus saat menyimpan; data tersimpan.");
}

QString notStoredText()
{
    return QStringLiteral("Koneksi ke server terputus saat menyimpan: data tidak tersimpan");
}

QString undeterminedText()
{
    return QStringLiteral("Tidak dapat dipastikan apakah data tersimpan. Periksa datanya sebelum mengulang.");
}

QString stillUnknownText()
{
    return QStringLiteral("Koneksi ke server terputus saat menyimpan; belum diketahui apakah data tersimpan. "
                          "Periksa datanya sebelum mengulang");
}

QString earlierSaveUnknownText()
{
    return QStringLiteral("Data belum disimpan: penyimpanan sebelumnya masih diperiksa. "
                          "Simpan lagi setelah program memberi tahu hasilnya.");
}

// Joins subject and sentence with a colon and lowers the sentence's first letter, since it no
// longer opens the line: "Nota 12" with storedText() gives "Nota 12: koneksi ke server sempat
// terputus ...". An empty sentence stays empty, so a subject never stands alone.
QString aboutSave(const QString &subject, const QString &sentence)
{
    if (subject.isEmpty() || sentence.isEmpty())
        return sentence;
    return subject + QStringLiteral(": ") + sentence.left(1).toLower() + sentence.mid(1);
}

// Asks userError() for the sentence and compares texts, so the decision on SQLSTATE is made in one
// place. The three sentences must stay distinct from every other one userError() can return. The
// refusal because of an earlier save does not count: that write was never attempted, so it has no
// outcome to tell.
bool tellsSaveOutcome(const DbError &error)
{
    const QString text = userError(error).text;
    return text == outcomeUnknownText() || text == notStoredText() || text == undeterminedText();
}

UserError userError(const DbError &error)
{
    const QString state = error.sqlState();
    // Besides the SQLSTATE, this text decides two cases below, by the words "did not commit" and
    // "update or delete". Both depend on the message being in English.
    const QString server = error.message();
    QString text;
    // The standard's state for a transaction whose resolution is unknown. It is tested before
    // isConnectionLost(), because the plain "Koneksi ke server terputus" would hide from the user
    // that the data may have been stored.
    if (state == QLatin1String("08007")) {
        text = outcomeUnknownText();
    } else if (state == kEarlierSaveUnknown) {
        text = earlierSaveUnknownText();
    } else if (state == kSaveUndetermined) {
        text = undeterminedText();
    } else if (error.isConnectionLost() && server.contains(QLatin1String("did not commit"))) {
        // The narrower of the two connection branches, so it has to come first: here the user
        // learns that the save can be repeated, while the next one says nothing about stored data.
        text = notStoredText();
    } else if (error.isConnectionLost()) {
        text = QStringLiteral("Koneksi ke server terputus");
    } else if (state == QLatin1String("23503")) {
        // The referencing table is named in both directions.
        if (server.contains(QLatin1String("update or delete")))
            text = QStringLiteral("Data tidak bisa dihapus: masih dipakai di %1")
                       .arg(tableWord(error.table()));
        else
            text = QStringLiteral("Data tidak bisa disimpan: data yang dipilih sudah tidak ada");
    } else if (state == QLatin1String("23505")) {
        // Unique violation: the constraint name tells which field holds the duplicate, which the
        // SQLSTATE alone does not.
        text = duplicateText(error.constraint());
    } else if (state == QLatin1String("22001")) {
        // The column's limit is read from the type in the message: "value too long for type
        // character varying(50)" captures 50 and gives "paling banyak 50 huruf". A type without a
        // length in parentheses leads to the sentence without a number.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("\\((\\d+)\\)")).match(server);
        text = m.hasMatch()
            ? QStringLiteral("Isian terlalu panjang (paling banyak %1 huruf)").arg(m.captured(1))
            : QStringLiteral("Isian terlalu panjang");
    } else if (state == QLatin1String("23502")) {
        text = QStringLiteral("Ada isian wajib yang kosong");
    } else if (state == QLatin1String("40001") || state == QLatin1String("40P01")
               || state == QLatin1String("55P03")) {
        // Serialization failure, deadlock and lock not available: the statement lost against
        // another transaction and nothing is wrong with the input, so the user is asked to repeat.
        text = QStringLiteral("Data sedang dipakai pengguna lain, silakan ulangi");
    } else if (state == QLatin1String("57014")) {
        // PostgreSQL reports a statement cancelled by its timeout under this state, the same one
        // it uses for a cancel on request.
        text = QStringLiteral("Server terlalu lama menjawab, silakan ulangi");
    } else if (state.startsWith(QLatin1String("28"))) {
        text = QStringLiteral("Login ke server database ditolak");
    } else if (state == QLatin1String("3D000")) {
        text = QStringLiteral("Database tidak ditemukan di server");
    } else if (state.startsWith(QLatin1String("22"))) {
        // The rest of class 22, data exceptions such as a malformed date or a number out of range.
        // 22001 belongs to this class too and must be tested earlier to keep its sentence about
        // the length.
        text = QStringLiteral("Isian tidak sesuai");
    } else {
        text = QStringLiteral("Terjadi kesalahan pada database");
    }
    // The server's text goes along in every case, so the cause can still be found when the
    // sentence is a general one.
    return {text, server};
}
