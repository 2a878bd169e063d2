/*
 * Configures NameListWindow for the table tmjurusan and its column jurusan; the window's behaviour
 * comes entirely from that base class.
 */
#include "records/umjurusan.h"

Tfmjurusan::Tfmjurusan(const WindowContext &context, QWidget *parent)
    : NameListWindow({{QStringLiteral("Tfmjurusan"), QStringLiteral("Jurusan/Prodi"), {422, 374},
                       QStringLiteral("tmjurusan")},
                      QStringLiteral("jurusan"), QStringLiteral("Jurusan/Prodi"),
                      QStringLiteral("Isikan Jurusan"), {}}, context, parent)
{
}
