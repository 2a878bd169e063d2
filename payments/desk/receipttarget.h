#pragma once
// The receipt a payment window has on screen, as the entry dialogs post
// into it: whose it is, its day and counter "Ke", and the header this window
// created or reopened (0 while none), so a post never merges into another
// cashier's receipt of the same counter; and the number shown.
#include "payments/desk/paymentstore.h"

#include <QString>

struct ReceiptTarget : HeaderRequest {
    QString nota;
};
