#pragma once
// "Kredit Tabungan": a withdrawal from the current student's savings, with
// a note; never more than the balance.
#include "savings/movementdialog.h"

class Tfkredittabungan : public MovementDialog {
    Q_OBJECT
public:
    explicit Tfkredittabungan(const WindowContext &context, QWidget *parent = nullptr);
};
