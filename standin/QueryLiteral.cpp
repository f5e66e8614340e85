/*
 * Decodes URL query strings into ordered key/value pairs and strips quoting from text literals.
 * decodeQuery splits on '&' and then on the first '=', and passes each side to percentDecodeOnce.
 * unquoteLiteral is applied separately to a value that has already been decoded.
 */
#include "QueryLiteral.h"

namespace standin {

namespace {
// Maps one hexadecimal digit of either case to 0–15, and any other character to -1 so the caller
// can reject the escape.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

QString percentDecodeOnce(const QByteArray &encoded)
{
    QByteArray out;
    out.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded.at(i);
        // This check makes sure both digits exist, so a trailing "%4" stays literal.
        if (c == '%' && i + 2 < encoded.size()) {
            const int hi = hexValue(encoded.at(i + 1));
            const int lo = hexValue(encoded.at(i + 2));
            if (hi >= 0 && lo >= 0) {
                out.append(char(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.append(c);
    }
    return QString::fromUtf8(out);
}

QList<QPair<QString, QString>> decodeQuery(const QByteArray &rawQuery)
{
    QList<QPair<QString, QString>> result;
    for (const QByteArray &pair : rawQuery.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        // A key with no '=' gets a null value, so "flag&a=1" yields ("flag", "") first.
        if (eq < 0)
            result.append({percentDecodeOnce(pair), QString()});
        else
            result.append({percentDecodeOnce(pair.left(eq)), percentDecodeOnce(pair.mid(eq + 1))});
    }
    return result;
}

QString unquoteLiteral(const QString &value)
{
    // At least two characters are needed, so a lone "'" is returned unchanged; "'it''s'" becomes
    // "it's".
    if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\''))) {
        QString inner = value.mid(1, value.size() - 2);
        inner.replace(QStringLiteral("''"), QStringLiteral("'"));
        return inner;
    }
    return value;
}

} // namespace standin
