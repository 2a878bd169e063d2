#include "kit/moneyedit.h"

#include "kit/formbinder.h"
#include "kit/messages.h"

#include <QRegularExpression>
#include <algorithm>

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

int commonPrefix(const QString &a, const QString &b)
{
    int n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return n;
}

int commonSuffix(const QString &a, const QString &b)
{
    int n = 0;
    while (n < a.size() && n < b.size() && a[a.size() - 1 - n] == b[b.size() - 1 - n])
        ++n;
    return n;
}

} // namespace

MoneyEdit::MoneyEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for the largest amount a column holds, frame and margins included.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-999.999.999.999")) + 16);
    setValue(Money());
    connect(this, &QLineEdit::textEdited, this, [this] { regroup(); });
    // setText() or clear() by the program; an edit has been taken by regroup() already.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (text() != m_before)
            takeProgramText();
    });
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
    takeProgramText();
}

void MoneyEdit::takeProgramText()
{
    m_before = text();
    m_typedDots = QList<bool>(m_before.size(), false);
}

void MoneyEdit::bindTo(FormBinder &binder, const QString &field)
{
    binder.bind(field, [this] { return value().toVariant(); },
                [this](const QVariant &v) { setValue(Money::fromVariant(v)); });
}

// Puts the separators back after a change to a plain run of digits,
// keeping the caret before the same digit. The digits are never changed,
// and a dot the user typed is never moved: a text with one stays as typed,
// as does a text that is more than digits and dots.
void MoneyEdit::regroup()
{
    const QString typed = text();
    // The edit replaced the part between what it kept in front and behind;
    // it ends at the caret (typing, deleting, pasting) unless that does not fit.
    int kept = int(typed.size()) - cursorPosition();
    if (kept > m_before.size() || QStringView(typed).right(kept) != QStringView(m_before).right(kept))
        kept = commonSuffix(m_before, typed);
    const int front = std::min(commonPrefix(m_before, typed), int(std::min(m_before.size(), typed.size())) - kept);
    QList<bool> typedDots = m_typedDots.mid(0, front);
    for (int i = front; i < typed.size() - kept; ++i)
        typedDots.append(typed[i] == QLatin1Char('.'));
    typedDots += m_typedDots.mid(m_before.size() - kept);
    m_before = typed;
    m_typedDots = typedDots;
    if (!isPlainNumber(typed) || typedDots.contains(true))
        return;
    QString digits = typed;
    digits.remove(QLatin1Char('.'));
    // More digits than the box holds stay as typed, for read() to refuse.
    const std::optional<Money> parsed = Money::parse(digits, m_maxDigits);
    if (!parsed)
        return;
    QString shown = parsed->format();
    if (typed.startsWith(QLatin1Char('-')) && !shown.startsWith(QLatin1Char('-')))
        shown.prepend(QLatin1Char('-'));   // "-0" while a negative amount is typed
    if (shown == typed)
        return;
    const int digitsRight = digitsAfter(typed, cursorPosition());
    setText(shown);
    takeProgramText();
    int at = int(shown.size());
    for (int seen = 0; at > 0 && seen < digitsRight; --at)
        if (shown[at - 1].isDigit())
            ++seen;
    setCursorPosition(at);
}
