#include "payments/paymentswindows.h"

#include "kit/windowregistry.h"
#include "payments/paymentreport.h"
#include "payments/umjenispembayaran.h"
#include "payments/utransaksipembayaran.h"
#include "payments/umuraianpembayaran.h"
#include "payments/uspotongansiswa.h"
#include "payments/uspembayaran.h"

void registerPaymentsWindows(WindowRegistry &windows)
{
    windows.modal<Tfmjenispembayaran>();
    windows.modal<Tfmuraianpembayaran>();
    windows.modal<Tfspembayaran>();
    windows.tab<Tftransaksipembayaran>();
    windows.tab<Tflaporanpembayaran>();
    windows.tab<Tfspotongansiswa>();
}
