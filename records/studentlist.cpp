/*
 * Builds the select text and its parameters for lists of student placements, without running it,
 * and gives the grid columns that show the result. The session supplies school and year; the
 * caller supplies the order and the narrowing.
 */
#include "records/studentlist.h"

#include "kit/searchpattern.h"

namespace {

// Only what the lists, the dialogs and the report read; the photos stay on the server.
const QString kColumns = QStringLiteral(
    "kode, kodesiswa, barcode, noinduk, nisn, nama, tmp_lhr, tgl_lhr, alamat, jeniskel, "
    "skelas, wali, nohp_wali, kodeskelas, isaktif");

} // namespace

StudentListQuery studentList(const Session &session, bool active, const QString &typed,
                             const QString &orderBy, const std::optional<QVariant> &classKey)
{
    StudentListQuery q;
    q.sql = QStringLiteral("select %1 from qrvsiswa "
                           "where isaktif = $1 and kodesekolah = $2 and kodethnpelajaran = $3")
                .arg(kColumns);
    q.params = {active, session.school, session.year};
    // At most one narrowing applies, so both can use $4: a class key wins and the typed text is
    // then ignored. A null key is compared with =, which matches no row in SQL.
    if (classKey) {
        q.sql += QStringLiteral(" and kodeskelas = $4");
        q.params << *classKey;
    } else if (!typed.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and (upper(noinduk) like $4 escape '' or upper(nama) like $4 escape '')");
        q.params << searchPattern(typed);
    }
    // orderBy is pasted in as it stands, so it must come from the code, never from typed text.
    q.sql += QStringLiteral(" order by ") + orderBy;
    return q;
}

QList<GridColumn> studentColumns()
{
    // Every field named here must also be in kColumns, or the list has no value for it.
    return {
        {QStringLiteral("noinduk"), QStringLiteral("No. Induk"), 113},
        {QStringLiteral("nisn"), QStringLiteral("NISN"), 127},
        {QStringLiteral("nama"), QStringLiteral("Nama"), 198},
        {QStringLiteral("tmp_lhr"), QStringLiteral("TTL|Tempat"), 100},
        {QStringLiteral("tgl_lhr"), QStringLiteral("TTL|Tanggal"), 100, GridFormat::Date},
        {QStringLiteral("alamat"), QStringLiteral("Alamat"), 189, GridFormat::Memo},
        {QStringLiteral("jeniskel"), QStringLiteral("Jenis Kelamin"), 56},
        {QStringLiteral("skelas"), QStringLiteral("Kelas"), 100, GridFormat::Memo},
        {QStringLiteral("wali"), QStringLiteral("Wali|Nama"), 136},
        {QStringLiteral("nohp_wali"), QStringLiteral("Wali|No. HP"), 100},
    };
}
