#pragma once
// "Jenis Pembukuan": the school's bookkeeping types, the headings its cash
// entries and deposits are booked under. No kind is set, so no payment
// entry offers them.
#include "cashbook/bookkeepinglist.h"

class Tfmjenispembukuan : public BookkeepingNameList {
    Q_OBJECT
public:
    explicit Tfmjenispembukuan(const WindowContext &context, QWidget *parent = nullptr);

protected:
    bool deleteRow(const QVariant &kode) override;
};
