#include "kit/moneyedit.h"

#include "kit/formbinder.h"

namespace {

// More digits than a double holds exactly are not taken.
constexpr int kMaxDigits = 15;

struct Parsed {
    bool negative = false;
    QString digits;
};

Parsed parse(const QString &text)
{
    Parsed p;
    for (const QChar c : text) {
        if (c.isDigit() && p.digits.size() < kMaxDigits)
            p.digits += c;
        else if (c == QLatin1Char('-') && p.digits.isEmpty())
            p.negative = true;
    }
    return p;
}

QString digitsAfter(const QString &text, int position)
{
    QString digits;
    for (int i = position; i < text.size(); ++i)
        if (text[i].isDigit())
            digits += text[i];
    return digits;
}

} // namespace

MoneyEdit::MoneyEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for the largest amount a column holds, frame and margins included.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-999.999.999.999")) + 16);
    setValue(Money());
    connect(this, &QLineEdit::textEdited, this, [this] { regroup(); });
}

Money MoneyEdit::value() const
{
    const Parsed p = parse(text());
    const Money amount = Money::rupiah(p.digits.toLongLong());
    return p.negative ? -amount : amount;
}

void MoneyEdit::setValue(Money amount)
{
    setText(amount.format());
}

void MoneyEdit::bindTo(FormBinder &binder, const QString &field)
{
    binder.bind(field, [this] { return value().toVariant(); },
                [this](const QVariant &v) { setValue(Money::fromVariant(v)); });
}

// Puts the separators back after a change, keeping the caret before the same
// digit.
void MoneyEdit::regroup()
{
    const QString typed = text();
    const int digitsRight = digitsAfter(typed, cursorPosition()).size();
    const Parsed p = parse(typed);
    QString shown = p.digits.isEmpty() ? QString() : Money::rupiah(p.digits.toLongLong()).format();
    if (p.negative)
        shown.prepend(QLatin1Char('-'));
    if (shown == typed)
        return;
    setText(shown);
    int at = shown.size();
    for (int seen = 0; at > 0 && seen < digitsRight; --at)
        if (shown[at - 1].isDigit())
            ++seen;
    setCursorPosition(at);
}
