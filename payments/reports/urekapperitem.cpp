/*
 * Sets up the shared report window as the recap of per-item types, adding no behaviour.
 */
#include "payments/reports/urekapperitem.h"

Tfrekapperitem::Tfrekapperitem(const WindowContext &context, QWidget *parent)
    : KindReportWindow(context, QStringLiteral("Tfrekapperitem"), QStringLiteral("Rekap Pembayaran Per Item"),
                       ReportFamily::Recap, PaymentKind::PerItem, parent)
{
}
