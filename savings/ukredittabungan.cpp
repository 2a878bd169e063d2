/*
 * Passes the withdrawal kind to MovementDialog; the subclass adds no behaviour of its own.
 */
#include "savings/ukredittabungan.h"

Tfkredittabungan::Tfkredittabungan(const WindowContext &context, QWidget *parent)
    : MovementDialog(context, SavingsKind::Withdrawal, QStringLiteral("Tfkredittabungan"),
                     QStringLiteral("Kredit Tabungan"), parent)
{
}
