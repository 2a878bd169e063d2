#pragma once
// The form of the cash windows: fields top to bottom, each under its label
// at the left margin, and a bottom bar of buttons 57 pixels high.
#include <QString>

class MoneyEdit;
class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

class CashForm {
public:
    CashForm(QWidget *window, int leftMargin);

    void add(const QString &label, QWidget *field, int width);
    QDateEdit *addDate(const QString &name, const QString &label);
    // Read-only, on the button-face colour.
    QLineEdit *addShown(const QString &name, const QString &label, int width);
    QPlainTextEdit *addMemo(const QString &name, const QString &label, int width, int height);
    MoneyEdit *addMoney(const QString &name, const QString &label, int width);
    // A button of the bar, after those added before; stretch() pushes the
    // next ones to the right edge.
    QPushButton *addButton(const QString &name, const QString &caption);
    void stretch();


private:
    QWidget *m_window;
    QVBoxLayout *m_fields;
    QHBoxLayout *m_bar;
};
