/*
 * Hands the payment window classes to the registry, each as a template argument, so nothing is
 * constructed here. The setup forms for payment types, payment items and payment settings go in as
 * modal windows; the transaction desk, the reports and the student discounts go in as tabs.
 */
#include "payments/paymentswindows.h"

#include "kit/windowregistry.h"
#include "payments/reports/paymentreport.h"
#include "payments/setup/umjenispembayaran.h"
#include "payments/desk/utransaksipembayaran.h"
#include "payments/setup/umuraianpembayaran.h"
#include "payments/reports/urekapangsuran.h"
#include "payments/reports/urekapbulanan.h"
#include "payments/reports/urekapperitem.h"
#include "payments/setup/uspotongansiswa.h"
#include "payments/setup/uspembayaran.h"
#include "payments/reports/utagihanpersiswa.h"
#include "payments/reports/utunggakanpembayaranangsuran.h"
#include "payments/reports/utunggakanpembayaranbulanan.h"
#include "payments/reports/utunggakanpembayaranperitem.h"

void registerPaymentsWindows(WindowRegistry &windows)
{
    // The class is known only through its include above, so a new window needs both that include
    // and a line here.
    windows.modal<Tfmjenispembayaran>();
    windows.modal<Tfmuraianpembayaran>();
    windows.modal<Tfspembayaran>();
    windows.tab<Tftransaksipembayaran>();
    windows.tab<Tftunggakanbulanan>();
    windows.tab<Tftunggakanangsuran>();
    windows.tab<Tftunggakanperitem>();
    windows.tab<Tfrekapbulanan>();
    windows.tab<Tfrekapangsuran>();
    windows.tab<Tfrekapperitem>();
    windows.tab<Tftagihanpersiswa>();
    windows.tab<Tflaporanpembayaran>();
    windows.tab<Tfspotongansiswa>();
}
