#pragma once
// "Setting Pembayaran": the fees of the session's academic year, one amount
// per class level, major, payment type and item, chosen from the shared
// lists (which it reloads: this school's levels, majors, payment types and
// payment items, and the shared rows 0). It lists and writes the payment
// settings only; the bookkeeping settings belong to the cash books. Level,
// type and item are required and the amount may not be negative.
#include "kit/masterdata.h"
#include "payments/setup/paymentsetupstore.h"

class LookupBox;
class MoneyEdit;

class Tfspembayaran : public MasterDataWindow {
    Q_OBJECT
public:
    explicit Tfspembayaran(const WindowContext &context, QWidget *parent = nullptr);

    LookupBox *levelBox;     // cxDBLookupComboBox1
    LookupBox *majorBox;     // cxDBLookupComboBox2
    LookupBox *typeBox;      // cxDBLookupComboBox3
    LookupBox *itemBox;      // cxDBLookupComboBox4
    MoneyEdit *amountEdit;   // cxDBCurrencyEdit1

    // What the boxes hold.
    FeeSetting setting() const;

protected:
    ListQuery listQuery() const override;
    QString refusal() const override;
    bool writeRow(const QVariant &kode, const QVariantMap &values) override;
    bool deleteRow(const QVariant &kode) override;

private:
    PaymentSetupStore store() const;
};
