/*
 * Fixes the name, caption, size and treasurer cash-in kind of an entry dialog; CashEntryDialog
 * does the rest.
 */
#include "cashbook/uinputkasmasukbendahara.h"

Tfinputkasmasukbendahara::Tfinputkasmasukbendahara(const WindowContext &context, QWidget *parent)
    : CashEntryDialog({QStringLiteral("Tfinputkasmasukbendahara"),
                       QStringLiteral("Input Kas Masuk Bendahara"),
                       {386, 324},
                       CashKind::TreasurerIn},
                      context, parent)
{
}
