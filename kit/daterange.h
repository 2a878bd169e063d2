#pragma once
// The date-range filter of list windows: "Tanggal" cxDateEdit1 "S/D"
// cxDateEdit2, both today when the window is shown. Put it in the filter bar
// and call setToday() from the window's show handler; the list statement
// keeps the rows with tgl >= tgl1() and tgl <= tgl2() (both ends included).
// Changing a date reloads nothing; the window's "Update" does.
#include <QDate>
#include <QWidget>

class QDateEdit;

class DateRange : public QWidget {
    Q_OBJECT
public:
    explicit DateRange(QWidget *parent = nullptr);

    void setToday();
    QDate tgl1() const;
    QDate tgl2() const;

    QDateEdit *cxDateEdit1;
    QDateEdit *cxDateEdit2;
};

// A date box with a calendar and the locale's date format (four-digit
// year), set to today; for single dates (entry dialogs, the deposit window).
QDateEdit *newDateEdit(const QString &name, QWidget *parent = nullptr);
// A date box that may stay empty (a date of birth not known): its minimum,
// 01/01/1900, is shown blank, and while it is blank its calendar opens on
// today's month rather than on January 1900.
QDateEdit *newOptionalDateEdit(const QString &name, QWidget *parent = nullptr);
