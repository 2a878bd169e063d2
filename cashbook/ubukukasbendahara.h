#pragma once
// "Buku Kas Bendahara": the treasurer's book of a date range, both
// directions, with the sums in and out; the report "BUKU KAS BENDAHARA"
// ends with the balance of the printed rows. Reads only.
#include "cashbook/cashlist.h"

class Tfbukukasbendahara : public CashBookWindow {
    Q_OBJECT
public:
    explicit Tfbukukasbendahara(const WindowContext &context, QWidget *parent = nullptr);

    QPushButton *printButton;  // RzBitBtn1

protected:
    ListQuery listQuery() const override;
};
