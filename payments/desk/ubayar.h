#pragma once
// "Bayar": how the cashier settles a receipt. The channel chosen shows its
// page: cash ("Dibayar", with "Kembali" worked out and read-only), savings
// (the balance) or bank transfer (the bank's reference). "Ok" reads the
// boxes, asks before handing back more change than the largest banknote,
// and settles once per press through the caller's settle step, with the
// total shown; the payments store checks the amounts again. A refusal is
// shown and leaves the dialog open with the figures the server read and
// "Dibayar" as typed, unless it came before the server was asked (an empty
// bank reference) or there is nothing left to settle.
#include "kit/formdialog.h"
#include "kit/windowcontext.h"
#include "payments/desk/paymentstore.h"

#include <functional>
#include <optional>

class LookupBox;
class OneShotAction;
class MoneyEdit;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class Tfbayar : public FormDialog {
    Q_OBJECT
public:
    // Settles what the cashier chose; nothing when it failed (and said so).
    using Settle = std::function<std::optional<SettledReceipt>(const Settlement &)>;

    Tfbayar(const WindowContext &context, Dataset *channels, Money total, Money balance,
            Settle settle, QWidget *parent = nullptr);

    // What the cashier chose (the receipt's key is the caller's); the
    // amount paid as read by the last "Ok".
    Settlement settlement() const;
    // "Ok" as pressed once; true when the receipt was settled.
    bool settleOnce();

    // More change than this asks first: the largest banknote.
    static constexpr Money kLargestNote = Money::rupiah(100000);

private:
    void channelChosen();
    void showTotal(Money total);

    MoneyEdit *totalEdit;        // txttotal
    LookupBox *channelBox;       // cxLookupComboBox1, "System Pembayaran"
    QStackedWidget *pages;       // cash, savings, bank transfer
    MoneyEdit *paidEdit;         // txtdibayar
    MoneyEdit *changeEdit;       // txtkembali
    MoneyEdit *balanceEdit;      // txtsaldo
    QLineEdit *bankReferenceEdit;  // txtnorefbank
    QPushButton *okButton;
    QPushButton *closeButton;
    OneShotAction *okAction;     // the press of "Ok"

    Money m_total;
    Money m_paid;
    Settle m_settle;
};
