/*
 * Keeps each exception's message together with a UTF-8 copy that what() returns, and converts
 * decimal text to integers, throwing EConvertError with one shared message on text that is not an
 * integer.
 */
#include "Exception.h"

namespace tarsel {

Exception::Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

void Exception::setMessage(const QString &message)
{
    m_message = message;
    m_utf8 = message.toUtf8();
}

QString invalidIntegerMessage(const QString &text)
{
    return QStringLiteral("'%1' não é um valor inteiro válido").arg(text);
}

int strToInt(const QString &text)
{
    bool ok = false;
    // Whitespace at either end is ignored; empty text, other characters and values beyond the
    // type's range all fail, and the message quotes the text as given.
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw EConvertError(invalidIntegerMessage(text));
    return v;
}

qint64 strToInt64(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        throw EConvertError(invalidIntegerMessage(text));
    return v;
}

} // namespace tarsel
