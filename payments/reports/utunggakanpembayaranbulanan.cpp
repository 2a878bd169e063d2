/*
 * Sets up the shared report window as the arrears list of monthly types, adding no behaviour.
 */
#include "payments/reports/utunggakanpembayaranbulanan.h"

Tftunggakanbulanan::Tftunggakanbulanan(const WindowContext &context, QWidget *parent)
    : KindReportWindow(context, QStringLiteral("Tftunggakanbulanan"), QStringLiteral("Tunggakan Pembayaran Bulanan"),
                       ReportFamily::Arrears, PaymentKind::Monthly, parent)
{
}
