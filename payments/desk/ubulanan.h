#pragma once
// "Transaksi Bulanan": pays one monthly fee type for one month of the school
// year. Choosing the type or the month shows what that month bills, its
// discount and what is still owed; "Post" shares the amount over the month's
// items by what each costs (whole Rupiah, the last item takes the rest).
#include "payments/desk/uentrydialog.h"

class Tfbulanan : public PaymentEntryDialog {
    Q_OBJECT
public:
    Tfbulanan(const WindowContext &context, const ReceiptTarget &target, QWidget *parent = nullptr);

    Dataset *months;   // tmbulan, Juli first

protected:
    void planShow(LoadPlan &plan) override;
    void shown() override;
    void typeChosen() override;
    void secondChosen() override;
    PostedReceipt postEntry(Money paid) override;
    void refresh() override;

private:
    void loadDues();
};
