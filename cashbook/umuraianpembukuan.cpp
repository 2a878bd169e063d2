/*
 * Binds the shared bookkeeping name list to tmuraianpembayaran and its column uraianpembayaran.
 * Nothing is overridden, so all behaviour beyond these settings is the base class's.
 */
#include "cashbook/umuraianpembukuan.h"

Tfmuraianpembukuan::Tfmuraianpembukuan(const WindowContext &context, QWidget *parent)
    : BookkeepingNameList({QStringLiteral("Tfmuraianpembukuan"),
                           QStringLiteral("Master Uraian Pembukuan"),
                           {431, 349},
                           QStringLiteral("tmuraianpembayaran"),
                           80},
                          QStringLiteral("uraianpembayaran"), QStringLiteral("Uraian Pembukuan"),
                          QStringLiteral("Isikan Uraian Pembayaran"), context, parent)
{
}
