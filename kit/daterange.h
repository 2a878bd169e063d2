#pragma once
// The date-range filter of list windows: "Tanggal" cxDateEdit1 "S/D"
// cxDateEdit2, both today when the window is shown. Put it in the filter bar
// and call setToday() from the window's show handler; the list statement
// keeps the rows with tgl >= tgl1() and tgl <= tgl2() (both ends included).
// Changing a date reloads nothing; the window's "Update" does.
#include <QDate>
#include <QDateEdit>
#include <QWidget>

// A date box that takes a date typed whole, "07/02/2010", "7/2/2010" or
// "07022010" (also with "-" or "."), and that Tab leaves instead of moving
// between day, month and year. Typing that is not a date is refused with a
// message when the box is left or Enter is pressed, never dropped silently.
// An optional box (one with a special value text) may be left empty.
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(const QDate &date, QWidget *parent = nullptr);

    // Takes what was typed; false (after telling the user) when it is no date.
    bool acceptTyped();
    // The date a text names in one of the forms above; invalid when none.
    static QDate parseTyped(const QString &text);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    QDateTime dateTimeFromText(const QString &text) const override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool isOptional() const { return !specialValueText().isEmpty(); }
    bool takeTyped(bool tell);
    bool m_refusing = false;
};

class DateRange : public QWidget {
    Q_OBJECT
public:
    explicit DateRange(QWidget *parent = nullptr);

    void setToday();
    QDate tgl1() const;
    QDate tgl2() const;
    // True when "Tanggal" is not after "S/D"; otherwise tells the user so.
    bool inOrder() const;

    DateBox *cxDateEdit1;
    DateBox *cxDateEdit2;
};

// A date box with a calendar and the locale's date format (four-digit
// year), set to today; for single dates (entry dialogs, the deposit window).
DateBox *newDateEdit(const QString &name, QWidget *parent = nullptr);
// A date box that may stay empty (a date of birth not known): its minimum,
// 01/01/1900, is shown blank, and while it is blank its calendar opens on
// today's month rather than on January 1900.
DateBox *newOptionalDateEdit(const QString &name, QWidget *parent = nullptr);
