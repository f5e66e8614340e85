/*
 * Checks the report formatting rules by comparing formatted output with the strings the documents
 * print. DisplayFormat::apply is exercised with masks, printf-style specs, the money format, date
 * patterns and the plain default. toMoney and isNumeric are tested as conversions,
 * DecimalValue::rounded for half-away-from-zero rounding, and installedFamily and
 * FontSpec::toQFont for font substitution. Expected text uses the decimal comma, dot grouping and
 * Portuguese month names. Each table-driven test loops over its rows and tags any failure with
 * that row's description or input.
 */
#include "ReportFonts.h"
#include "ReportFormat.h"
#include "ReportTypes.h"

#include <QFontInfo>

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

#include <limits>

using namespace tarsel::report;
using tarsel::Money;

namespace {

// One row of the format table: a description streamed on failure, the format, the input value and
// the expected output, kept as UTF-8 so accented output such as "março" compares after
// QString::fromUtf8.
struct Case {
    const char *what;
    DisplayFormat format;
    QVariant value;
    const char *expected;
};

// Builds a Money value from its raw integer. The cases show that raw carries four decimal places:
// money(10050) is 1.0050, which prints as 1,01, and money(-5000) prints as -R$ 0,50.
QVariant money(qint64 raw) { return QVariant::fromValue(Money::fromRaw(raw)); }

} // namespace

TEST(ReportFormat, FormatsAsTheDocumentsPrintThem)
{
    // Rounding happens before grouping. money(9999949) is 999.9949 and prints as 999,99 with no
    // separator, while 9999950 rounds up to 1000.00 and gains one. The qint64 minimum raw value,
    // -9223372036854775808, is -922337203685477.5808, which rounds half away from zero to ...,58.
    const Case cases[] = {
        {"money mask groups thousands", DisplayFormat::mask("R$ ###,##0.00"), 1234567.891, "R$ 1.234.567,89"},
        {"money mask keeps a leading zero", DisplayFormat::mask("R$ ###,##0.00"), 0.5, "R$ 0,50"},
        {"money mask puts the sign first", DisplayFormat::mask("R$ ###,##0.00"), -12.3, "-R$ 12,30"},
        {"mask rounds a tie away from zero", DisplayFormat::mask("#,##0.00"), money(10050), "1,01"},
        {"mask on a double tie uses its 15 digits", DisplayFormat::mask("0.00"), 1.005, "1,01"},
        {"negative that rounds to zero has no sign", DisplayFormat::mask("0.00"), -0.001, "0,00"},
        {"optional decimals drop", DisplayFormat::mask("0.##"), 12.0, "12"},
        {"optional decimals keep what is there", DisplayFormat::mask("0.##"), 12.5, "12,5"},
        {"rate below one", DisplayFormat::mask("0.##"), 0.65, "0,65"},
        {"rate with more decimals rounds", DisplayFormat::mask("0.##"), 17.999, "18"},
        {"negative section", DisplayFormat::mask("#,##0.00;(#,##0.00)"), -5.0, "(5,00)"},
        {"quoted literal suffix", DisplayFormat::mask("0.00' %'"), 7.5, "7,50 %"},
        {"printf two decimals, no grouping", DisplayFormat::printf("%2.2f"), 1234.5, "1234,50"},
        {"printf pads to its width", DisplayFormat::printf("%6.1f"), 2.25, "   2,3"},
        {"printf on money is exact", DisplayFormat::printf("%2.2f"), money(12345), "1,23"},
        {"printf with text around", DisplayFormat::printf("%.2f %%"), 3.0, "3,00 %"},
        {"printf n groups thousands", DisplayFormat::printf("%n"), 1234567.0, "1.234.567,00"},
        {"printf m is money", DisplayFormat::printf("%m"), -0.5, "-R$ 0,50"},
        {"printf d zero-pads to its precision", DisplayFormat::printf("%.4d"), 42, "0042"},
        {"machine money format", DisplayFormat::money(), money(-5000), "-R$ 0,50"},
        {"money of an integer", DisplayFormat::money(), 1500, "R$ 1.500,00"},
        {"money of a large amount", DisplayFormat::money(), money(123456789012345LL), "R$ 12.345.678.901,23"},
        {"money rounds a tie away from zero", DisplayFormat::money(), money(10050), "R$ 1,01"},
        {"negative money rounds its tie away from zero", DisplayFormat::money(), money(-10050), "-R$ 1,01"},
        {"negative money under half a cent has no sign", DisplayFormat::money(), money(-49), "R$ 0,00"},
        {"money at the type's limit", DisplayFormat::money(), money(std::numeric_limits<qint64>::min()),
         "-R$ 922.337.203.685.477,58"},
        {"money below a thousand is not grouped", DisplayFormat::money(), money(9999949), "R$ 999,99"},
        {"money that rounds up to a thousand is grouped", DisplayFormat::money(), money(9999950), "R$ 1.000,00"},
        {"date pattern", DisplayFormat::date("dd/MM/yyyy"), QDate(2025, 3, 5), "05/03/2025"},
        {"date-time pattern", DisplayFormat::dateTime("dd/MM/yyyy hh:mm"), QDateTime(QDate(2025, 3, 5), QTime(14, 7)),
         "05/03/2025 14:07"},
        {"month names in Portuguese", DisplayFormat::date("dd 'de' MMMM 'de' yyyy"), QDate(2025, 3, 5),
         "05 de março de 2025"},
        {"a text ignores a numeric format", DisplayFormat::mask("0.00"), QStringLiteral("ISENTO"), "ISENTO"},
        {"an empty value prints nothing", DisplayFormat::money(), QVariant(), ""},
        {"plain double uses the decimal comma", DisplayFormat(), 2.5, "2,5"},
        {"plain money trims zeros", DisplayFormat(), money(25000), "2,5"},
        {"plain date", DisplayFormat(), QDate(2025, 1, 2), "02/01/2025"},
        {"plain date-time at midnight shows the date", DisplayFormat(), QDateTime(QDate(2025, 1, 2), QTime(0, 0)), "02/01/2025"},
        {"plain date-time", DisplayFormat(), QDateTime(QDate(2025, 1, 2), QTime(9, 5, 7)), "02/01/2025 09:05:07"},
        {"plain 64-bit code keeps every digit", DisplayFormat(), QVariant(qlonglong(9007199254740993LL)), "9007199254740993"},
    };
    // Every row is checked even after a failure, because EXPECT_EQ does not stop the loop.
    for (const Case &c : cases)
        EXPECT_EQ(c.format.apply(c.value), QString::fromUtf8(c.expected)) << c.what;
}

TEST(ReportFormat, ReadsNumbersExactly)
{
    // Doubles are read through their 15 significant digits, so 0.1 + 0.2 stays 0.3.
    EXPECT_EQ(toMoney(0.1 + 0.2)->raw(), 3000);
    // The fifth decimal, 7, carries into the fourth, moving the value away from zero: -12.3456|7
    // becomes raw -123457.
    EXPECT_EQ(toMoney(-12.34567)->raw(), -123457);
    // A Money value passes through with its raw amount unchanged.
    EXPECT_EQ(toMoney(money(99))->raw(), 99);
    // An integer is scaled to four decimal places, so -7 becomes -70000.
    EXPECT_EQ(toMoney(qlonglong(-7))->raw(), -70000);
    // Texts stay texts, even when they look like numbers.
    EXPECT_FALSE(toMoney(QStringLiteral("12,50")).has_value());
    // A bool is not taken as a number either.
    EXPECT_FALSE(toMoney(true).has_value());
    EXPECT_FALSE(isNumeric(QDate(2025, 1, 1)));
}

// Rounds a DecimalValue built by hand from a digit string, a scale (the count of digits after the
// point) and a sign.
TEST(ReportFormat, RoundsDecimalDigitsHalfAwayFromZero)
{
    const struct {
        const char *digits;
        int scale;
        bool negative;
        int decimals;
        const char *expected;
    } cases[] = {
        {"12345", 4, false, 2, "1.23"},  // 1.2345 -> 1.23 (4 < 5)
        {"12355", 4, false, 3, "1.236"},
        {"99995", 4, false, 3, "10.000"},
        {"5", 1, true, 0, "-1"},
        {"4", 1, true, 0, "0"},
        {"7", 0, false, 2, "7.00"},
    };
    for (const auto &c : cases) {
        // A scale of 4 over "12345" means 1.2345.
        DecimalValue d;
        d.digits = c.digits;
        d.scale = c.scale;
        d.negative = c.negative;
        const DecimalValue r = d.rounded(c.decimals);
        // When the rounded value is below one, integerDigits() is empty, so a "0" is written in
        // its place.
        QString text = QString::fromLatin1(r.integerDigits().isEmpty() ? "0" : r.integerDigits());
        // The point appears only when digits remain after it. The "7" row, scaled from 0 to 2
        // decimals, shows that rounding pads with zeros to give 7.00.
        if (r.scale > 0)
            text += QLatin1Char('.') + QString::fromLatin1(r.fractionDigits());
        // The sign is printed only if the rounded value keeps it. The "4" row (-0.4 rounded to 0
        // decimals) must come out as "0", so rounding to zero clears negative. The "5" row (-0.5)
        // rounds away from zero to -1.
        if (r.negative)
            text.prepend(QLatin1Char('-'));
        EXPECT_EQ(text, QString::fromLatin1(c.expected)) << c.digits << " scale " << c.scale;
    }
}

TEST(ReportFonts, WindowsFamiliesPrintWithInstalledOnes)
{
    const struct {
        const char *asked;
        const char *used;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"Tahoma", "DejaVu Sans Condensed"},
        {"Courier New", "Liberation Mono"},
        {"Times New Roman", "Liberation Serif"},
        {"", "Liberation Sans"},
    };
    for (const auto &c : cases) {
        // The 9 and the true are the point size and bold flag, as the last two checks of the loop
        // read back.
        FontSpec wanted(QString::fromLatin1(c.asked), 9, true);
        // An empty family is mapped to the same family as Arial.
        EXPECT_EQ(installedFamily(wanted.family), QString::fromLatin1(c.used)) << c.asked;
        const QFont font = wanted.toQFont();
        // QFontInfo reports the family the font actually resolved to, so this also requires the
        // substitute to be installed, not just named.
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(c.used)) << c.asked << ": installed";
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 9.0);
        EXPECT_TRUE(font.bold());
    }
}
