#pragma once
// "Input Kas Keluar": one cash-out entry of the school; its type and item
// are asked for and kept like a cash-in entry's.
#include "cashbook/cashentrydialog.h"

class Tfinputkaskeluar : public CashEntryDialog {
    Q_OBJECT
public:
    explicit Tfinputkaskeluar(const WindowContext &context, QWidget *parent = nullptr);
};
