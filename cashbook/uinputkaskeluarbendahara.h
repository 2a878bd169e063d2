#pragma once
// "Input Kas Keluar Bendahara": one cash-out entry of the treasurer.
#include "cashbook/cashentrydialog.h"

class Tfinputkaskeluarbendahara : public CashEntryDialog {
    Q_OBJECT
public:
    explicit Tfinputkaskeluarbendahara(const WindowContext &context, QWidget *parent = nullptr);
};
