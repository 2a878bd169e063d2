#include "cashbook/umjenispembukuan.h"

Tfmjenispembukuan::Tfmjenispembukuan(const WindowContext &context, QWidget *parent)
    : BookkeepingNameList({QStringLiteral("Tfmjenispembukuan"),
                           QStringLiteral("Jenis Pembukuan"),
                           {425, 368},
                           QStringLiteral("tmjenispembayaran"),
                           71},
                          QStringLiteral("jenispembayaran"), QStringLiteral("Jenis Pembukuan"),
                          QStringLiteral("Isikan Jenis Pembayaran"), context, parent)
{
}
