#pragma once
// "Debet": a deposit into the current student's savings.
#include "savings/movementdialog.h"

class Tfdebettabungan : public MovementDialog {
    Q_OBJECT
public:
    explicit Tfdebettabungan(const WindowContext &context, QWidget *parent = nullptr);
};
