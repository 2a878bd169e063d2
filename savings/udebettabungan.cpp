/*
 * Passes the deposit kind to MovementDialog, which supplies the dialog's whole behaviour.
 */
#include "savings/udebettabungan.h"

Tfdebettabungan::Tfdebettabungan(const WindowContext &context, QWidget *parent)
    : MovementDialog(context, SavingsKind::Deposit, QStringLiteral("Tfdebettabungan"),
                     QStringLiteral("Debet"), parent)
{
}
