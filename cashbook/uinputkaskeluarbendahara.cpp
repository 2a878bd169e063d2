/*
 * Fixes the name, caption, size and treasurer cash-out kind of an entry dialog; the fields and
 * saving come from CashEntryDialog.
 */
#include "cashbook/uinputkaskeluarbendahara.h"

Tfinputkaskeluarbendahara::Tfinputkaskeluarbendahara(const WindowContext &context, QWidget *parent)
    : CashEntryDialog({QStringLiteral("Tfinputkaskeluarbendahara"),
                       QStringLiteral("Input Kas Keluar Bendahara"),
                       {392, 333},
                       CashKind::TreasurerOut},
                      context, parent)
{
}
