/*
 * Converts between whole Rupiah and doubles, variants and typed text, and divides an amount
 * without losing a Rupiah. The conversions from stored values are lenient and turn what they
 * cannot read into zero, while parse() and fromWholeNumber() return nullopt so that the caller can
 * refuse the input. parse() peels off sign, currency and decimals in turn and leaves the digit
 * groups to digitsOf().
 */
#include "data/money.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

Money Money::fromDouble(double amount)
{
    if (!std::isfinite(amount))
        return Money();
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return Money(static_cast<qint64>(std::llround(amount)));
}

Money Money::fromVariant(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return Money();
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? fromDouble(d) : Money();
}

QString Money::format() const
{
    return QLocale().toString(static_cast<qlonglong>(m_rupiah));
}

QString Money::formatRp() const
{
    return QStringLiteral("Rp. ") + format();
}

namespace {

bool isSpace(QChar c) { return c.isSpace(); }

QStringView trimmed(QStringView v)
{
    while (!v.isEmpty() && isSpace(v.front()))
        v = v.mid(1);
    while (!v.isEmpty() && isSpace(v.back()))
        v.chop(1);
    return v;
}

// "Rp", "Rp." and the spaces after it.
QStringView withoutCurrency(QStringView v)
{
    if (v.startsWith(QLatin1String("rp"), Qt::CaseInsensitive)) {
        v = v.mid(2);
        if (v.startsWith(QLatin1Char('.')))
            v = v.mid(1);
        v = trimmed(v);
    }
    return v;
}

// "1.250.000" or "1250000": the digits, or empty when the groups are wrong.
QString digitsOf(QStringView whole)
{
    // "1.250.000" splits into 1, 250 and 000 and passes; "1.25" fails because a later group needs
    // exactly three digits. That keeps a dot typed as a decimal point from being read as 125.
    const QList<QStringView> groups = whole.split(QLatin1Char('.'));
    QString digits;
    for (int i = 0; i < groups.size(); ++i) {
        const QStringView g = groups[i];
        const bool sized = groups.size() == 1 ? !g.isEmpty()
                         : i == 0            ? g.size() >= 1 && g.size() <= 3
                                             : g.size() == 3;
        if (!sized)
            return QString();
        for (const QChar c : g) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return QString();
        }
        digits += g;
    }
    return digits;
}

} // namespace

std::optional<Money> Money::parse(const QString &text, int maxDigits)
{
    QStringView v = trimmed(text);
    // Blank input is a valid zero, not an error; a lone "-" or "Rp" still fails further down for
    // want of digits.
    if (v.isEmpty())
        return Money();
    bool negative = false;
    if (v.startsWith(QLatin1Char('-'))) {
        negative = true;
        v = trimmed(v.mid(1));
    }
    v = withoutCurrency(v);
    // The sign may stand on either side of the currency: "-Rp 5.000" and "Rp -5.000" are both
    // -5000. A second minus is not removed and fails in digitsOf().
    if (!negative && v.startsWith(QLatin1Char('-'))) {
        negative = true;
        v = trimmed(v.mid(1));
    }
    const qsizetype comma = v.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        const QStringView fraction = v.mid(comma + 1);
        // Only one or two zeros may follow the comma: "1.000,00" is 1000, while "1.000,50" and
        // "1.000," are refused instead of being rounded.
        if (fraction.isEmpty() || fraction.size() > 2
            || fraction.count(QLatin1Char('0')) != fraction.size())
            return std::nullopt;
        v = v.left(comma);
    }
    QString digits = digitsOf(v);
    if (digits.isEmpty())
        return std::nullopt;
    // Leading zeros must not count against maxDigits; the last digit stays so that "000" becomes
    // "0".
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    if (digits.size() > maxDigits)
        return std::nullopt;
    const qint64 amount = digits.toLongLong();
    return Money(negative ? -amount : amount);
}

std::optional<Money> Money::fromWholeNumber(double value)
{
    constexpr double kLimit = 1e15;   // kMaxDigits digits
    // Fractions are refused here, where fromDouble() would round them.
    if (!std::isfinite(value) || value != std::trunc(value) || std::fabs(value) >= kLimit)
        return std::nullopt;
    return Money(static_cast<qint64>(value));
}

QList<Money> Money::splitByWeight(const QList<Money> &weights) const
{
    // 128 bits, because an amount times a weight can exceed 64 bits.
    __int128 sum = 0;
    for (const Money &w : weights)
        sum += w.m_rupiah;
    QList<Money> shares(weights.size());
    // With no weights or a zero sum there is nothing to divide by; every share stays zero and the
    // amount is not distributed.
    if (sum == 0)
        return shares;
    QList<__int128> remainders(weights.size());
    qint64 given = 0;
    for (int i = 0; i < weights.size(); ++i) {
        const __int128 scaled = static_cast<__int128>(m_rupiah) * weights[i].m_rupiah;
        __int128 q = scaled / sum, r = scaled % sum;
        // C++ rounds toward zero. Flooring leaves the shares at or below their exact value, so the
        // rest to hand out is never negative. -10 over weights 1, 1, 1 starts as -4 each, and the
        // missing 2 make it -3, -3, -4.
        if (r < 0) {   // floor, not truncation
            q -= 1;
            r += sum;
        }
        shares[i] = Money(static_cast<qint64>(q));
        remainders[i] = r;
        given += static_cast<qint64>(q);
    }
    QList<int> order(weights.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    // The largest remainders get the left-over Rupiah first: 100 over 1 and 2 gives 33 (remainder
    // 1) and 66 (remainder 2), so the second becomes 67. The stable sort favours the earlier share
    // on a tie, which keeps the result repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return remainders[a] > remainders[b]; });
    for (qint64 left = m_rupiah - given, k = 0; left > 0; --left, ++k)
        shares[order[k % order.size()]].m_rupiah += 1;
    return shares;
}
