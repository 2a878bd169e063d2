/*
 * Configures NameListWindow for the table tmruang and its column ruang, and leaves all behaviour
 * to that base class.
 */
#include "records/umruang.h"

Tfmruang::Tfmruang(const WindowContext &context, QWidget *parent)
    : NameListWindow({{QStringLiteral("Tfmruang"), QStringLiteral("Master Ruang"), {427, 316},
                       QStringLiteral("tmruang")},
                      QStringLiteral("ruang"), QStringLiteral("Ruang"),
                      QStringLiteral("Isikan Ruang"), {}}, context, parent)
{
}
