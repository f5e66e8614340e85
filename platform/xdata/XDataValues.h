#pragma once
// The XData forms of scalar values: URI literals for GET parameters, JSON forms
// for bodies and results, and the tolerant encoding of ready-made query texts.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QTime>
#include <QUuid>

namespace tarsel::xdata {

// One GET parameter as an XData URI literal (not yet percent-encoded). A null
// literal leaves its parameter out of the query.
class UriLiteral {
public:
    UriLiteral() = default;   // null

    static UriLiteral integer(qint64 value);
    static UriLiteral number(double value);                 // point, no exponent; NaN/infinity refused
    static UriLiteral decimal(qint64 units, int scale);     // exact fixed point: (125000, 4) is 12.5
    static UriLiteral boolean(bool value);
    static UriLiteral guid(const QUuid &value);             // 36 characters, no braces, no quotes
    static UriLiteral date(const QDate &value);             // invalid date: null
    static UriLiteral dateTime(const QDateTime &value);     // local time, no offset; invalid: null
    static UriLiteral time(const QTime &value);             // invalid time: null
    static UriLiteral enumeration(const QString &jsonName); // bare JSON name
    static UriLiteral text(const QString &value);           // quoted, inner quotes doubled

    bool isNull() const { return m_null; }
    const QString &literal() const { return m_literal; }

private:
    explicit UriLiteral(QString literal) : m_literal(std::move(literal)), m_null(false) {}
    QString m_literal;
    bool m_null = true;
};

// Percent-encodes a text that arrives already encoded: existing %XX stay, blanks
// become %20 (never '+'), the URL's own delimiters ($ ' ( ) , / : & = ? and the
// other sub-delimiters) stay, '+' and everything else is encoded as UTF-8.
QByteArray encodeTolerant(const QString &text);

namespace json {

QJsonValue fromGuid(const QUuid &value);          // upper case, no braces
QJsonValue fromDate(const QDate &value);          // "yyyy-MM-dd"; invalid: null
QJsonValue fromDateTime(const QDateTime &value);  // "yyyy-MM-ddTHH:mm:ss.zzz" local; invalid: null
QJsonValue fromTime(const QTime &value);          // "HH:mm:ss"; invalid: null

// Readers of answer values; a value of the wrong kind raises EXDataInvalidResponse,
// null gives the empty value (null GUID, invalid date, empty text).
QUuid toGuid(const QJsonValue &value);
QDate toDate(const QJsonValue &value);
QDateTime toDateTime(const QJsonValue &value);    // any ISO partial form; an offset converts to local time
QTime toTime(const QJsonValue &value);            // "HH:mm[:ss[.zzz]]" or a date-time's time part
QString toText(const QJsonValue &value);
bool toBoolean(const QJsonValue &value);
qint64 toInteger(const QJsonValue &value);        // whole numbers only, never through double
double toNumber(const QJsonValue &value);

} // namespace json

} // namespace tarsel::xdata
