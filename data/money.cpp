#include "data/money.h"

#include <QLocale>
#include <cmath>

Money Money::fromDouble(double amount)
{
    if (!std::isfinite(amount))
        return Money();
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

QList<Money> Money::split(int n) const
{
    QList<Money> shares;
    if (n < 1)
        return shares;
    const qint64 share = m_rupiah / n;
    for (int i = 0; i < n - 1; ++i)
        shares.append(Money(share));
    shares.append(Money(m_rupiah - share * (n - 1)));
    return shares;
}
