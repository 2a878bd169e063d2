#include "app/umain.h"

#include <QTabWidget>

Tfmain::Tfmain(QWidget *parent) : SessionWindow(parent)
{
    setObjectName(QStringLiteral("fmain"));
    setWindowTitle(QStringLiteral("Sistem Informasi Sekolah"));
    RzPageControl2 = new QTabWidget(this);
    RzPageControl2->setObjectName(QStringLiteral("RzPageControl2"));
    setCentralWidget(RzPageControl2);
}

bool Tfmain::KirimWA(const QString &, const QString &, const QString &, const QString &,
                     QString *error)
{
    if (error)
        *error = QStringLiteral("not available");
    return false;
}
