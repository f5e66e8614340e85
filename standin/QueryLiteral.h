#pragma once

// Query strings as the XData server reads them: every value is percent-decoded
// exactly once, '+' is a plus sign (never a blank), and a text literal may come
// quoted ('D''AVILA').

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace standin {

// %XX sequences become their bytes, read as UTF-8; a '%' not followed by two
// hexadecimal digits is kept as it is.
QString percentDecodeOnce(const QByteArray &encoded);

// "a=1&b=%27x%27" -> [("a","1"), ("b","'x'")]; empty pairs are skipped.
QList<QPair<QString, QString>> decodeQuery(const QByteArray &rawQuery);

// One pair of surrounding single quotes is removed and inner doubled quotes
// become one; an unquoted value is returned unchanged.
QString unquoteLiteral(const QString &value);

} // namespace standin
