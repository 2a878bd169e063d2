#pragma once
// "Kas Masuk Bendahara": the treasurer's cash-in rows of a date range, the
// cashiers' deposits included (which are neither changed nor deleted
// here), and the report "BUKU KAS MASUK" with the name of who entered each.
#include "cashbook/cashlist.h"

class Tfkasmasukbendahara : public CashListWindow {
    Q_OBJECT
public:
    explicit Tfkasmasukbendahara(const WindowContext &context, QWidget *parent = nullptr);

protected:
    CashEntryDialog *newDialog() override;
};
