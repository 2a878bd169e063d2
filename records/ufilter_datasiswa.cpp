#include "records/ufilter_datasiswa.h"

#include "data/fmodul.h"
#include "kit/lookupbox.h"
#include "kit/queryhelpers.h"
#include "kit/session.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

Tffilter_datasiswa::Tffilter_datasiswa(QWidget *parent)
    : FormDialog(parent, QStringLiteral("Tffilter_datasiswa"), QStringLiteral("Filter"), QSize(277, 139))
{
    cxLookupComboBox1 = new LookupBox(this);
    cxLookupComboBox1->setObjectName(QStringLiteral("cxLookupComboBox1"));
    cxLookupComboBox1->setDataSource(fmodul->dsskelas, QStringLiteral("skelas"));

    RzBitBtn3 = new QPushButton(QStringLiteral("Ok"), this);
    RzBitBtn3->setObjectName(QStringLiteral("RzBitBtn3"));
    RzBitBtn3->setDefault(true);
    btnkeluar = new QPushButton(QStringLiteral("Batal"), this);
    btnkeluar->setObjectName(QStringLiteral("btnkeluar"));
    connect(RzBitBtn3, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnkeluar, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzBitBtn3);
    buttons->addWidget(btnkeluar);
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Kelas"), this), 0, 0);
    layout->addWidget(cxLookupComboBox1, 1, 0);
    layout->setRowStretch(2, 1);
    layout->addLayout(buttons, 3, 0);
}

void Tffilter_datasiswa::FormShow()
{
    guarded([] {
        OpenQuery(fmodul->dsskelas,
                  QStringLiteral("select kode, kodesekolah, kodekelas, kodejurusan, koderuang, skelas "
                                 "from qrskelas where kode = 1 or kodesekolah = $1 order by kode"),
                  {fmain->idsekolah});
    });
}
