#pragma once
// The receipt a payment window has on screen, as the entry dialogs post
// into it: whose it is, its day and counter "Ke", and the header this window
// created or reopened (0 while none), so a post never merges into another
// cashier's receipt of the same counter.
#include <QDate>
#include <QString>

struct ReceiptTarget {
    qint64 placement = 0;
    QDate date;
    qint64 counter = 0;
    qint64 heldReceipt = 0;
    QString nota;
};
