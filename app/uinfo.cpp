/*
 * Builds the "Info Software" dialog: a painted picture on top, the product identifier below it and
 * a bar with the close button. The identifier is copied from the session in the constructor and
 * put into its box by FormShow, so a session change in between is not picked up.
 */
#include "app/uinfo.h"
#include "kit/buttons.h"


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
    // A new QPixmap starts with undefined pixels, so the wash has to cover the whole rectangle
    // before any text is drawn.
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
    // The title band runs from y 60 to 180, exactly where the subtitle band begins; move or resize
    // both together.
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

Tfinfo::Tfinfo(const WindowContext &context, QWidget *parent)
    : FormDialog(parent, QStringLiteral("Tfinfo"), QStringLiteral("Info Software"), QSize(328, 523)),
      m_productId(context.session.productId)
{
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    picture = new QLabel;
    picture->setObjectName(QStringLiteral("Image1"));
    // 523 - 57 - 40 leaves 426 pixels for the picture. The 57 is the fixed height of the button
    // bar below, so the two must change together.
    picture->setPixmap(infoPicture(QSize(328, 523 - 57 - 40)));
    page->addWidget(picture, 1);

    auto *idRow = new QHBoxLayout;
    idRow->setContentsMargins(10, 6, 10, 6);
    idRow->addWidget(new QLabel(QStringLiteral("ID Product ")));
    productEdit = new QLineEdit;
    productEdit->setObjectName(QStringLiteral("cxTextEdit1"));
    idRow->addWidget(productEdit, 1);
    page->addLayout(idRow);

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("Panel2"));
    bar->setFixedHeight(57);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 4, 8, 4);
    barRow->addStretch(1);
    closeButton = newBarButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    barRow->addWidget(closeButton);
    page->addWidget(bar);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
}

void Tfinfo::FormShow()
{
    productEdit->setText(m_productId);
}
