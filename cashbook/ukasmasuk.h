#pragma once
// "Buku Kas Masuk": the school's cash-in entries of a date range, every
// academic year, beside the student payments the cash book shows (which
// are neither changed nor deleted here), and the report "BUKU KAS MASUK".
#include "cashbook/cashlist.h"

class Tfkasmasuk : public CashListWindow {
    Q_OBJECT
public:
    explicit Tfkasmasuk(const WindowContext &context, QWidget *parent = nullptr);

protected:
    CashEntryDialog *newDialog() override;
};
