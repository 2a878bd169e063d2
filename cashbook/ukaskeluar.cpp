/*
 * Configures the list of the school's cash-out entries and creates the dialog that edits them.
 * Only kredit is shown, since the kind limits the rows to one direction; list and dialog must name
 * the same kind.
 */
#include "cashbook/ukaskeluar.h"

#include "cashbook/uinputkaskeluar.h"

Tfkaskeluar::Tfkaskeluar(const WindowContext &context, QWidget *parent)
    : CashListWindow({QStringLiteral("Tfkaskeluar"), QStringLiteral("Buku Kas Keluar"), CashKind::SchoolOut,
                      cashColumns({109, 133, 363}, QStringLiteral("Nota"), QStringLiteral("ket3"),
                                  {amountColumn(QStringLiteral("kredit"), 97)}, 100),
                      QStringLiteral(":/reports/cashbook/kaskeluar.json"), QString(), QString()},
                     context, parent)
{
}

CashEntryDialog *Tfkaskeluar::newDialog()
{
    return new Tfinputkaskeluar(context(), this);
}
