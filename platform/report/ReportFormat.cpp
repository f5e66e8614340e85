/*
 * Turns cell values into text in the Brazilian style, with a comma for decimals and a dot for
 * thousands. Numbers go through an exact decimal digit string, not binary doubles. toDecimal turns
 * integers, doubles, the money type and convertible program types into a DecimalValue, which is a
 * digit string plus a scale. rounded, integerDigits and fractionDigits then feed the mask, money
 * and printf formatters. DisplayFormat::apply picks a formatter by its kind and falls back to
 * defaultText when a value has no decimal form. spreadsheetFormat turns the same pattern into a
 * spreadsheet number-format code.
 */
#include "ReportFormat.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <QUuid>

#include <cmath>

namespace tarsel::report {

namespace {

// The separators are fixed to the Brazilian convention and do not depend on the process locale.
const QChar kDecimal = QLatin1Char(',');
const QChar kThousands = QLatin1Char('.');

QLocale ptBR()
{
    // Built once, and used only for date and time patterns in DisplayFormat::apply.
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

DecimalValue fromInteger(bool negative, quint64 magnitude)
{
    DecimalValue d;
    // Zero is never negative, so a zero value prints without a sign.
    d.negative = negative && magnitude != 0;
    d.digits = QByteArray::number(magnitude);
    d.scale = 0;
    return d;
}

std::optional<DecimalValue> fromDouble(double v)
{
    // NaN and infinities have no digits, so the caller gets nullopt.
    if (!std::isfinite(v))
        return std::nullopt;
    DecimalValue d;
    d.negative = v < 0;
    // 15 significant digits: what the original formatter read from a double.
    const QByteArray e = QByteArray::number(std::fabs(v), 'e', 14); // d.dddddddddddddde+XX
    const int ePos = e.indexOf('e');
    QByteArray mant = e.left(ePos);
    mant.remove(1, 1); // the point
    const int exp = e.mid(ePos + 1).toInt();
    // The scale is the number of digits after the point: 14 minus the exponent. For example,
    // 123.45 becomes 1.23450000000000e+02, giving mant 123450000000000 and scale 12. The trailing
    // zeros stay here and the formatters trim or round them later.
    int scale = 14 - exp;
    // Magnitudes of 1e15 and above would get a negative scale, so zeros are appended instead. For
    // example, 2e16 has exponent 16 and scale -2, so two zeros are added and the scale becomes 0.
    if (scale < 0) {
        mant.append(QByteArray(-scale, '0'));
        scale = 0;
    }
    d.digits = mant;
    d.scale = scale;
    if (d.isZero())
        d.negative = false;
    return d;
}

// "-123.45", "123,45", "+7": the decimal texts a converter may give.
std::optional<DecimalValue> fromText(QString text)
{
    // The sign is accepted only in front. The first '.' or ',' is the decimal point, and a second
    // separator or any other character rejects the text. So grouped text such as "1.234,5" gives
    // nullopt.
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    DecimalValue d;
    int i = 0;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        d.negative = text[0] == QLatin1Char('-');
        i = 1;
    }
    QByteArray digits;
    int scale = -1;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only ASCII digits are taken, because isDigit also accepts digits from other scripts that
        // could not be appended as '0'..'9'.
        if (c.isDigit() && c.unicode() < 128) {
            digits.append(char(c.unicode()));
            if (scale >= 0)
                ++scale;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && scale < 0) {
            scale = 0;
        } else {
            return std::nullopt;
        }
    }
    // A lone sign or separator, such as "-" or ",", has no digits and is not a number.
    if (digits.isEmpty())
        return std::nullopt;
    d.digits = digits;
    d.scale = scale < 0 ? 0 : scale;
    if (d.isZero())
        d.negative = false;
    return d;
}

// A separator goes before each group of three, counted from the right: "1234567" becomes
// "1.234.567".
QString groupThousands(const QByteArray &intDigits)
{
    QString out;
    const int n = intDigits.size();
    out.reserve(n + n / 3);
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out.append(kThousands);
        out.append(QLatin1Char(intDigits[i]));
    }
    return out;
}

// Fixed-point text: `decimals` places, optional grouping, at least one integer digit.
QString fixedText(const DecimalValue &value, int decimals, bool grouping)
{
    // Rounding comes first, so a carry lands in the integer part before grouping. For example,
    // 9,995 at two places becomes 10,00.
    const DecimalValue r = value.rounded(decimals);
    QByteArray intDigits = r.integerDigits();
    if (intDigits.isEmpty())
        intDigits = "0";
    QString out = grouping ? groupThousands(intDigits) : QString::fromLatin1(intDigits);
    if (decimals > 0) {
        out.append(kDecimal);
        out.append(QString::fromLatin1(r.fractionDigits()));
    }
    // The value was rounded already, so -0,004 at two places prints "0,00" without a minus.
    if (r.negative && !r.isZero())
        out.prepend(QLatin1Char('-'));
    return out;
}

// One mask section holds the literal text before and after the number, the count of '0' integer
// placeholders, and how many fraction digits are forced and allowed. It also records whether ','
// asked for grouping and whether there was any digit placeholder at all.
struct MaskSection {
    QString prefix;
    QString suffix;
    int minInt = 0;
    int minFrac = 0;
    int maxFrac = 0;
    bool grouping = false;
    bool hasDigits = false;
};

// Splits on ';' outside quotes into the positive, negative and zero sections. The quotes stay in
// the text for parseSection, and an empty mask yields one empty section.
QStringList splitSections(const QString &mask)
{
    QStringList sections;
    QString cur;
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            cur.append(c);
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            cur.append(c);
        } else if (c == QLatin1Char(';')) {
            sections.append(cur);
            cur.clear();
        } else {
            cur.append(c);
        }
    }
    sections.append(cur);
    return sections;
}

MaskSection parseSection(const QString &s)
{
    MaskSection m;
    bool inFraction = false;
    bool seenPlaceholder = false;
    QString literal; // pending literal text
    QChar quote;
    // '.' starts the fraction, and ',' before it turns grouping on (after it, ',' is ignored).
    // Each fraction placeholder raises maxFrac, and minFrac becomes the position of the last '0'.
    // So "#,##0.0#" gives minInt 1, grouping on, minFrac 1 and maxFrac 2.
    for (const QChar c : s) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal.append(c);
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        const bool placeholder = c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.')
            || c == QLatin1Char(',');
        if (!placeholder) {
            literal.append(c);
            continue;
        }
        // The first placeholder closes the prefix. Later literal runs are collected into the
        // suffix.
        if (!seenPlaceholder) {
            m.prefix = literal;
            literal.clear();
            seenPlaceholder = true;
        } else if (!literal.isEmpty()) {
            // Literals between placeholders are rare; they are kept after the number.
            m.suffix.append(literal);
            literal.clear();
        }
        if (c == QLatin1Char('.')) {
            inFraction = true;
        } else if (c == QLatin1Char(',')) {
            if (!inFraction)
                m.grouping = true;
        } else if (inFraction) {
            m.hasDigits = true;
            ++m.maxFrac;
            if (c == QLatin1Char('0'))
                m.minFrac = m.maxFrac;
        } else {
            m.hasDigits = true;
            if (c == QLatin1Char('0'))
                ++m.minInt;
        }
    }
    // A section without placeholders keeps all its text as the prefix.
    if (!seenPlaceholder)
        m.prefix = literal;
    else
        m.suffix.append(literal);
    return m;
}

QString applySection(const MaskSection &m, const DecimalValue &value)
{
    // A text-only section prints its text whatever the value.
    if (!m.hasDigits)
        return m.prefix + m.suffix;
    DecimalValue r = value.rounded(m.maxFrac);
    // The sign is dropped here. formatMask adds the minus for the first section, while the
    // negative and zero sections print only their own literals.
    r.negative = false;
    QByteArray intDigits = r.integerDigits();
    if (intDigits.size() < m.minInt)
        intDigits.prepend(QByteArray(m.minInt - intDigits.size(), '0'));
    QByteArray frac = r.fractionDigits();
    // Trailing zeros beyond the forced places are removed. "0.0#" prints 1,50 as "1,5" and 1,25 as
    // "1,25". With no '0' before the point, a value under one has no integer digit: "#.##" prints
    // 0,5 as ",5".
    while (frac.size() > m.minFrac && frac.endsWith('0'))
        frac.chop(1);
    QString out = m.grouping ? groupThousands(intDigits) : QString::fromLatin1(intDigits);
    if (!frac.isEmpty()) {
        out.append(kDecimal);
        out.append(QString::fromLatin1(frac));
    }
    return m.prefix + out + m.suffix;
}

QString trimmedFraction(const DecimalValue &value)
{
    // Every fraction digit is kept and then trailing zeros are trimmed, with no grouping: 123,450
    // becomes "123,45".
    QByteArray intDigits = value.integerDigits();
    if (intDigits.isEmpty())
        intDigits = "0";
    QByteArray frac = value.fractionDigits();
    while (frac.endsWith('0'))
        frac.chop(1);
    QString out = QString::fromLatin1(intDigits);
    if (!frac.isEmpty())
        out += kDecimal + QString::fromLatin1(frac);
    if (value.negative && !value.isZero())
        out.prepend(QLatin1Char('-'));
    return out;
}

QString generalText(double v)
{
    if (!std::isfinite(v))
        return QString::number(v);
    const double a = std::fabs(v);
    // Nonzero magnitudes of 1e15 and above, or below 1e-4, use exponent form. All other values
    // take the 15-digit decimal path.
    if (a != 0 && (a >= 1e15 || a < 1e-4)) {
        QString s = QString::number(v, 'E', 14);
        // 1.23450000000000E+020 -> 1,2345E+20
        const int e = s.indexOf(QLatin1Char('E'));
        QString mant = s.left(e);
        while (mant.endsWith(QLatin1Char('0')))
            mant.chop(1);
        if (mant.endsWith(QLatin1Char('.')))
            mant.chop(1);
        const int exp = s.mid(e + 1).toInt();
        mant.replace(QLatin1Char('.'), kDecimal);
        return mant + QStringLiteral("E") + (exp < 0 ? QStringLiteral("-") : QStringLiteral("+")) + QString::number(std::abs(exp));
    }
    // fromDouble cannot fail here, because v is finite.
    return trimmedFraction(*fromDouble(v));
}

} // namespace

DecimalValue DecimalValue::rounded(int decimals) const
{
    // Rounds half away from zero on the magnitude. Only the first dropped digit decides, and a run
    // of 9s carries left, adding a digit when all of them are 9: 99,6 at zero places gives 100.
    DecimalValue r = *this;
    if (decimals < 0)
        decimals = 0;
    if (r.scale <= decimals) {
        r.digits.append(QByteArray(decimals - r.scale, '0'));
        r.scale = decimals;
        return r;
    }
    const int drop = r.scale - decimals;
    // When there are too few digits for the drop, leading zeros make room for the deciding digit.
    // For example, 0,5 to zero places becomes "05", rounds up on '5' and gives 1, while 0,004
    // becomes "0004" and rounds down to 0.
    if (r.digits.size() <= drop)
        r.digits.prepend(QByteArray(drop - r.digits.size() + 1, '0'));
    const bool up = r.digits[r.digits.size() - drop] >= '5';
    r.digits.chop(drop);
    r.scale = decimals;
    if (up) {
        int i = r.digits.size() - 1;
        while (i >= 0 && r.digits[i] == '9') {
            r.digits[i] = '0';
            --i;
        }
        if (i < 0)
            r.digits.prepend('1');
        else
            r.digits[i] = char(r.digits[i] + 1);
    }
    // A negative value that rounds to zero loses its sign.
    if (r.isZero())
        r.negative = false;
    return r;
}

bool DecimalValue::isZero() const
{
    for (const char c : digits)
        if (c != '0')
            return false;
    return true;
}

QByteArray DecimalValue::integerDigits() const
{
    // Digits left of the point, without leading zeros. The result is empty for values under one,
    // and callers that need a digit replace it with "0".
    QByteArray i = digits.size() > scale ? digits.left(digits.size() - scale) : QByteArray();
    int lead = 0;
    while (lead < i.size() && i[lead] == '0')
        ++lead;
    return i.mid(lead);
}

QByteArray DecimalValue::fractionDigits() const
{
    // Returns exactly `scale` digits, left-padded with zeros when the digit string is shorter:
    // digits "5" with scale 3 give "005".
    if (scale == 0)
        return {};
    if (digits.size() >= scale)
        return digits.right(scale);
    return QByteArray(scale - digits.size(), '0') + digits;
}

std::optional<DecimalValue> toDecimal(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const int type = value.metaType().id();
    // The money type stores an integer count of ten-thousandths and is read exactly with scale 4.
    // The magnitude is taken in unsigned arithmetic so that negating the most negative value
    // cannot overflow.
    if (type == qMetaTypeId<tarsel::Money>()) {
        const qint64 u = value.value<tarsel::Money>().raw();
        DecimalValue d = fromInteger(u < 0, u < 0 ? quint64(0) - quint64(u) : quint64(u));
        d.scale = 4;
        return d;
    }
    // Strings, bools, dates and the other listed types answer nullopt, even though QVariant could
    // convert some of them to numbers.
    switch (type) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
    case QMetaType::Char: {
        const qint64 v = value.toLongLong();
        return fromInteger(v < 0, v < 0 ? quint64(0) - quint64(v) : quint64(v));
    }
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return fromInteger(false, value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
    case QMetaType::Bool:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QUuid:
        return std::nullopt;
    default:
        break;
    }
    // Types of the program (its money type) that give their decimal text or a double.
    if (QMetaType::canConvert(value.metaType(), QMetaType::fromType<QString>())) {
        if (auto d = fromText(value.toString()))
            return d;
    }
    // Reached only when no decimal text was accepted. A double keeps at most 15 significant
    // digits.
    if (QMetaType::canConvert(value.metaType(), QMetaType::fromType<double>())) {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (ok)
            return fromDouble(v);
    }
    return std::nullopt;
}

std::optional<tarsel::Money> toMoney(const QVariant &value)
{
    if (value.metaType().id() == qMetaTypeId<tarsel::Money>())
        return value.value<tarsel::Money>();
    const auto d = toDecimal(value);
    if (!d)
        return std::nullopt;
    // Rounded to four places, the digit string is the count of ten-thousandths. A value too large
    // for qint64 fails toLongLong and gives nullopt.
    const DecimalValue r = d->rounded(4);
    bool ok = false;
    const qint64 units = r.digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return tarsel::Money::fromRaw(r.negative ? -units : units);
}

bool isNumeric(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    const int type = value.metaType().id();
    if (type == qMetaTypeId<tarsel::Money>())
        return true;
    switch (type) { // the common types without building their digits
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return true;
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
    case QMetaType::Bool:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QUuid:
        return false;
    default:
        // Any other type counts as numeric only if toDecimal can build its digits.
        return toDecimal(value).has_value();
    }
}

QString defaultText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return generalText(value.toDouble());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime: {
        // A local date-time at midnight prints as the date alone.
        const QDateTime dt = value.toDateTime().toLocalTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::QUuid:
        return value.toUuid().toString();
    default:
        break;
    }
    if (auto d = toDecimal(value))
        return trimmedFraction(*d);
    return value.toString();
}

QString formatMask(const QString &mask, const DecimalValue &value)
{
    const QStringList sections = splitSections(mask);
    // Sections are chosen on the unrounded value. A negative value uses a non-empty second
    // section, zero uses a non-empty third, and everything else uses the first. So -0,004 under
    // "0.00;(0.00)" still takes the negative section and prints "(0,00)".
    const DecimalValue rounded0 = value; // sections are chosen on the value itself
    if (value.negative && sections.size() >= 2 && !sections[1].isEmpty())
        return applySection(parseSection(sections[1]), value);
    if (value.isZero() && sections.size() >= 3 && !sections[2].isEmpty())
        return applySection(parseSection(sections[2]), value);
    const MaskSection m = parseSection(sections[0]);
    QString out = applySection(m, rounded0);
    // In the first section the minus is added only if the value stays nonzero at the mask's
    // places. So -0,004 under "0.00" prints "0,00".
    if (value.negative && !value.rounded(m.maxFrac).isZero())
        out.prepend(QLatin1Char('-'));
    return out;
}

QString formatMask(const QString &mask, const QVariant &value)
{
    const auto d = toDecimal(value);
    return d ? formatMask(mask, *d) : defaultText(value);
}

QString formatMoney(const DecimalValue &value)
{
    const DecimalValue r = value.rounded(2);
    QByteArray intDigits = r.integerDigits();
    if (intDigits.isEmpty())
        intDigits = "0";
    // Always two places, grouped, with the symbol: -1234,567 becomes "-R$ 1.234,57".
    QString out = QStringLiteral("R$ ") + groupThousands(intDigits) + kDecimal + QString::fromLatin1(r.fractionDigits());
    if (r.negative && !r.isZero())
        out.prepend(QLatin1Char('-'));
    return out;
}

QString formatMoney(const QVariant &value)
{
    if (value.metaType().id() == qMetaTypeId<tarsel::Money>()) {
        // Straight from its ten-thousandths, rounded half away from zero as rounded(2) does.
        const qint64 raw = value.value<tarsel::Money>().raw();
        // Adding 50 and dividing by 100 turns ten-thousandths into cents, rounding half up on the
        // magnitude. For example, raw 12345678 (1234,5678) gives 123457 cents and prints "R$
        // 1.234,57".
        const quint64 cents = ((raw < 0 ? quint64(0) - quint64(raw) : quint64(raw)) + 50) / 100;
        const quint64 fraction = cents % 100;
        // Written in one go: a report writes this for every row.
        char digits[24];
        int n = 0;
        // Integer digits are collected least significant first. The loop runs at least once, so
        // zero writes "0".
        for (quint64 whole = cents / 100; n == 0 || whole > 0; whole /= 10)
            digits[n++] = char('0' + whole % 10);
        QString out;
        out.reserve(1 + 3 + n + n / 3 + 3);
        if (raw < 0 && cents != 0)
            out.append(QLatin1Char('-'));
        out.append(QLatin1String("R$ "));
        for (int i = n - 1; i >= 0; --i) {
            out.append(QLatin1Char(digits[i]));
            // i is the number of digits still to come, so a dot follows whenever a multiple of
            // three remain: 1234 prints "1.234".
            if (i > 0 && i % 3 == 0)
                out.append(kThousands);
        }
        out.append(kDecimal);
        out.append(QLatin1Char(char('0' + fraction / 10)));
        out.append(QLatin1Char(char('0' + fraction % 10)));
        return out;
    }
    const auto d = toDecimal(value);
    return d ? formatMoney(*d) : defaultText(value);
}

QString formatPrintf(const QString &pattern, const QVariant &value)
{
    // Each %[-][width][.precision]type is replaced by the one value, so every specifier shows the
    // same value. "%%" gives a percent sign.
    QString out;
    const int n = pattern.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        if (c != QLatin1Char('%')) {
            out.append(c);
            continue;
        }
        if (i + 1 < n && pattern[i + 1] == QLatin1Char('%')) {
            out.append(QLatin1Char('%'));
            ++i;
            continue;
        }
        int j = i + 1;
        bool leftAlign = false;
        if (j < n && pattern[j] == QLatin1Char('-')) {
            leftAlign = true;
            ++j;
        }
        int width = 0;
        while (j < n && pattern[j].isDigit())
            width = width * 10 + pattern[j++].digitValue();
        int precision = -1;
        if (j < n && pattern[j] == QLatin1Char('.')) {
            ++j;
            precision = 0;
            while (j < n && pattern[j].isDigit())
                precision = precision * 10 + pattern[j++].digitValue();
        }
        // A specifier cut off by the end of the pattern is copied as it stands.
        if (j >= n) {
            out.append(pattern.mid(i));
            break;
        }
        const QChar type = pattern[j].toLower();
        const auto dec = toDecimal(value);
        QString text;
        // %s, and any value without a decimal form, takes the default text. With %s, the precision
        // cuts that text to that many characters.
        if (type == QLatin1Char('s') || !dec) {
            text = defaultText(value);
            if (type == QLatin1Char('s') && precision >= 0)
                text = text.left(precision);
        } else if (type == QLatin1Char('f')) {
            // f and n default to two places, and n adds grouping: "%.1n" prints 1234,56 as
            // "1.234,6".
            text = fixedText(*dec, precision < 0 ? 2 : precision, false);
        } else if (type == QLatin1Char('n')) {
            text = fixedText(*dec, precision < 0 ? 2 : precision, true);
        } else if (type == QLatin1Char('m')) {
            DecimalValue r = dec->rounded(precision < 0 ? 2 : precision);
            QByteArray intDigits = r.integerDigits();
            if (intDigits.isEmpty())
                intDigits = "0";
            text = QStringLiteral("R$ ") + groupThousands(intDigits);
            // A precision of 0 leaves out the comma: "%.0m" prints 5,5 as "R$ 6".
            if (r.scale > 0)
                text += kDecimal + QString::fromLatin1(r.fractionDigits());
            if (r.negative && !r.isZero())
                text.prepend(QLatin1Char('-'));
        } else if (type == QLatin1Char('d') || type == QLatin1Char('u')) {
            text = fixedText(*dec, 0, false);
            // The precision zero-pads the digits after the sign: "%.5d" prints -42 as "-00042".
            if (precision > 0) {
                const bool neg = text.startsWith(QLatin1Char('-'));
                QString digits = neg ? text.mid(1) : text;
                digits = digits.rightJustified(precision, QLatin1Char('0'));
                text = neg ? QStringLiteral("-") + digits : digits;
            }
        } else if (type == QLatin1Char('x')) {
            // Reads the QVariant directly, not the decimal form.
            text = QString::number(value.toLongLong(), 16).toUpper();
        } else { // g, e and anything else: the general form
            text = defaultText(value);
        }
        // Width pads with spaces, right-aligned unless '-' was given. Longer text is never cut.
        if (text.size() < width)
            text = leftAlign ? text.leftJustified(width) : text.rightJustified(width);
        out.append(text);
        i = j;
    }
    return out;
}

QString DisplayFormat::apply(const QVariant &value) const
{
    switch (m_kind) {
    case Kind::None:
        return defaultText(value);
    case Kind::Mask:
        return formatMask(m_pattern, value);
    case Kind::Printf:
        // A null value prints nothing, not even the literal parts of the pattern.
        if (!value.isValid() || value.isNull())
            return {};
        return formatPrintf(m_pattern, value);
    case Kind::Money:
        return formatMoney(value);
    case Kind::Date:
    case Kind::Time:
    case Kind::DateTime: {
        const int t = value.metaType().id();
        // Date-times are shown in local time. A date under a time format, or a time under a date
        // format, prints empty.
        if (t == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime().toLocalTime();
            if (m_kind == Kind::Date)
                return ptBR().toString(dt.date(), m_pattern);
            if (m_kind == Kind::Time)
                return ptBR().toString(dt.time(), m_pattern);
            return ptBR().toString(dt, m_pattern);
        }
        if (t == QMetaType::QDate)
            return m_kind == Kind::Time ? QString() : ptBR().toString(value.toDate(), m_pattern);
        if (t == QMetaType::QTime)
            return m_kind == Kind::Date ? QString() : ptBR().toString(value.toTime(), m_pattern);
        return defaultText(value);
    }
    }
    return defaultText(value);
}

QString DisplayFormat::spreadsheetFormat() const
{
    // Any kind or pattern that is not mapped becomes "General".
    switch (m_kind) {
    case Kind::Money:
        // The minus in the negative section is escaped, so the sheet shows it literally before the
        // symbol.
        return QStringLiteral("\"R$ \"#,##0.00;\\-\"R$ \"#,##0.00");
    case Kind::Mask: {
        // Literal text of the mask goes quoted; the placeholders keep their meaning.
        QString out;
        QString literal;
        auto flush = [&] {
            if (!literal.isEmpty()) {
                out += QLatin1Char('"') + literal + QLatin1Char('"');
                literal.clear();
            }
        };
        QChar quote;
        for (const QChar c : m_pattern) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                else
                    literal.append(c);
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.')
                       || c == QLatin1Char(',') || c == QLatin1Char(';')) {
                flush();
                out.append(c);
            } else {
                literal.append(c);
            }
        }
        flush();
        return out;
    }
    case Kind::Printf: {
        const int p = m_pattern.indexOf(QLatin1Char('%'));
        if (p < 0)
            return QStringLiteral("General");
        int j = p + 1;
        // Flags and width are skipped, because only the precision and the type affect the sheet
        // code.
        while (j < m_pattern.size() && (m_pattern[j].isDigit() || m_pattern[j] == QLatin1Char('-')))
            ++j;
        int precision = -1;
        if (j < m_pattern.size() && m_pattern[j] == QLatin1Char('.')) {
            precision = 0;
            ++j;
            while (j < m_pattern.size() && m_pattern[j].isDigit())
                precision = precision * 10 + m_pattern[j++].digitValue();
        }
        const QChar type = j < m_pattern.size() ? m_pattern[j].toLower() : QChar();
        const int decimals = precision < 0 ? 2 : precision;
        const QString frac = decimals > 0 ? QStringLiteral(".") + QString(decimals, QLatin1Char('0')) : QString();
        // "%2.2f %%" prints a percentage: the sheet shows it as one (its cell holds the fraction).
        const QString percent = m_pattern.mid(j + 1).contains(QLatin1String("%%")) ? QStringLiteral("%") : QString();
        // f and n keep the printf precision, defaulting to two places as formatPrintf does.
        if (type == QLatin1Char('f'))
            return QStringLiteral("0") + frac + percent;
        if (type == QLatin1Char('n'))
            return QStringLiteral("#,##0") + frac + percent;
        if (type == QLatin1Char('m'))
            return QStringLiteral("\"R$ \"#,##0") + frac;
        // d gives whole numbers whatever precision was asked.
        if (type == QLatin1Char('d'))
            return QStringLiteral("0");
        return QStringLiteral("General");
    }
    default:
        return QStringLiteral("General");
    }
}

} // namespace tarsel::report
