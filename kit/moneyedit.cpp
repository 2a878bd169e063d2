#include "kit/moneyedit.h"

#include "kit/formbinder.h"
#include "kit/messages.h"

#include <QRegularExpression>

namespace {

// Digits and dots, after an optional minus.
bool isPlainNumber(const QString &text)
{
    static const QRegularExpression plain(QStringLiteral("^-?[0-9.]+$"));
    return plain.match(text).hasMatch();
}

int digitsAfter(const QString &text, int position)
{
    int digits = 0;
    for (int i = position; i < text.size(); ++i)
        if (text[i].isDigit())
            ++digits;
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

QString MoneyEdit::refusal(const QString &caption)
{
    return QStringLiteral("Isi %1 dengan angka yang benar").arg(caption);
}

std::optional<Money> MoneyEdit::amount() const
{
    return Money::parse(text(), m_maxDigits);
}

std::optional<Money> MoneyEdit::read()
{
    const std::optional<Money> typed = amount();
    if (!typed) {
        Messages::warning(refusal(m_caption));
        setFocus();
    }
    return typed;
}

Money MoneyEdit::value() const
{
    return amount().value_or(Money());
}

void MoneyEdit::setValue(Money amount)
{
    setText(amount.format());
    m_before = text();
}

void MoneyEdit::bindTo(FormBinder &binder, const QString &field)
{
    binder.bind(field, [this] { return value().toVariant(); },
                [this](const QVariant &v) { setValue(Money::fromVariant(v)); });
}

// Puts the separators back after a change to a plain number, keeping the
// caret before the same digit. The digits are never changed: a text that
// is more than digits and dots stays as typed, and so do dots the user
// typed into a number that does not read as one ("150.00").
void MoneyEdit::regroup()
{
    const QString typed = text();
    const QString before = m_before;
    m_before = typed;
    if (!isPlainNumber(typed))
        return;
    std::optional<Money> parsed = Money::parse(typed, m_maxDigits);
    if (!parsed) {
        // A digit typed into or taken out of a grouped number moves its groups.
        const bool onlyDigitsChanged = typed.count(QLatin1Char('.')) <= before.count(QLatin1Char('.'))
                                       && isPlainNumber(before) && Money::parse(before, m_maxDigits);
        if (!onlyDigitsChanged)
            return;
        QString digits = typed;
        digits.remove(QLatin1Char('.'));
        parsed = Money::parse(digits, m_maxDigits);
        if (!parsed)
            return;
    }
    QString shown = parsed->format();
    if (typed.startsWith(QLatin1Char('-')) && !shown.startsWith(QLatin1Char('-')))
        shown.prepend(QLatin1Char('-'));   // "-0" while a negative amount is typed
    if (shown == typed)
        return;
    const int digitsRight = digitsAfter(typed, cursorPosition());
    setText(shown);
    m_before = shown;
    int at = shown.size();
    for (int seen = 0; at > 0 && seen < digitsRight; --at)
        if (shown[at - 1].isDigit())
            ++seen;
    setCursorPosition(at);
}
