#pragma once
// "Transaksi Angsuran": a part payment of an installment fee type. Choosing
// the type loads, in the background, what the year bills and what is still
// owed; "Post" waits for it, and the store shares the amount over the
// type's items by what each costs.
#include "payments/desk/uentrydialog.h"

class Tfangsuran : public PaymentEntryDialog {
    Q_OBJECT
public:
    Tfangsuran(const WindowContext &context, const ReceiptTarget &target, QWidget *parent = nullptr);

protected:
    void typeChosen() override;
    PostedReceipt postEntry(Money paid) override;
    void refresh() override;

private:
    void loadType();

    bool m_reloadWhenDone = false;   // the type changed while a load ran
    bool m_afterPost = false;        // the reload follows a post: "Dibayar" stays as it is
};
