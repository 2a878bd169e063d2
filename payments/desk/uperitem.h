#pragma once
// "Transaksi Per Item": pays one item of a per-item fee type, at once or in
// parts. Choosing the type lists its items with what each still owes;
// choosing an item shows its earlier payments and takes what it owes.
#include "payments/desk/uentrydialog.h"

class Tfperitem : public PaymentEntryDialog {
    Q_OBJECT
public:
    Tfperitem(const WindowContext &context, const ReceiptTarget &target, QWidget *parent = nullptr);

    Dataset *items;   // the type's items of the student, with what each owes

protected:
    void typeChosen() override;
    void secondChosen() override;
    PostedReceipt postEntry(Money paid) override;
    void refresh() override;

private:
    void loadItems();
};
