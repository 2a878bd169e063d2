/*
 * Configures the list of the school's cash-in entries and creates the dialog that edits them.
 * Payment rows share this list, so it supplies a refusal text for changing and another for
 * deleting; chosenEntry shows them on kept rows.
 */
#include "cashbook/ukasmasuk.h"

#include "cashbook/uinputkasmasuk.h"

Tfkasmasuk::Tfkasmasuk(const WindowContext &context, QWidget *parent)
    : CashListWindow({QStringLiteral("Tfkasmasuk"), QStringLiteral("Buku Kas Masuk"), CashKind::SchoolIn,
                      cashColumns({109, 133, 363}, QStringLiteral("No. Referensi"), QStringLiteral("ket3"),
                                  {amountColumn(QStringLiteral("debet"), 96)}, 100),
                      QStringLiteral(":/reports/cashbook/kasmasuk.json"),
                      QStringLiteral("Pembayaran Tidak Bisa Diubah"),
                      QStringLiteral("Kas dari pembayaran tidak bisa dihapus!")},
                     context, parent)
{
}

CashEntryDialog *Tfkasmasuk::newDialog()
{
    return new Tfinputkasmasuk(context(), this);
}
