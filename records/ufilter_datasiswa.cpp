/*
 * Offers the school's classes and the row with key 1 for choosing, and falls back to the first
 * class listed when the box holds no choice.
 */
#include "records/ufilter_datasiswa.h"

Tffilter_datasiswa::Tffilter_datasiswa(const WindowContext &context, QWidget *parent)
    : ClassFilterDialog(context, QStringLiteral("Tffilter_datasiswa"), QSize(277, 139), parent)
{
}

void Tffilter_datasiswa::FormShow()
{
    loadClasses(QStringLiteral("select kode, kodesekolah, skelas from qrskelas "
                               "where kode = 1 or kodesekolah = $1 order by kode"));
}

QVariant Tffilter_datasiswa::chosenClass() const
{
    const QVariant chosen = boxClass();
    return chosen.isNull() ? firstClass() : chosen;
}
