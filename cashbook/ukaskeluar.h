#pragma once
// "Buku Kas Keluar": the school's cash-out entries of a date range, every
// academic year, and the report "BUKU KAS KELUAR".
#include "cashbook/cashlist.h"

class Tfkaskeluar : public CashListWindow {
    Q_OBJECT
public:
    explicit Tfkaskeluar(const WindowContext &context, QWidget *parent = nullptr);

protected:
    CashEntryDialog *newDialog() override;
};
