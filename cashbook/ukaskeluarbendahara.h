#pragma once
// "Kas Keluar Bendahara": the treasurer's cash-out rows of a date range and
// the report "BUKU KAS KELUAR" with the name of who entered each.
#include "cashbook/cashlist.h"

class Tfkaskeluarbendahara : public CashListWindow {
    Q_OBJECT
public:
    explicit Tfkaskeluarbendahara(const WindowContext &context, QWidget *parent = nullptr);

protected:
    CashEntryDialog *newDialog() override;
};
