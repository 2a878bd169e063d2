/*
 * Fixes the name, caption, size and school cash-in kind of an entry dialog; CashEntryDialog does
 * the work.
 */
#include "cashbook/uinputkasmasuk.h"

Tfinputkasmasuk::Tfinputkasmasuk(const WindowContext &context, QWidget *parent)
    : CashEntryDialog({QStringLiteral("Tfinputkasmasuk"),
                       QStringLiteral("Input Kas Masuk"),
                       {387, 430},
                       CashKind::SchoolIn},
                      context, parent)
{
}
