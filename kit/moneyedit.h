#pragma once
// A box for an amount of whole Rupiah. It keeps what was typed or pasted:
// a plain run of digits (and the dots the box put there itself) is
// regrouped with the locale's thousands separators while it is typed
// ("1.250.000" under id_ID). A dot the user typed or pasted is never moved:
// "1.5000" stays as typed (and is refused when read), and so does any other
// text ("Rp 150.000,00", "1e20"). The amount is read with Money::parse. An
// empty box is 0 and a leading minus a negative amount, each left to the
// window's own message.
//
// An action reads the box with read(): a text that is no amount (letters,
// an exponent, a non-zero fraction, more digits than the box holds) is
// refused with a message naming the box, the focus goes back into it and
// the text stays for correction.
//
//   besarEdit = new MoneyEdit;
//   besarEdit->setCaption("Besar");
//   const std::optional<Money> amount = besarEdit->read();
//   if (!amount) return;
#include "data/money.h"

#include <QLineEdit>
#include <optional>

class FormBinder;

class MoneyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget *parent = nullptr);

    // The label the refusal names.
    void setCaption(const QString &caption) { m_caption = caption; }
    QString caption() const { return m_caption; }
    void setMaxDigits(int digits) { m_maxDigits = digits; }

    // The amount typed; nothing when the text is no amount.
    std::optional<Money> amount() const;
    // For an action: the amount, or the refusal shown (see above).
    std::optional<Money> read();
    // The amount, or 0 when the text is none: for boxes the program fills.
    Money value() const;
    void setValue(Money amount);
    // Shows the column's value (null as 0) and gives the amount as a double.
    void bindTo(FormBinder &binder, const QString &field);

    // "Isi <caption> dengan angka yang benar".
    static QString refusal(const QString &caption);

private:
    void regroup();
    // A change the program made: every dot in it is the box's own.
    void takeProgramText();

    QString m_caption;
    int m_maxDigits = Money::kMaxDigits;
    QString m_before;          // the text before the edit under way
    QList<bool> m_typedDots;   // per character of m_before: a dot the user typed
};
