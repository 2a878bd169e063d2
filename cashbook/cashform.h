#pragma once
// The form of the cash windows: fields top to bottom, each under its label
// at the left margin, and a bottom bar of buttons.
#include <QString>

class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
class QWidget;

class CashForm {
public:
    CashForm(QWidget *window, int leftMargin);

    void add(const QString &label, QWidget *field, int width);
    // Buttons of the bar, left to right; a stretch before the right-hand ones.
    QHBoxLayout *bar() const { return m_bar; }

    // The read-only "No. Referensi" box, on the button-face colour.
    static QLineEdit *newReadOnlyBox(const QString &name, QWidget *parent);
    static QPlainTextEdit *newMemo(const QString &name, int height, QWidget *parent);

private:
    QWidget *m_window;
    QVBoxLayout *m_fields;
    QHBoxLayout *m_bar;
};
