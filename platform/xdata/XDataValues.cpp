/*
 * Converts values between Qt types and the texts the server uses: URL literals for queries, JSON
 * values for bodies and answers, and percent-encoding of URL text. Date-times are written in local
 * time without a zone. They are read back into local time, converted from the offset when one is
 * sent. The json readers raise EXDataInvalidResponse naming the expected kind for a value of the
 * wrong kind.
 */
#include "XDataValues.h"

#include "XDataErrors.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace tarsel::xdata {

namespace {

QString dateTimeText(const QDateTime &value)
{
    // Values in UTC or at an offset are first moved to local time, since the text carries no zone;
    // milliseconds are always written.
    const QDateTime local = value.timeSpec() == Qt::LocalTime ? value : value.toLocalTime();
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString literalDateTime(const QDateTime &value)
{
    const QDateTime local = value.timeSpec() == Qt::LocalTime ? value : value.toLocalTime();
    // Milliseconds appear only when non-zero: 14:30:05.250 gives "…T14:30:05.250", while
    // 14:30:05.000 gives "…T14:30:05".
    if (local.time().msec() != 0)
        return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

[[noreturn]] void wrongKind(const QString &expected, const QJsonValue &value)
{
    Q_UNUSED(value);
    // Only the expected kind reaches the message; status, URL and body are left empty.
    throw EXDataInvalidResponse(QStringLiteral("esperava %1").arg(expected));
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// '+' is not in the kept set, so a literal plus travels as %2B.
bool keptAsIs(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '-': case '.': case '_': case '~':                         // unreserved
    case '!': case '$': case '&': case '\'': case '(': case ')':
    case '*': case ',': case ';': case '=':                         // sub-delimiters but '+'
    case ':': case '@': case '/': case '?':
        return true;
    default:
        return false;
    }
}

// "yyyy-MM-dd[THH:mm[:ss[.fff]]][Z|+hh:mm]"
const QRegularExpression &dateTimePattern()
{
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,9}))?)?)?"
        "(Z|[+-]\\d{2}:?\\d{2})?$"));
    return re;
}

const QRegularExpression &timePattern()
{
    static const QRegularExpression re(QStringLiteral("^(\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,9}))?)?$"));
    return re;
}

// Pads and cuts the fraction to three digits: "5" gives 500 ms, "05" gives 50 ms, and "123456"
// gives 123 ms, dropping digits past milliseconds.
int msecOf(const QString &fraction)
{
    if (fraction.isEmpty())
        return 0;
    return (fraction + QStringLiteral("00")).left(3).toInt();
}

} // namespace

UriLiteral UriLiteral::integer(qint64 value)
{
    return UriLiteral(QString::number(value));
}

UriLiteral UriLiteral::number(double value)
{
    // NaN and infinities have no literal. The 'f' format with shortest precision writes no
    // exponent, so 1.5 gives "1.5".
    if (!std::isfinite(value))
        throw tarsel::EArgumentException(QStringLiteral("Valor numérico inválido para o servidor."));
    return UriLiteral(QString::number(value, 'f', QLocale::FloatingPointShortest));
}

UriLiteral UriLiteral::decimal(qint64 units, int scale)
{
    if (scale < 0 || scale > 18)
        throw tarsel::EArgumentException(QStringLiteral("Escala decimal inválida: %1.").arg(scale));
    const bool negative = units < 0;
    // Digits of the magnitude, without overflow for the smallest value.
    QString digits = QString::number(static_cast<quint64>(negative ? -(units + 1) : units) + (negative ? 1 : 0));
    // For units -1505 and scale 2, digits "1505" get the point two places from the end, giving
    // "15.05" and then "-15.05". For units 1500 and scale 3, "1.500" is trimmed to "1.5".
    if (scale > 0) {
        // Left-padded so a digit stays before the point: units 5 with scale 3 becomes "0005", then
        // "0.005".
        if (digits.size() <= scale)
            digits = QString(scale - digits.size() + 1, QLatin1Char('0')) + digits;
        digits.insert(digits.size() - scale, QLatin1Char('.'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        // A value with no fractional digits left also loses the point: units 0 with scale 2 goes
        // from "0.00" to "0." to "0".
        if (digits.endsWith(QLatin1Char('.')))
            digits.chop(1);
    }
    if (negative && digits != QLatin1String("0"))
        digits.prepend(QLatin1Char('-'));
    return UriLiteral(digits);
}

UriLiteral UriLiteral::boolean(bool value)
{
    return UriLiteral(value ? QStringLiteral("true") : QStringLiteral("false"));
}

UriLiteral UriLiteral::guid(const QUuid &value)
{
    return UriLiteral(value.toString(QUuid::WithoutBraces).toUpper());
}

UriLiteral UriLiteral::date(const QDate &value)
{
    // An invalid date, date-time or time gives an empty literal rather than raising.
    if (!value.isValid())
        return {};
    return UriLiteral(value.toString(QStringLiteral("yyyy-MM-dd")));
}

UriLiteral UriLiteral::dateTime(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    return UriLiteral(literalDateTime(value));
}

UriLiteral UriLiteral::time(const QTime &value)
{
    if (!value.isValid())
        return {};
    return UriLiteral(value.toString(value.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss")));
}

UriLiteral UriLiteral::enumeration(const QString &jsonName)
{
    return UriLiteral(jsonName);
}

UriLiteral UriLiteral::text(const QString &value)
{
    QString quoted = value;
    // Single quotes are doubled inside the quoted text: O'Hara becomes 'O''Hara'.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return UriLiteral(QLatin1Char('\'') + quoted + QLatin1Char('\''));
}

QByteArray encodeTolerant(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 16);
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // An existing %XX triplet is copied as is, so already encoded text is not encoded twice:
        // "50%25" stays as it is, while a lone "50%" becomes "50%25".
        if (c == '%' && i + 2 < utf8.size() && isHex(utf8[i + 1]) && isHex(utf8[i + 2])) {
            out += utf8.mid(i, 3);
            i += 2;
        } else if (keptAsIs(c)) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

namespace json {

QJsonValue fromGuid(const QUuid &value)
{
    return value.toString(QUuid::WithoutBraces).toUpper();
}

QJsonValue fromDate(const QDate &value)
{
    if (!value.isValid())
        return QJsonValue::Null;
    return value.toString(QStringLiteral("yyyy-MM-dd"));
}

QJsonValue fromDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return QJsonValue::Null;
    return dateTimeText(value);
}

QJsonValue fromTime(const QTime &value)
{
    if (!value.isValid())
        return QJsonValue::Null;
    // Only hours, minutes and seconds are written; milliseconds are dropped, unlike in
    // UriLiteral::time.
    return value.toString(QStringLiteral("HH:mm:ss"));
}

QUuid toGuid(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return {};
    if (!value.isString())
        wrongKind(QStringLiteral("um GUID"), value);
    const QString text = value.toString();
    const QUuid id = QUuid::fromString(text);
    // fromString also gives a null QUuid when parsing fails, so a null result is accepted only for
    // the two spellings listed.
    if (id.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000")
        && text != QLatin1String("{00000000-0000-0000-0000-000000000000}"))
        wrongKind(QStringLiteral("um GUID"), value);
    return id;
}

QDateTime toDateTime(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return {};
    if (!value.isString())
        wrongKind(QStringLiteral("uma data e hora"), value);
    const QRegularExpressionMatch m = dateTimePattern().match(value.toString());
    if (!m.hasMatch())
        wrongKind(QStringLiteral("uma data e hora"), value);
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    QTime time(0, 0);
    // A date without a time reads as midnight. Missing seconds are captured as empty text, which
    // toInt turns into 0.
    if (m.capturedLength(4) > 0)
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), msecOf(m.captured(7)));
    if (!date.isValid() || !time.isValid())
        wrongKind(QStringLiteral("uma data e hora"), value);
    const QString zone = m.captured(8);
    // Without a zone the value is taken as local time, as written.
    if (zone.isEmpty())
        return QDateTime(date, time, Qt::LocalTime);
    int offset = 0;
    if (zone != QLatin1String("Z")) {
        QString digits = zone.mid(1);
        digits.remove(QLatin1Char(':'));
        // "-0300" or "-03:00" leaves the digits "0300", so 3 hours and 0 minutes make 10800
        // seconds, negated to -10800.
        offset = (digits.left(2).toInt() * 60 + digits.mid(2, 2).toInt()) * 60;
        if (zone.startsWith(QLatin1Char('-')))
            offset = -offset;
    }
    return QDateTime(date, time, QTimeZone(offset)).toLocalTime();
}

QDate toDate(const QJsonValue &value)
{
    // Goes through toDateTime, so for a value sent with an offset this is the date after
    // conversion to local time.
    return toDateTime(value).date();
}

QTime toTime(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return {};
    if (!value.isString())
        wrongKind(QStringLiteral("uma hora"), value);
    const QRegularExpressionMatch m = timePattern().match(value.toString());
    if (m.hasMatch()) {
        const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), msecOf(m.captured(4)));
        if (!t.isValid())
            wrongKind(QStringLiteral("uma hora"), value);
        return t;
    }
    // Not a bare time: a full date-time is accepted, and its local time is taken.
    return toDateTime(value).time();
}

QString toText(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return {};
    if (!value.isString())
        wrongKind(QStringLiteral("um texto"), value);
    return value.toString();
}

bool toBoolean(const QJsonValue &value)
{
    // Null is refused here, unlike with text, GUIDs and dates.
    if (!value.isBool())
        wrongKind(QStringLiteral("um valor lógico"), value);
    return value.toBool();
}

qint64 toInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        wrongKind(QStringLiteral("um número inteiro"), value);
    // Qt keeps integers written without a point as 64-bit values.
    const qint64 whole = value.toInteger(std::numeric_limits<qint64>::min());
    // toInteger returns the fallback for a non-integral number, so a result equal to the minimum
    // is refused unless the number really is that value: 2.5 is refused, while
    // -9223372036854775808 is kept.
    if (whole == std::numeric_limits<qint64>::min() && value.toDouble() != double(whole))
        wrongKind(QStringLiteral("um número inteiro"), value);
    return whole;
}

double toNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        wrongKind(QStringLiteral("um número"), value);
    return value.toDouble();
}

} // namespace json

} // namespace tarsel::xdata
