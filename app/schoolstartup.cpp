/*
 * Runs the start-up checks in order: product id, gateway token, school row, users. Each step
 * writes its findings into one StartupOutcome; a missing id or school ends the run, while a
 * missing token does not. Database errors are caught in the steps that query and turned into
 * status text.
 */
#include "app/schoolstartup.h"

#include "app/defaultadmin.h"
#include "data/columnwidths.h"
#include "data/connection.h"
#include "data/dberror.h"
#include "data/fmodul.h"
#include "data/password.h"
#include "gateway/token.h"

SchoolStartup::SchoolStartup(Connection &db, const ProgramSettings &settings, const QString &dataFolder)
    : m_db(db), m_settings(settings), m_dataFolder(dataFolder)
{
}

StartupOutcome SchoolStartup::run()
{
    StartupOutcome out;
    Tfmodul::ReadIniFile(m_dataFolder, out.productId);
    if (out.productId.trimmed().isEmpty()) {
        out.status = QStringLiteral("Identitas sekolah (idproduct) belum diisi di config.ini");
        return out;
    }

    // Without a key only WhatsApp is lost; the office can still work.
    QString tokenError, tokenDetail;
    out.gatewayToken = GetToken(m_settings, &tokenError, &tokenDetail);
    if (!findSchool(out))
        return out;
    // The token error is reported only after the school is found, so that a missing school, which
    // stops the run, keeps the status line. ensureUsers comes later and replaces this message if
    // it fails.
    if (!tokenError.isEmpty()) {
        out.status = QStringLiteral("Kunci WhatsApp tidak didapat (%1); pesan WhatsApp tidak terkirim")
                         .arg(tokenError);
        out.statusDetail = tokenDetail;
    }
    ensureUsers(out);
    return out;
}

bool SchoolStartup::findSchool(StartupOutcome &out)
{
    RowSet school;
    try {
        // Shares the try block with the school query, so a failure of either is reported as the
        // database being out of reach.
        ColumnWidths::load(m_db);
        school = m_db.query(QStringLiteral("select * from qrsekolah where idproduct = $1"), {out.productId});
    } catch (const DbError &e) {
        const UserError shown = userError(e);
        out.status = QStringLiteral("Database tidak dapat dihubungi: ") + shown.text;
        out.statusDetail = shown.detail;
        return false;
    }
    // Exactly one row is accepted. None and several both end here with false, each with its own
    // message, because the program could not tell which school to work for.
    if (school.rowCount() == 1) {
        out.school = school;
        return true;
    }
    out.status = school.isEmpty()
        ? QStringLiteral("Sekolah dengan identitas \"%1\" tidak ditemukan").arg(out.productId)
        : QStringLiteral("Identitas \"%1\" dipakai oleh lebih dari satu sekolah").arg(out.productId);
    return false;
}

void SchoolStartup::ensureUsers(StartupOutcome &out)
{
    const QVariant school = out.school.value(0, QStringLiteral("kode"));
    const QString userSql = QStringLiteral(
        "select kode, kodesekolah, usr, nama from tuser where kodesekolah = $1 order by kode");
    try {
        RowSet users = m_db.query(userSql, {school});
        if (users.isEmpty()) {
            // One account even when several machines start at once.
            ensureDefaultAdministrator(m_db, school.toLongLong(), Password::hash(m_settings.adminPassword));
            // Read again whether or not the account was created here: another machine may have
            // added it first, and its row has to show up in users too.
            users = m_db.query(userSql, {school});
        }
        out.users = users;
    } catch (const DbError &e) {
        const UserError shown = userError(e);
        out.status = QStringLiteral("Akun admin tidak dapat dibuat: ") + shown.text;
        out.statusDetail = shown.detail;
    }
}
