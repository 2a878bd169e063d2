/*
 * Fills the window registry with three modal windows of the application itself, then lets the
 * records, payments, cashbook and savings parts add theirs through their own functions.
 */
#include "app/menuwindows.h"

#include "app/uidentitas.h"
#include "app/uinfo.h"
#include "app/uotoritasuser.h"
#include "cashbook/cashbookwindows.h"
#include "kit/windowregistry.h"
#include "payments/paymentswindows.h"
#include "records/recordswindows.h"
#include "savings/savingswindows.h"

void registerAllWindows(WindowRegistry &windows)
{
    windows.modal<Tfotoritasuser>();
    windows.modal<Tfidentitas>();
    windows.modal<Tfinfo>();
    registerRecordsWindows(windows);
    registerPaymentsWindows(windows);
    registerCashbookWindows(windows);
    registerSavingsWindows(windows);
}
