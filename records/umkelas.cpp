/*
 * Configures NameListWindow for the table tmkelas and its column kelas, and leaves all behaviour
 * to that base class.
 */
#include "records/umkelas.h"

Tfmkelas::Tfmkelas(const WindowContext &context, QWidget *parent)
    : NameListWindow({{QStringLiteral("Tfmkelas"), QStringLiteral("Master Kelas"), {426, 396},
                       QStringLiteral("tmkelas")},
                      QStringLiteral("kelas"), QStringLiteral("Kelas"),
                      QStringLiteral("Isikan Kelas"), {}}, context, parent)
{
}
