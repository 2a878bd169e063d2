/*
 * Lists the settings that pair a bookkeeping type with an item for the session's school and year,
 * and saves edits to them. The constructor hands the table and both lookup editors to
 * MasterDataWindow; listQuery() picks the rows, and writeRow() stamps new ones so that they match
 * it.
 */
#include "cashbook/uspembukuan.h"

#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"

Tfspembukuan::Tfspembukuan(const WindowContext &context, QWidget *parent)
    : MasterDataWindow({QStringLiteral("Tfspembukuan"),
                        QStringLiteral("Setting Pembukuan"),
                        {482, 443},
                        QStringLiteral("tspembayaran"),
                        125},
                       context, parent)
{
    typeBox = addLookupEditor(QStringLiteral("cxDBLookupComboBox1"), QStringLiteral("Jenis Pembukuan"),
                              SharedList::BookkeepingTypes, QStringLiteral("jenispembayaran"),
                              QStringLiteral("kodejenispembayaran"));
    itemBox = addLookupEditor(QStringLiteral("cxDBLookupComboBox2"), QStringLiteral("Uraian Pembukuan"),
                              SharedList::BookkeepingItems, QStringLiteral("uraianpembayaran"),
                              QStringLiteral("kodeuraianpembayaran"));
    require([this] { return typeBox->currentText(); }, QStringLiteral("Pilih Jenis Pembukuan"));
    setFocusEditor(typeBox);
    grid->addColumn({QStringLiteral("jenispembayaran"), QStringLiteral("Jenis Pembukuan"), 162});
    grid->addColumn({QStringLiteral("uraianpembayaran"), QStringLiteral("Uraian Pembukuan"), 152});
}

MasterDataWindow::ListQuery Tfspembukuan::listQuery() const
{
    // The values are bound in order: school as $1, year as $2. A row whose ispembayaran is null is
    // left out too, because "not null" yields null in SQL.
    return {QStringLiteral("select kode, kodesekolah, kodethnpelajaran, kodejenispembayaran, "
                           "kodeuraianpembayaran from tspembayaran where kodesekolah = $1 "
                           "and kodethnpelajaran = $2 and not ispembayaran order by kode"),
            {session().school, session().year}};
}

// A new setting belongs to the session's year and is a bookkeeping one.
bool Tfspembukuan::writeRow(const QVariant &kode, const QVariantMap &values)
{
    QVariantMap row = values;
    // A null kode marks a new row. An edited one passes through with its values unchanged, so the
    // session's year is not forced on it.
    if (kode.isNull()) {
        row.insert(QStringLiteral("kodethnpelajaran"), session().year);
        row.insert(QStringLiteral("ispembayaran"), false);
    }
    return MasterDataWindow::writeRow(kode, row);
}
