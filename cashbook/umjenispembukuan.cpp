/*
 * Binds the shared bookkeeping name list to the table tmjenispembayaran and rewords one failure of
 * deleting. The base class attempts the deletion; only its database error is examined here.
 */
#include "cashbook/umjenispembukuan.h"

#include "data/connection.h"
#include "kit/messages.h"

Tfmjenispembukuan::Tfmjenispembukuan(const WindowContext &context, QWidget *parent)
    : BookkeepingNameList({QStringLiteral("Tfmjenispembukuan"),
                           QStringLiteral("Jenis Pembukuan"),
                           {425, 368},
                           QStringLiteral("tmjenispembayaran"),
                           71},
                          QStringLiteral("jenispembayaran"), QStringLiteral("Jenis Pembukuan"),
                          QStringLiteral("Isikan Jenis Pembayaran"), context, parent)
{
}

// Bookkeeping settings are rows of the payment setting table: name them as
// the user knows them.
bool Tfmjenispembukuan::deleteRow(const QVariant &kode)
{
    try {
        return BookkeepingNameList::deleteRow(kode);
    } catch (const DbError &e) {
        // 23503 is PostgreSQL's foreign key violation. Both tests must match, because a violation
        // naming another table needs a different explanation; it is passed on unchanged.
        if (e.sqlState() != QLatin1String("23503") || e.table() != QLatin1String("tspembayaran"))
            throw;
        Messages::generalError(
            QStringLiteral("Data tidak bisa dihapus: masih dipakai di setting pembukuan"), e.message());
        return true;
    }
}
