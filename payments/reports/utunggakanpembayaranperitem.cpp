/*
 * Sets up the shared report window as the arrears list of per-item types, adding no behaviour.
 */
#include "payments/reports/utunggakanpembayaranperitem.h"

Tftunggakanperitem::Tftunggakanperitem(const WindowContext &context, QWidget *parent)
    : KindReportWindow(context, QStringLiteral("Tftunggakanperitem"), QStringLiteral("Tunggakan Pembayaran Peritem"),
                       ReportFamily::Arrears, PaymentKind::PerItem, parent)
{
}
