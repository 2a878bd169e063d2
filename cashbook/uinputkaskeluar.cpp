/*
 * Fixes the name, caption, size and school cash-out kind of an entry dialog; CashEntryDialog does
 * the work.
 */
#include "cashbook/uinputkaskeluar.h"

Tfinputkaskeluar::Tfinputkaskeluar(const WindowContext &context, QWidget *parent)
    : CashEntryDialog({QStringLiteral("Tfinputkaskeluar"),
                       QStringLiteral("Input Kas Keluar"),
                       {389, 425},
                       CashKind::SchoolOut},
                      context, parent)
{
}
