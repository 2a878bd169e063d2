#pragma once
// A box for an amount of whole Rupiah, shown with the locale's thousands
// separators while it is typed ("1.250.000" under id_ID). It takes digits
// and a leading minus, so that a window can refuse a negative amount in its
// own words; an empty box is 0.
//
//   besarEdit = new MoneyEdit;
//   besarEdit->bindTo(binder, "besar");     // a double precision column
//   const Money amount = besarEdit->value();
#include "data/money.h"

#include <QLineEdit>

class FormBinder;

class MoneyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget *parent = nullptr);

    Money value() const;
    void setValue(Money amount);
    // Shows the column's value (null as 0) and gives the amount as a double.
    void bindTo(FormBinder &binder, const QString &field);

private:
    void regroup();
};
