#include "kit/daterange.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

QDateEdit *newDateEdit(const QString &name, QWidget *parent)
{
    auto *box = new QDateEdit(QDate::currentDate(), parent);
    box->setObjectName(name);
    box->setCalendarPopup(true);
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    box->setDisplayFormat(format);
    return box;
}

namespace {

// Turns a blank box's calendar to today's month as it opens.
class OpenOnToday : public QObject {
public:
    explicit OpenOnToday(QDateEdit *box) : QObject(box), m_box(box) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_box->date() == m_box->minimumDate()) {
            const QDate today = QDate::currentDate();
            static_cast<QCalendarWidget *>(watched)->setCurrentPage(today.year(), today.month());
        }
        return false;
    }

private:
    QDateEdit *m_box;
};

} // namespace

QDateEdit *newOptionalDateEdit(const QString &name, QWidget *parent)
{
    QDateEdit *box = newDateEdit(name, parent);
    box->setMinimumDate(QDate(1900, 1, 1));
    box->setSpecialValueText(QStringLiteral(" "));
    box->setDate(box->minimumDate());
    box->calendarWidget()->installEventFilter(new OpenOnToday(box));
    return box;
}

DateRange::DateRange(QWidget *parent) : QWidget(parent)
{
    cxDateEdit1 = newDateEdit(QStringLiteral("cxDateEdit1"), this);
    cxDateEdit2 = newDateEdit(QStringLiteral("cxDateEdit2"), this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Tanggal"), this));
    row->addWidget(cxDateEdit1);
    row->addWidget(new QLabel(QStringLiteral("S/D"), this));
    row->addWidget(cxDateEdit2);
}

void DateRange::setToday()
{
    cxDateEdit1->setDate(QDate::currentDate());
    cxDateEdit2->setDate(QDate::currentDate());
}

QDate DateRange::tgl1() const
{
    return cxDateEdit1->date();
}

QDate DateRange::tgl2() const
{
    return cxDateEdit2->date();
}
