#pragma once
// "Transaksi Sukarela": a voluntary contribution to an item of a voluntary
// type, of any amount above 0. The item list holds the items the year's
// settings give the type; choosing one shows its earlier contributions.
#include "payments/desk/uentrydialog.h"

class Tfsukarela : public PaymentEntryDialog {
    Q_OBJECT
public:
    Tfsukarela(const WindowContext &context, const ReceiptTarget &target, QWidget *parent = nullptr);

    Dataset *items;

protected:
    void typeChosen() override;
    void secondChosen() override;
    PostedReceipt postEntry(Money paid) override;
    void refresh() override;
};
