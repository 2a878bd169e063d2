/*
 * Shows the treasurer's book for a date range, cash in and cash out in one list. It only picks
 * columns, report and query; the filter and reloading come from CashBookWindow.
 */
#include "cashbook/ubukukasbendahara.h"

#include "kit/daterange.h"

Tfbukukasbendahara::Tfbukukasbendahara(const WindowContext &context, QWidget *parent)
    : CashBookWindow(context, QStringLiteral("Tfbukukasbendahara"), QStringLiteral("Buku Kas Bendahara"),
                     cashColumns({106, 155, 271}, QStringLiteral("No. Ref"), QStringLiteral("ket"),
                                 {amountColumn(QStringLiteral("debet"), 120),
                                  amountColumn(QStringLiteral("kredit"), 120)}),
                     parent)
{
    printButton = addPrintButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Print"),
                                 QStringLiteral(":/reports/cashbook/bukukasbendahara.json"));
}

ListWindow::ListQuery Tfbukukasbendahara::listQuery() const
{
    // No condition on ismasuk is added, which is why both amount columns are needed.
    return {cashBookRows(false), {session().school, dates->tgl1(), dates->tgl2()}};
}
