/*
 * Configures the list of the treasurer's cash-in entries and creates the dialog that edits them.
 * Deposits share this list as kept rows: deleting one shows the text given here, while changing
 * one is refused without a message of its own.
 */
#include "cashbook/ukasmasukbendahara.h"

#include "cashbook/uinputkasmasukbendahara.h"

Tfkasmasukbendahara::Tfkasmasukbendahara(const WindowContext &context, QWidget *parent)
    : CashListWindow({QStringLiteral("Tfkasmasukbendahara"), QStringLiteral("Kas Masuk Bendahara"),
                      CashKind::TreasurerIn,
                      cashColumns({120, 171, 372}, QStringLiteral("No. Ref"), QStringLiteral("ket"),
                                  {amountColumn(QStringLiteral("debet"), 120)}),
                      QStringLiteral(":/reports/cashbook/kasmasukbendahara.json"), QString(),
                      QStringLiteral("Kas dari Setoran Unit tidak bisa dihapus!")},
                     context, parent)
{
}

CashEntryDialog *Tfkasmasukbendahara::newDialog()
{
    return new Tfinputkasmasukbendahara(context(), this);
}
