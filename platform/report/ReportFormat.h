#pragma once
// Display formats of the report texts, always in Brazilian Portuguese (decimal comma,
// thousands dot, "R$"), whatever the machine's locale. Numbers are formatted from their
// exact decimal digits: money (tarsel::Money) is never rounded through binary floating
// point on its way to the page.

#include "Money.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

namespace tarsel::report {

// An exact decimal: value = (negative ? -1 : 1) * digits * 10^-scale.
struct DecimalValue {
    bool negative = false;
    QByteArray digits = "0"; // ASCII digits, no sign
    int scale = 0;           // digits after the decimal point

    // Rounds half away from zero to `decimals` places (or pads with zeros).
    DecimalValue rounded(int decimals) const;
    bool isZero() const;
    QByteArray integerDigits() const;  // without leading zeros ("" for zero)
    QByteArray fractionDigits() const; // exactly `scale` digits
};

// The exact decimal of a numeric value: integers, Money, double (its 15 significant
// digits, as the original's formatter read them) and any type convertible to a decimal
// text or to double. Texts, booleans, dates and empty values give nothing.
std::optional<DecimalValue> toDecimal(const QVariant &value);
// The value as money (four decimals, rounded half away from zero), or nothing.
std::optional<tarsel::Money> toMoney(const QVariant &value);
// True for values that toDecimal reads as numbers.
bool isNumeric(const QVariant &value);

// How a text object shows the values it prints.
class DisplayFormat {
public:
    enum class Kind { None, Mask, Printf, Money, Date, Time, DateTime };

    DisplayFormat() = default;
    // The designer's numeric masks: "R$ ###,##0.00", "0.##", "#,##0.00;(#,##0.00)".
    static DisplayFormat mask(const QString &pattern) { return {Kind::Mask, pattern}; }
    // printf-like numeric formats as the designer read them: "%2.2f", "%n", "%m", "%d".
    static DisplayFormat printf(const QString &pattern) { return {Kind::Printf, pattern}; }
    // The machine's money format of the program (pt-BR): "R$ 1.234,50", "-R$ 0,50".
    static DisplayFormat money() { return {Kind::Money, {}}; }
    // Qt date/time patterns, pt-BR month and day names.
    static DisplayFormat date(const QString &pattern = QStringLiteral("dd/MM/yyyy")) { return {Kind::Date, pattern}; }
    static DisplayFormat time(const QString &pattern = QStringLiteral("hh:mm:ss")) { return {Kind::Time, pattern}; }
    static DisplayFormat dateTime(const QString &pattern = QStringLiteral("dd/MM/yyyy hh:mm")) { return {Kind::DateTime, pattern}; }

    Kind kind() const { return m_kind; }
    const QString &pattern() const { return m_pattern; }
    bool isNone() const { return m_kind == Kind::None; }

    // Values the format does not apply to (texts, empty values) print as defaultText().
    QString apply(const QVariant &value) const;
    // Number format of a spreadsheet cell showing the same value ("General" when none).
    QString spreadsheetFormat() const;

    bool operator==(const DisplayFormat &) const = default;

private:
    DisplayFormat(Kind kind, QString pattern) : m_kind(kind), m_pattern(std::move(pattern)) {}
    Kind m_kind = Kind::None;
    QString m_pattern;
};

// A value as plain text: numbers with the decimal comma and no grouping (shortest form),
// dates "dd/MM/yyyy", date-times "dd/MM/yyyy hh:mm:ss" (the date alone at midnight),
// times "hh:mm:ss", empty values as "".
QString defaultText(const QVariant &value);
QString formatMask(const QString &mask, const DecimalValue &value);
QString formatPrintf(const QString &pattern, const QVariant &value);
QString formatMoney(const DecimalValue &value);

// "R$ 1.234,50" for any numeric value; other values as defaultText().
QString formatMoney(const QVariant &value);
QString formatMask(const QString &mask, const QVariant &value);

} // namespace tarsel::report
