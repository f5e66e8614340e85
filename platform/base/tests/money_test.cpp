/*
 * Tests Money as a fixed point of ten-thousandths: exact decimal rounding to cents under both
 * rules, rounding of floating products, strict parsing of decimal and exponent text up to the
 * qint64 limits, the JSON text round trip, the three Brazilian display forms and refusal of
 * overflow. The helper m uses the throwing parser, so a malformed literal in a table fails loudly
 * instead of passing as zero.
 */
#include "Exception.h"
#include "Money.h"

#include <gtest/gtest.h>

#include <optional>

#include <limits>

using tarsel::Money;
using tarsel::Rounding;

namespace {

Money m(const char *text)
{
    return Money::parse(QByteArrayView(text));
}

// One input with its expected result under HalfEven and under HalfAwayFromZero, all written as
// decimal text so no binary floating step enters the expectation.
struct CentsCase {
    const char *value;
    const char *halfEven;
    const char *halfAway;
};

TEST(Money, RoundingToCentsIsExactOnDecimalTies)
{
    // Worked ties: 1.015 is 101.5 cents, and both rules give 102 because 102 is even and also away
    // from zero; 1.025 is 102.5 cents, so HalfEven stays at 102 while HalfAway goes to 103; -0.005
    // is -0.5 cents, so HalfEven gives 0 and HalfAway gives -0.01.
    const CentsCase cases[] = {
        {"1.015", "1.02", "1.02"},     // binary floating point rounds this tie down
        {"1.025", "1.02", "1.03"},
        {"0.125", "0.12", "0.13"},
        {"10.125", "10.12", "10.13"},
        {"30.125", "30.12", "30.13"},
        {"0.025", "0.02", "0.03"},
        {"-0.025", "-0.02", "-0.03"},
        {"-1.015", "-1.02", "-1.02"},
        {"-0.125", "-0.12", "-0.13"},
        {"2.5", "2.5", "2.5"},
        {"-2.5", "-2.5", "-2.5"},
        {"0.135", "0.14", "0.14"},
        {"45.5549", "45.55", "45.55"},
        {"45.5551", "45.56", "45.56"},
        {"-45.5551", "-45.56", "-45.56"},
        {"0.0049", "0", "0"},
        {"-0.005", "0", "-0.01"},
    };
    for (const CentsCase &c : cases) {
        EXPECT_EQ(m(c.value).roundedToCents(Rounding::HalfEven), m(c.halfEven)) << c.value;
        EXPECT_EQ(m(c.value).roundedToCents(Rounding::HalfAwayFromZero), m(c.halfAway)) << c.value;
    }
}

// 0.123456 times 100.5 is 12.407328, that is 1240.7328 cents, which is below the tie and rounds to
// 12.41 by either rule; 12 % of 45.55 is 5.466, giving 5.47.
TEST(Money, FloatingFactorsAreRoundedByTheRule)
{
    // Fare: 0.123456 per km over 100.5 km is 12.407328.
    EXPECT_EQ(Money::roundCents(0.123456L * 100.5L, Rounding::HalfAwayFromZero), m("12.41"));
    // Taxes: 12 % and 0.65 % of 45.55.
    EXPECT_EQ(m("45.55").mulRoundCents(12.0L / 100, Rounding::HalfAwayFromZero), m("5.47"));
    // 0.65 % of 45.55 is 0.296075, which rounds up to 0.30.
    EXPECT_EQ(m("45.55").mulRoundCents(0.65L / 100, Rounding::HalfAwayFromZero), m("0.30"));
    // A tie that the factor expresses exactly.
    EXPECT_EQ(m("0.01").mulRoundCents(0.5L, Rounding::HalfAwayFromZero), m("0.01"));
    // Half a cent is a true tie here: HalfEven lands on 0, the even count of cents, while HalfAway
    // gives 0.01 on the line above.
    EXPECT_EQ(m("0.01").mulRoundCents(0.5L, Rounding::HalfEven), m("0"));
    EXPECT_EQ(m("-0.01").mulRoundCents(0.5L, Rounding::HalfAwayFromZero), m("-0.01"));
    EXPECT_EQ(Money::roundCents(2.5L / 100, Rounding::HalfEven), m("0.02"));
    EXPECT_EQ(Money::roundCents(-2.5L / 100, Rounding::HalfAwayFromZero), m("-0.03"));
    // fromLongDouble defaults to HalfEven and keeps four decimals, so 1.23456 becomes raw 12346;
    // -1.23455 rounded away from zero becomes raw -12346.
    EXPECT_EQ(Money::fromLongDouble(1.23456L), m("1.2346"));
    EXPECT_EQ(Money::fromLongDouble(-1.23455L, Rounding::HalfAwayFromZero).raw(), -12346);
    // A value beyond the qint64 range of ten-thousandths, or NaN, raises Exception instead of
    // yielding an amount.
    EXPECT_THROW(Money::roundCents(1e30L, Rounding::HalfEven), tarsel::Exception);
    EXPECT_THROW(Money::fromLongDouble(std::numeric_limits<long double>::quiet_NaN()), tarsel::Exception);
}

struct ParseCase {
    const char *text;
    qint64 raw;
};

TEST(Money, ParsesDecimalTextExactly)
{
    // Digits past the fourth decimal round half to even on the exact text: 0.00005 is half a unit
    // and goes to 0, 0.00015 goes to the even 2, and 0.000250001 is past the tie and goes to 3.
    // The last two rows are exactly qint64 max and min.
    const ParseCase valid[] = {
        {"0", 0}, {"-0", 0}, {"12", 120000}, {"12.5", 125000}, {"+3", 30000}, {"1234.5678", 12345678},
        {"0.0001", 1}, {"-0.0001", -1}, {"1e2", 1000000}, {"1.5E-1", 1500}, {"0.00005", 0}, {"0.00015", 2},
        {"0.000250001", 3}, {"-0.00015", -2}, {"0000012.50", 125000}, {"1e-30", 0},
        {"922337203685477.5807", std::numeric_limits<qint64>::max()},
        {"-922337203685477.5808", std::numeric_limits<qint64>::min()},
    };
    for (const ParseCase &c : valid) {
        const auto v = Money::tryParse(QByteArrayView(c.text));
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(v->raw(), c.raw) << c.text;
    }
    // Refused: empty or sign-only text, a comma, spaces on either side, a bare point or exponent,
    // one unit past the maximum, and 1e15, whose 10^19 ten-thousandths exceed qint64.
    for (const char *bad : {"", "-", "abc", "1,5", "1.2.3", "1e", "1e+", "--1", "1 ", " 1", ".", "e5",
                            "922337203685477.5808", "1e15", "99999999999999999999"}) {
        EXPECT_FALSE(Money::tryParse(QByteArrayView(bad)).has_value()) << bad;
        // Each text that tryParse refuses must also make parse throw EConvertError.
        EXPECT_THROW(Money::parse(QByteArrayView(bad)), tarsel::EConvertError) << bad;
    }
    EXPECT_EQ(Money::parse(QStringView(u"7.25")), m("7.25"));
}

TEST(Money, LongDigitRunsAndHugeExponentsAreReadExactlyOrRefused)
{
    // A run of ten million zeros makes the digit counts and exponents far larger than any amount,
    // yet the result must still be exact or refused: 0.(zeros)1 is 10^-10000001, and times
    // 10^10000005 it gives 10000.
    const QByteArray zeros(10000000, '0');
    const struct {
        const char *name;
        QByteArray text;
        std::optional<qint64> raw; // nullopt: refused
    } cases[] = {
        // The exponent takes back every fraction digit: 10^(10000005 - 10000001).
        {"ten million fraction zeros", "0." + zeros + "1e10000005", qint64(10000) * Money::Scale},
        {"ten million integer zeros", "1" + zeros + "e-10000000", Money::Scale},
        {"a tiny amount", "1e-99999999999999999999999", 0},
        {"zero times a huge power", "0e99999999999999999999999", 0},
        {"a huge amount", "1e99999999999999999999999", std::nullopt},
        {"fraction zeros and a huge power", "0." + zeros + "1e99999999999999999999999", std::nullopt},
    };
    for (const auto &c : cases) {
        const auto v = Money::tryParse(QByteArrayView(c.text));
        ASSERT_EQ(v.has_value(), c.raw.has_value()) << c.name;
        if (v) {
            EXPECT_EQ(v->raw(), *c.raw) << c.name;
        }
    }
}

TEST(Money, JsonTextHasNoExponentAndAtMostFourDecimals)
{
    // Raw -1 keeps its leading zero as -0.0001, and qint64 min, whose magnitude has no positive
    // qint64, still prints exactly.
    const struct { qint64 raw; const char *text; } cases[] = {
        {0, "0"}, {125000, "12.5"}, {-1, "-0.0001"}, {10000000, "1000"}, {12345678, "1234.5678"},
        {100, "0.01"}, {std::numeric_limits<qint64>::min(), "-922337203685477.5808"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Money::fromRaw(c.raw).toJsonText(), QByteArray(c.text));
        // Reading each text back gives the same raw count, so the JSON form round-trips.
        EXPECT_EQ(Money::parse(QByteArrayView(c.text)).raw(), c.raw);
    }
}

TEST(Money, BrazilianFormats)
{
    // Each form first rounds to cents half away from zero: 1234567.895 becomes 1234567.90, 999.995
    // carries into 1.000,00, and -0.004 rounds to zero and is shown without a sign.
    const struct { const char *value; const char *currency; const char *money; const char *fixed; } cases[] = {
        {"1234.56", "R$ 1.234,56", "1.234,56", "1234,56"},
        {"0", "R$ 0,00", "0,00", "0,00"},
        {"-0.5", "-R$ 0,50", "-0,50", "-0,50"},
        {"1234567.895", "R$ 1.234.567,90", "1.234.567,90", "1234567,90"},
        {"999.995", "R$ 1.000,00", "1.000,00", "1000,00"},
        {"-0.004", "R$ 0,00", "0,00", "0,00"},
        {"-12.345", "-R$ 12,35", "-12,35", "-12,35"},
        {"100", "R$ 100,00", "100,00", "100,00"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(tarsel::formatCurrency(m(c.value)), QString::fromUtf8(c.currency)) << c.value;
        EXPECT_EQ(tarsel::formatMoney(m(c.value)), QString::fromUtf8(c.money)) << c.value;
        EXPECT_EQ(tarsel::formatFixed2(m(c.value)), QString::fromUtf8(c.fixed)) << c.value;
    }
}

TEST(Money, ArithmeticRefusesOverflow)
{
    // Sums keep all four decimals and are not rounded to cents.
    EXPECT_EQ(m("10.10") + m("0.015"), m("10.115"));
    EXPECT_EQ(m("1") - m("1.5"), m("-0.5"));
    EXPECT_EQ(m("1.5") * 3, m("4.5"));
    EXPECT_EQ(-m("2"), m("-2"));
    EXPECT_LT(m("-0.0001"), Money());
    EXPECT_EQ(Money::fromCents(1012), m("10.12"));
    EXPECT_EQ(Money::fromUnits(7), m("7"));
    const Money max = Money::fromRaw(std::numeric_limits<qint64>::max());
    EXPECT_THROW(max + Money::fromRaw(1), tarsel::Exception);
    EXPECT_THROW(Money::fromRaw(std::numeric_limits<qint64>::min()) - Money::fromRaw(1), tarsel::Exception);
    EXPECT_THROW(-Money::fromRaw(std::numeric_limits<qint64>::min()), tarsel::Exception);
    EXPECT_THROW(max * 2, tarsel::Exception);
    // Rounding the maximum cannot round up without overflow, and it doesn't need to: the raw value
    // ends in 5807, whose last two digits, 07, are below half a cent, so they are dropped and the
    // result is max minus 7.
    EXPECT_EQ(max.roundedToCents(Rounding::HalfAwayFromZero).raw(), std::numeric_limits<qint64>::max() - 7);
    // qint64 max / 1000 units times Scale 10000 exceeds qint64, so fromUnits refuses it.
    EXPECT_THROW(Money::fromUnits(std::numeric_limits<qint64>::max() / 1000), tarsel::Exception);
}

} // namespace
