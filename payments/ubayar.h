#pragma once
// "Bayar": how the cashier settles a receipt. The channel chosen shows its
// page: cash ("Dibayar", with "Kembali" worked out and read-only), savings
// (the balance) or bank transfer (the bank's reference). The dialog only
// collects; the payments store checks the amounts again when it settles.
#include "kit/formdialog.h"
#include "kit/windowcontext.h"
#include "payments/paymentstore.h"

class LookupBox;
class MoneyEdit;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class Tfbayar : public FormDialog {
    Q_OBJECT
public:
    Tfbayar(const WindowContext &context, Dataset *channels, Money total, Money balance,
            QWidget *parent = nullptr);

    MoneyEdit *totalEdit;        // txttotal
    LookupBox *channelBox;       // cxLookupComboBox1, "System Pembayaran"
    QStackedWidget *pages;       // cash, savings, bank transfer
    MoneyEdit *paidEdit;         // txtdibayar
    MoneyEdit *changeEdit;       // txtkembali
    MoneyEdit *balanceEdit;      // txtsaldo
    QLineEdit *bankReferenceEdit;  // txtnorefbank
    QPushButton *okButton;
    QPushButton *closeButton;

    // What the cashier chose (the receipt's key is the caller's).
    Settlement settlement() const;

private:
    void channelChosen();

    Money m_total;
};
