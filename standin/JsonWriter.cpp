/*
 * Builds JSON text in a byte buffer by appending as the calls come, so members appear exactly in
 * call order. A stack of flags, one per open object or array, records whether anything has been
 * written inside it yet. separate() checks that stack before every key, value or container to
 * decide on a comma, and a flag set by key() makes the next value follow the colon with no comma.
 * Calls must be balanced and each key followed by exactly one value; take() hands over the text
 * and resets the writer for reuse.
 */
#include "JsonWriter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <cmath>
#include <limits>

namespace standin {

void JsonWriter::separate()
{
    // The value after a key goes straight after the colon. Otherwise a comma precedes every item
    // except the first in its container. At top level the stack is empty, so nothing is inserted.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_first.isEmpty()) {
        if (!m_first.last())
            m_out += ',';
        m_first.last() = false;
    }
}

JsonWriter &JsonWriter::beginObject()
{
    separate();
    m_out += '{';
    m_first.append(true);
    return *this;
}

JsonWriter &JsonWriter::endObject()
{
    // No separate() here: the opening call already cleared the outer level's flag, so closing only
    // pops this level.
    m_out += '}';
    m_first.removeLast();
    return *this;
}

JsonWriter &JsonWriter::beginArray()
{
    separate();
    m_out += '[';
    m_first.append(true);
    return *this;
}

JsonWriter &JsonWriter::endArray()
{
    m_out += ']';
    m_first.removeLast();
    return *this;
}

JsonWriter &JsonWriter::key(const QString &name)
{
    separate();
    m_out += quoted(name);
    m_out += ':';
    m_afterKey = true;
    return *this;
}

JsonWriter &JsonWriter::null()
{
    separate();
    m_out += "null";
    return *this;
}

JsonWriter &JsonWriter::boolean(bool value)
{
    separate();
    m_out += value ? "true" : "false";
    return *this;
}

JsonWriter &JsonWriter::integer(qint64 value)
{
    separate();
    m_out += QByteArray::number(value);
    return *this;
}

JsonWriter &JsonWriter::number(double value)
{
    // NaN and infinities have no JSON form, so they are written as null.
    if (!std::isfinite(value))
        return null();
    separate();
    // Shortest text that reads back to the same double, e.g. 0.1 gives "0.1".
    m_out += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    return *this;
}

JsonWriter &JsonWriter::money(double value)
{
    if (!std::isfinite(value))
        return null();
    separate();
    // Worked: 12.34567 gives "12.3457"; 3.5 gives "3.5000" and then "3.5"; 3.0 gives "3"; -0.00001
    // rounds to "-0.0000", is trimmed to "-0" and ends as "0".
    QByteArray text = QByteArray::number(std::round(value * 10000.0) / 10000.0, 'f', 4);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    if (text == "-0")
        text = "0";
    m_out += text;
    return *this;
}

JsonWriter &JsonWriter::string(const QString &value)
{
    separate();
    m_out += quoted(value);
    return *this;
}

JsonWriter &JsonWriter::value(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return null();
    case QJsonValue::Bool:
        return boolean(v.toBool());
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // toInteger returns the given default when the double is not an integral value in range,
        // so qint64's minimum serves as a "not an integer" mark. The second test still lets that
        // exact minimum through. So 3.0 is written "3" and 2.5 goes through number().
        const qint64 i = v.toInteger(std::numeric_limits<qint64>::min());
        if (i != std::numeric_limits<qint64>::min() || d == double(std::numeric_limits<qint64>::min()))
            return integer(v.toInteger());
        return number(d);
    }
    case QJsonValue::String:
        return string(v.toString());
    case QJsonValue::Array: {
        beginArray();
        for (const QJsonValue &item : v.toArray())
            value(item);
        return endArray();
    }
    case QJsonValue::Object: {
        beginObject();
        const QJsonObject o = v.toObject();
        // QJsonObject iterates its keys in sorted order, so nested objects come out sorted rather
        // than in insertion order.
        for (auto it = o.begin(); it != o.end(); ++it) {
            key(it.key());
            value(it.value());
        }
        return endObject();
    }
    }
    return null();
}

QByteArray JsonWriter::take()
{
    QByteArray out = m_out;
    m_out.clear();
    m_first.clear();
    m_afterKey = false;
    return out;
}

QByteArray JsonWriter::quoted(const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (const char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

QByteArray errorDocument(const QString &code, const QString &message)
{
    JsonWriter w;
    w.beginObject().key(QStringLiteral("error")).beginObject();
    w.key(QStringLiteral("code")).string(code);
    w.key(QStringLiteral("message")).string(message);
    w.endObject().endObject();
    return w.take();
}

} // namespace standin
