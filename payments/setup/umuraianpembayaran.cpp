/*
 * Sets up a list window for the names in tmuraianpembayaran by handing the base class its titles,
 * table, name column, prompt and the ispembayaran flag column.
 */
#include "payments/setup/umuraianpembayaran.h"

Tfmuraianpembayaran::Tfmuraianpembayaran(const WindowContext &context, QWidget *parent)
    : NameListWindow({{QStringLiteral("Tfmuraianpembayaran"), QStringLiteral("Master Uraian Pembayaran"),
                       {433, 422}, QStringLiteral("tmuraianpembayaran")},
                      QStringLiteral("uraianpembayaran"), QStringLiteral("Uraian Pembayaran"),
                      QStringLiteral("Isikan Uraian Pembayaran"), QStringLiteral("ispembayaran")},
                     context, parent)
{
}
