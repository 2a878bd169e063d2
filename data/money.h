#pragma once
// Whole Rupiah. The columns are double precision; money is held, added,
// split and compared here and converted only at the database edge.
#include <QList>
#include <QString>
#include <QVariant>
#include <compare>

class Money {
public:
    constexpr Money() = default;
    static constexpr Money rupiah(qint64 amount) { return Money(amount); }
    // From the server's double, rounded half away from zero.
    static Money fromDouble(double amount);
    // A null or non-numeric value is 0.
    static Money fromVariant(const QVariant &value);

    constexpr qint64 rupiah() const { return m_rupiah; }
    double toDouble() const { return static_cast<double>(m_rupiah); }
    // For a bound parameter.
    QVariant toVariant() const { return QVariant(toDouble()); }
    // "1.250.000" under the default locale (id_ID).
    QString format() const;
    // "Rp. 1.250.000", as messages write amounts.
    QString formatRp() const;

    constexpr bool isZero() const { return m_rupiah == 0; }
    constexpr Money operator+(Money o) const { return Money(m_rupiah + o.m_rupiah); }
    constexpr Money operator-(Money o) const { return Money(m_rupiah - o.m_rupiah); }
    constexpr Money operator-() const { return Money(-m_rupiah); }
    constexpr Money operator*(qint64 n) const { return Money(m_rupiah * n); }
    Money &operator+=(Money o) { m_rupiah += o.m_rupiah; return *this; }
    Money &operator-=(Money o) { m_rupiah -= o.m_rupiah; return *this; }
    constexpr auto operator<=>(const Money &) const = default;

    // n shares, each rounded down to whole Rupiah, the remainder on the last,
    // so the shares always add up to this amount. n < 1 gives none.
    QList<Money> split(int n) const;

private:
    constexpr explicit Money(qint64 amount) : m_rupiah(amount) {}
    qint64 m_rupiah = 0;
};
