/*
 * Sets up the shared report window as the recap of installment types, adding no behaviour.
 */
#include "payments/reports/urekapangsuran.h"

Tfrekapangsuran::Tfrekapangsuran(const WindowContext &context, QWidget *parent)
    : KindReportWindow(context, QStringLiteral("Tfrekapangsuran"), QStringLiteral("Rekap Pembayaran Angsuran"),
                       ReportFamily::Recap, PaymentKind::Installment, parent)
{
}
