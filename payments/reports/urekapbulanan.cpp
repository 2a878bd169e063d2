/*
 * Sets up the shared report window as the recap of monthly types, adding no behaviour.
 */
#include "payments/reports/urekapbulanan.h"

Tfrekapbulanan::Tfrekapbulanan(const WindowContext &context, QWidget *parent)
    : KindReportWindow(context, QStringLiteral("Tfrekapbulanan"), QStringLiteral("Rekap Pembayaran Bulanan"),
                       ReportFamily::Recap, PaymentKind::Monthly, parent)
{
}
