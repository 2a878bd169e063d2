/*
 * Configures the list of the treasurer's cash-out entries and creates the dialog that edits them.
 * The grid has no user column, as no width is passed for it; list and dialog must name the same
 * kind.
 */
#include "cashbook/ukaskeluarbendahara.h"

#include "cashbook/uinputkaskeluarbendahara.h"

Tfkaskeluarbendahara::Tfkaskeluarbendahara(const WindowContext &context, QWidget *parent)
    : CashListWindow({QStringLiteral("Tfkaskeluarbendahara"), QStringLiteral("Kas Keluar Bendahara"),
                      CashKind::TreasurerOut,
                      cashColumns({120, 171, 372}, QStringLiteral("No. Ref"), QStringLiteral("ket"),
                                  {amountColumn(QStringLiteral("kredit"), 120)}),
                      QStringLiteral(":/reports/cashbook/kaskeluarbendahara.json"), QString(), QString()},
                     context, parent)
{
}

CashEntryDialog *Tfkaskeluarbendahara::newDialog()
{
    return new Tfinputkaskeluarbendahara(context(), this);
}
