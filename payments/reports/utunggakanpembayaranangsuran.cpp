/*
 * Sets up the shared report window as the arrears list of installment types, adding no behaviour.
 */
#include "payments/reports/utunggakanpembayaranangsuran.h"

Tftunggakanangsuran::Tftunggakanangsuran(const WindowContext &context, QWidget *parent)
    : KindReportWindow(context, QStringLiteral("Tftunggakanangsuran"), QStringLiteral("Tunggakan Pembayaran Angsuran"),
                       ReportFamily::Arrears, PaymentKind::Installment, parent)
{
}
