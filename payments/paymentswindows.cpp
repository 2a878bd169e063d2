#include "payments/paymentswindows.h"

#include "kit/windowregistry.h"
#include "payments/paymentreport.h"
#include "payments/umjenispembayaran.h"
#include "payments/utransaksipembayaran.h"
#include "payments/umuraianpembayaran.h"
#include "payments/urekapangsuran.h"
#include "payments/urekapbulanan.h"
#include "payments/urekapperitem.h"
#include "payments/uspotongansiswa.h"
#include "payments/uspembayaran.h"
#include "payments/utagihanpersiswa.h"
#include "payments/utunggakanpembayaranangsuran.h"
#include "payments/utunggakanpembayaranbulanan.h"
#include "payments/utunggakanpembayaranperitem.h"

void registerPaymentsWindows(WindowRegistry &windows)
{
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
