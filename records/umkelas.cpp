#include "records/umkelas.h"

Tfmkelas::Tfmkelas(const WindowContext &context, QWidget *parent)
    : NameListWindow({{QStringLiteral("Tfmkelas"), QStringLiteral("Master Kelas"), {426, 396},
                       QStringLiteral("tmkelas"), 80},
                      QStringLiteral("kelas"), QStringLiteral("Kelas"),
                      QStringLiteral("Isikan Kelas"), QString()},
                     context, parent)
{
}
