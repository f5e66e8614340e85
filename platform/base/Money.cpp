/*
 * Holds money as a single signed 64-bit count of raw units (ten-thousandths, as the parser's shift
 * of 4 shows), and builds values from units, cents, floating values or decimal text. Every step
 * that could leave the 64-bit range throws Exception instead of wrapping. The parser works on the
 * decimal digits themselves, so text such as 0.1 is held exactly, and it rounds half to even only
 * on digits below a raw unit. Cents rounding, JSON text and Brazilian display text (thousands dot,
 * decimal comma) are derived from the same raw count.
 */
#include "Money.h"

#include "Exception.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarsel {

namespace {

[[noreturn]] void overflow()
{
    throw Exception(QStringLiteral("Valor monetário fora do limite"));
}

[[noreturn]] void notMoney(QByteArrayView text)
{
    throw EConvertError(QStringLiteral("'%1' não é um valor monetário válido")
                            .arg(QString::fromUtf8(text.data(), text.size())));
}

qint64 checkedMul(qint64 a, qint64 b)
{
    qint64 r = 0;
    // The builtin reports overflow instead of wrapping, so a too-large product throws before any
    // Money exists.
    if (__builtin_mul_overflow(a, b, &r))
        overflow();
    return r;
}

// Rounds a floating count to an integer by the rule; the count must be finite.
long double roundBy(long double t, Rounding rule)
{
    if (rule == Rounding::HalfAwayFromZero)
        return std::trunc(t + (t < 0 ? -0.5L : 0.5L));
    const long double fl = std::floor(t);
    const long double diff = t - fl;
    if (diff > 0.5L)
        return fl + 1;
    if (diff < 0.5L)
        return fl;
    // Any other rule rounds half to even: 2.5 gives 2 and 3.5 gives 4. For -2.5 the floor is -3,
    // fmod gives -1, so the result is -2.
    return std::fmod(fl, 2.0L) == 0 ? fl : fl + 1;
}

qint64 toCount(long double t)
{
    // 2^63 is exact in long double; anything at or beyond it does not fit.
    constexpr long double limit = 9223372036854775808.0L;
    // Also rejects NaN and infinities, which roundBy would pass through unchanged.
    if (!std::isfinite(t) || t >= limit || t < -limit)
        overflow();
    return static_cast<qint64>(t);
}

// Runs once during static initialisation, so a QVariant holding Money can convert to double.
const bool convertersRegistered = [] {
    QMetaType::registerConverter<Money, double>([](const Money &m) { return m.toDouble(); });
    return true;
}();

} // namespace

Money Money::fromUnits(qint64 units)
{
    return Money(checkedMul(units, Scale));
}

Money Money::fromCents(qint64 cents)
{
    return Money(checkedMul(cents, Scale / 100));
}

Money Money::fromLongDouble(long double value, Rounding rule)
{
    // The value is scaled to raw units before rounding, so the rule applies at the fourth decimal
    // place.
    return Money(toCount(roundBy(value * Scale, rule)));
}

Money Money::roundCents(long double value, Rounding rule)
{
    // Rounds at the cent first, then scales exactly by integer multiplication.
    return fromCents(toCount(roundBy(value * 100.0L, rule)));
}

Money Money::parse(QStringView text)
{
    const QByteArray latin = text.toLatin1();
    return parse(QByteArrayView(latin));
}

Money Money::parse(QByteArrayView text)
{
    if (auto v = tryParse(text))
        return *v;
    notMoney(text);
}

std::optional<Money> Money::tryParse(QByteArrayView text)
{
    const char *p = text.data();
    const char *end = p + text.size();
    bool negative = false;
    // A leading sign is optional; a sign alone leaves no digit and fails below.
    if (p < end && (*p == '-' || *p == '+'))
        negative = (*p++ == '-');

    // Significant digits without leading zeros, and how many of them follow the point.
    QVarLengthArray<char, 40> digits;
    qint64 fracDigits = 0;
    bool anyDigit = false;
    while (p < end && *p >= '0' && *p <= '9') {
        anyDigit = true;
        // Leading zeros are dropped, so "0007" keeps one digit and the digit limit below counts
        // only significant digits.
        if (!digits.isEmpty() || *p != '0')
            digits.append(*p);
        ++p;
    }
    if (p < end && *p == '.') {
        ++p;
        bool fracDigit = false;
        while (p < end && *p >= '0' && *p <= '9') {
            fracDigit = true;
            if (!digits.isEmpty() || *p != '0')
                digits.append(*p);
            ++fracDigits;
            ++p;
        }
        // "." alone fails, but "5." and ".5" are accepted.
        if (!fracDigit && !anyDigit)
            return std::nullopt;
        anyDigit = true;
    }
    if (!anyDigit)
        return std::nullopt;
    qint64 exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool expNegative = false;
        if (p < end && (*p == '-' || *p == '+'))
            expNegative = (*p++ == '-');
        // An exponent marker must be followed by at least one digit.
        if (p == end || *p < '0' || *p > '9')
            return std::nullopt;
        // Held whole up to far beyond any text's count of digits, so that it always
        // offsets the count of fraction digits exactly; past that the value is out of
        // range (or rounds to nothing) whatever the digits are.
        constexpr qint64 exponentCap = qint64(100000000000000000); // 10^17
        while (p < end && *p >= '0' && *p <= '9') {
            exponent = std::min(exponentCap, exponent * 10 + (*p - '0'));
            ++p;
        }
        if (expNegative)
            exponent = -exponent;
    }
    if (p != end)
        return std::nullopt;
    // Every digit was zero, as in "0.000" or "-0e99", so the value is zero whatever the exponent.
    if (digits.isEmpty())
        return Money();

    // value = digits * 10^(exponent - fracDigits); raw = value * 10^4.
    const qint64 shift = exponent - fracDigits + 4;
    const qint64 n = digits.size();
    qint64 keep = shift >= 0 ? n : n + shift;   // digits that form the integer count
    // Nineteen digits always fit in 64 unsigned bits; longer results are rejected before any
    // multiplication, and the range check below catches the rest.
    if (shift >= 0 && n + shift > 19)
        return std::nullopt;
    quint64 count = 0;
    for (qint64 i = 0; i < keep && i < n; ++i) {
        // Guards the multiply-and-add so the unsigned count cannot wrap.
        if (count > (std::numeric_limits<quint64>::max() - 9) / 10)
            return std::nullopt;
        count = count * 10 + static_cast<quint64>(digits[i] - '0');
    }
    for (qint64 i = 0; shift > 0 && i < shift; ++i) {
        if (count > std::numeric_limits<quint64>::max() / 10)
            return std::nullopt;
        count *= 10;
    }
    if (shift < 0) {
        // The dropped digits decide the rounding (half to even).
        int first = 0;
        bool restNonZero = false;
        // Example: "0.00015" gives digits 15 and shift -1, so keep = 1, count = 1 and first = 5
        // with nothing after it. The count is odd, so it rounds up to 2; "0.00005" instead stays
        // 0.
        if (keep >= 0) {
            for (qint64 i = keep; i < n; ++i) {
                if (i == keep)
                    first = digits[i] - '0';
                else if (digits[i] != '0')
                    restNonZero = true;
            }
        } else {
            // Only zeros would precede the digits: below one half.
            first = 0;
            restNonZero = true;
        }
        if (first > 5 || (first == 5 && restNonZero) || (first == 5 && !restNonZero && (count % 2) == 1))
            ++count;
    }
    constexpr quint64 maxPositive = static_cast<quint64>(std::numeric_limits<qint64>::max());
    // The negative range reaches one further than the positive one, so the magnitude of the
    // smallest qint64 is allowed only with a minus sign.
    if (count > maxPositive + (negative ? 1 : 0))
        return std::nullopt;
    if (negative)
        return Money(count == maxPositive + 1 ? std::numeric_limits<qint64>::min()
                                              : -static_cast<qint64>(count));
    return Money(static_cast<qint64>(count));
}

Money Money::roundedToCents(Rounding rule) const
{
    // Integer division truncates toward zero, so q and r share the sign of m_raw, and rounding
    // moves q away from zero.
    qint64 q = m_raw / 100;
    const qint64 r = m_raw % 100;
    const qint64 absR = r < 0 ? -r : r;
    const bool up = absR > 50
        || (absR == 50 && (rule == Rounding::HalfAwayFromZero || (q % 2) != 0));
    if (up)
        q += (m_raw < 0 ? -1 : 1);
    return Money(checkedMul(q, 100));
}

Money Money::mulRoundCents(long double factor, Rounding rule) const
{
    // Converts raw units to cents before applying the factor, so the rounding acts on cents.
    const long double cents = static_cast<long double>(m_raw) * factor / 100.0L;
    return fromCents(toCount(roundBy(cents, rule)));
}

QByteArray Money::toJsonText() const
{
    const bool negative = m_raw < 0;
    // Unsigned negation also gives the magnitude of the smallest qint64, which plain negation
    // would overflow.
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(m_raw) : static_cast<quint64>(m_raw);
    QByteArray out;
    if (negative)
        out += '-';
    out += QByteArray::number(magnitude / Scale);
    quint64 frac = magnitude % Scale;
    if (frac != 0) {
        // Writes the four fraction digits with leading zeros, then trims trailing zeros: raw
        // 123450 gives "12.345", and a whole amount gets no point at all.
        char buf[5] = {'0', '0', '0', '0', 0};
        for (int i = 3; i >= 0; --i) {
            buf[i] = static_cast<char>('0' + frac % 10);
            frac /= 10;
        }
        int len = 4;
        while (len > 0 && buf[len - 1] == '0')
            --len;
        out += '.';
        out.append(buf, len);
    }
    return out;
}

Money Money::operator-() const
{
    // The smallest qint64 has no positive counterpart.
    if (m_raw == std::numeric_limits<qint64>::min())
        overflow();
    return Money(-m_raw);
}

Money &Money::operator+=(Money other)
{
    // The sum is written into m_raw even when it overflows, but the throw follows at once.
    if (__builtin_add_overflow(m_raw, other.m_raw, &m_raw))
        overflow();
    return *this;
}

Money &Money::operator-=(Money other)
{
    if (__builtin_sub_overflow(m_raw, other.m_raw, &m_raw))
        overflow();
    return *this;
}

Money Money::operator*(qint64 factor) const
{
    return Money(checkedMul(m_raw, factor));
}

namespace {

// Integer part with "." every three digits, then "," and the two cents.
QString brazilian(Money value, bool thousands)
{
    // Rounds half away from zero at the cent first, so the shown digits never come from a
    // truncated raw count.
    const qint64 cents = value.roundedToCents(Rounding::HalfAwayFromZero).raw() / 100;
    const bool negative = cents < 0;
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(cents) : static_cast<quint64>(cents);
    const QString units = QString::number(magnitude / 100);
    QString grouped;
    if (thousands) {
        const qsizetype n = units.size();
        for (qsizetype i = 0; i < n; ++i) {
            // Puts a dot before each group of three digits counted from the right: 1234567 becomes
            // "1.234.567", and with cents 89 the result is "1.234.567,89".
            if (i > 0 && (n - i) % 3 == 0)
                grouped += QLatin1Char('.');
            grouped += units.at(i);
        }
    } else {
        grouped = units;
    }
    const quint64 c = magnitude % 100;
    grouped += QLatin1Char(',');
    grouped += QLatin1Char(static_cast<char>('0' + c / 10));
    grouped += QLatin1Char(static_cast<char>('0' + c % 10));
    // The sign goes before the grouped digits; formatCurrency moves it ahead of the currency
    // symbol.
    return negative ? QLatin1Char('-') + grouped : grouped;
}

} // namespace

QString formatCurrency(Money value)
{
    const QString digits = brazilian(value, true);
    if (digits.startsWith(QLatin1Char('-')))
        return QStringLiteral("-R$ ") + digits.mid(1);
    return QStringLiteral("R$ ") + digits;
}

QString formatMoney(Money value)
{
    return brazilian(value, true);
}

QString formatFixed2(Money value)
{
    return brazilian(value, false);
}

} // namespace tarsel
