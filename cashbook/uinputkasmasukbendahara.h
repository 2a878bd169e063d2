#pragma once
// "Input Kas Masuk Bendahara": one cash-in entry of the treasurer.
#include "cashbook/cashentrydialog.h"

class Tfinputkasmasukbendahara : public CashEntryDialog {
    Q_OBJECT
public:
    explicit Tfinputkasmasukbendahara(const WindowContext &context, QWidget *parent = nullptr);
};
