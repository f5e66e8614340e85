#pragma once
// Amounts of money: a fixed point of four decimals held as a 64-bit count of
// ten-thousandths. Rounding to cents is exact in decimal; only operations that take
// a floating factor (a rate, a price per kilometre, a percentage) go through
// long double, and are then rounded by the caller's rule.

#include <QByteArray>
#include <QByteArrayView>
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <compare>
#include <optional>

namespace tarsel {

enum class Rounding {
    HalfEven,          // ties go to the even neighbour (ticket and parcel totals, window amounts)
    HalfAwayFromZero,  // ties go away from zero (fares and taxes of the domain model)
};

class Money {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() noexcept = default;

    static constexpr Money fromRaw(qint64 tenThousandths) noexcept { return Money(tenThousandths); }
    static Money fromUnits(qint64 units);      // whole amounts: 12 is 12.0000
    static Money fromCents(qint64 cents);
    // The value rounded to four decimals by the given rule.
    static Money fromLongDouble(long double value, Rounding rule = Rounding::HalfEven);
    // A floating value rounded to cents by the given rule; this is the form the fare and
    // tax computations use: value times 100, rounded to an integer, divided by 100.
    static Money roundCents(long double value, Rounding rule);

    // Exact decimal text with a point separator: "-12", "0.5", "1234.5678", "1.5e2".
    // More than four decimals are rounded half to even. Throws EConvertError.
    static Money parse(QStringView text);
    static Money parse(QByteArrayView text);
    static std::optional<Money> tryParse(QByteArrayView text);

    constexpr qint64 raw() const noexcept { return m_raw; }
    long double toLongDouble() const noexcept { return static_cast<long double>(m_raw) / Scale; }
    double toDouble() const noexcept { return static_cast<double>(toLongDouble()); }
    constexpr bool isZero() const noexcept { return m_raw == 0; }

    // Exact rounding of this amount to cents.
    Money roundedToCents(Rounding rule) const;
    // This amount times a floating factor, rounded to cents by the rule. The product is
    // taken on the exact count of ten-thousandths, so only the factor is inexact.
    Money mulRoundCents(long double factor, Rounding rule) const;

    // The JSON form: point separator, no exponent, at most four decimals, no trailing
    // zeros ("12.5", "0", "-0.0001").
    QByteArray toJsonText() const;

    Money operator-() const;
    Money &operator+=(Money other);
    Money &operator-=(Money other);
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }
    Money operator*(qint64 factor) const;

    friend constexpr bool operator==(Money a, Money b) noexcept = default;
    friend constexpr std::strong_ordering operator<=>(Money a, Money b) noexcept = default;

private:
    constexpr explicit Money(qint64 raw) noexcept : m_raw(raw) {}
    qint64 m_raw = 0;
};

// Brazilian forms; each rounds to cents half away from zero, as the display of
// the original program does.
QString formatCurrency(Money value);  // "R$ 1.234,56", "-R$ 0,50"
QString formatMoney(Money value);     // "1.234,56"
QString formatFixed2(Money value);    // "%2.2f" with a comma: "1234,56"

} // namespace tarsel

Q_DECLARE_METATYPE(tarsel::Money)
