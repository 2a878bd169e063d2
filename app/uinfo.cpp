#include "app/uinfo.h"

#include "kit/session.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The picture behind the window: the program's name on a green wash.
QPixmap infoPicture(const QSize &size)
{
    QPixmap picture(size);
    QPainter p(&picture);
    QLinearGradient wash(0, 0, 0, size.height());
    wash.setColorAt(0, QColor(255, 255, 255));
    wash.setColorAt(1, QColor(174, 240, 186));
    p.fillRect(picture.rect(), wash);
    p.setPen(QColor(46, 107, 63));
    QFont title(QStringLiteral("Tahoma"));
    title.setPixelSize(26);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, 60, size.width(), 120), Qt::AlignCenter | Qt::TextWordWrap,
               QStringLiteral("Sistem Informasi\nSekolah"));
    QFont sub(QStringLiteral("Tahoma"));
    sub.setPixelSize(14);
    p.setFont(sub);
    p.drawText(QRect(0, 180, size.width(), 40), Qt::AlignCenter,
               QStringLiteral("Administrasi Keuangan Sekolah"));
    return picture;
}

} // namespace

Tfinfo::Tfinfo(QWidget *parent)
    : FormDialog(parent, QStringLiteral("Tfinfo"), QStringLiteral("Info Software"), QSize(328, 523))
{
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(infoPicture(QSize(328, 523 - 57 - 40)));
    page->addWidget(Image1, 1);

    auto *idRow = new QHBoxLayout;
    idRow->setContentsMargins(10, 6, 10, 6);
    idRow->addWidget(new QLabel(QStringLiteral("ID Product ")));
    cxTextEdit1 = new QLineEdit;
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    idRow->addWidget(cxTextEdit1, 1);
    page->addLayout(idRow);

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("Panel2"));
    bar->setFixedHeight(57);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 4, 8, 4);
    barRow->addStretch(1);
    btnkeluar = new QPushButton(QStringLiteral("Keluar"));
    btnkeluar->setObjectName(QStringLiteral("btnkeluar"));
    btnkeluar->setFixedSize(89, 41);
    btnkeluar->setAutoDefault(false);
    barRow->addWidget(btnkeluar);
    page->addWidget(bar);
    connect(btnkeluar, &QPushButton::clicked, this, [this] { btnkeluarClick(); });
}

void Tfinfo::FormShow()
{
    cxTextEdit1->setText(fmain ? fmain->idproduct : QString());
}

void Tfinfo::btnkeluarClick()
{
    close();
}
