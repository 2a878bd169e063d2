#pragma once
// The receipt a payment window has on screen, as the entry dialogs post
// into it: whose it is, its day and counter "Ke", and the header this window
// created or reopened (0 while none), so a post never merges into another
// cashier's receipt of the same counter; and the number and student shown.
#include "kit/savesubject.h"
#include "payments/desk/paymentstore.h"

#include <QString>

struct ReceiptTarget : HeaderRequest {
    QString nota;
    QString student;   // the student's name, for what the user reads

    // A save into this receipt as the user reads of it later:
    // "Transaksi Pembayaran, nota 3140324500122 (Hendra Santoso)".
    SaveSubject subject() const
    {
        return SaveSubject(QStringLiteral("Transaksi Pembayaran"), nota, student, QStringLiteral("nota "));
    }
    // The same receipt of the same student: the placement, the day and "Ke".
    bool sameReceipt(const HeaderRequest &other) const
    {
        return placement == other.placement && date == other.date && counter == other.counter;
    }
};
