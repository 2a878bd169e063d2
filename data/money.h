#pragma once
// Whole Rupiah. The columns are double precision; money is held, added,
// split and compared here and converted only at the database edge.
#include <QList>
#include <QString>
#include <QVariant>
#include <compare>
#include <optional>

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

    // The most digits an amount may have: more than a double holds exactly
    // are not taken.
    static constexpr int kMaxDigits = 15;

    // An amount as a clerk types or pastes it, in id_ID form: "150000",
    // "150.000", "Rp 150.000,00", "Rp.150.000", "-5.000". "." groups
    // thousands (in threes when used), a fraction may only be ",0" or ",00".
    // Empty (or only spaces) is 0. Anything else (letters, exponents, a
    // non-zero fraction, misplaced groups, more than maxDigits digits) is
    // refused: no value.
    static std::optional<Money> parse(const QString &text, int maxDigits = kMaxDigits);
    // A spreadsheet's number cell: only a finite whole number of at most
    // kMaxDigits digits is an amount.
    static std::optional<Money> fromWholeNumber(double value);

    // This amount shared in proportion to the weights, by largest remainder:
    // every share is floored, then the Rupiah left over go one at a time to
    // the largest fractions (ties to the earlier weight). The shares add up
    // exactly and none is negative when the amount and the weights are not.
    // Weights that add up to nothing share nothing (all shares 0).
    QList<Money> splitByWeight(const QList<Money> &weights) const;

private:
    constexpr explicit Money(qint64 amount) : m_rupiah(amount) {}
    qint64 m_rupiah = 0;
};
