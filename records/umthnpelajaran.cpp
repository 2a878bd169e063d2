#include "records/umthnpelajaran.h"

#include "kit/messages.h"

Tfmthnpelajaran::Tfmthnpelajaran(const WindowContext &context, QWidget *parent)
    : NameListWindow({{QStringLiteral("Tfmthnpelajaran"), QStringLiteral("Master Thn Pelajaran"),
                       {423, 395}, QStringLiteral("tmthnpelajaran"), 80, false},
                      QStringLiteral("thnpelajaran"), QStringLiteral("Thn Pelajaran"),
                      QStringLiteral("Isikan Thn Pelajaran"), QStringLiteral("kode <> 0")},
                     context, parent)
{
}

// Placements, fees and payments of every school hang on a year: the answer
// does not matter, nothing is deleted.
bool Tfmthnpelajaran::confirmDelete()
{
    Messages::confirm(QStringLiteral("Anda Tidak Bisa Menghapus Data Thn pelajaran?"));
    return false;
}
