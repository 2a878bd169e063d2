#pragma once
// "Input Kas Masuk": one cash-in entry of the school, with its payment or
// bookkeeping type and item.
#include "cashbook/cashentrydialog.h"

class Tfinputkasmasuk : public CashEntryDialog {
    Q_OBJECT
public:
    explicit Tfinputkasmasuk(const WindowContext &context, QWidget *parent = nullptr);
};
