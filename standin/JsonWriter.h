#pragma once

// A JSON text writer that keeps members in the order they are written: the
// server's documents put "$id" first and "@xdata.type" before the properties,
// and an object's "$id" must come before any "$ref" to it.

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace standin {

class JsonWriter {
public:
    JsonWriter &beginObject();
    JsonWriter &endObject();
    JsonWriter &beginArray();
    JsonWriter &endArray();
    JsonWriter &key(const QString &name);

    JsonWriter &null();
    JsonWriter &boolean(bool value);
    JsonWriter &integer(qint64 value);
    JsonWriter &number(double value);
    JsonWriter &money(double value);             // fixed point, at most four decimals, no exponent
    JsonWriter &string(const QString &value);
    JsonWriter &value(const QJsonValue &value);   // objects inside are written with sorted keys

    QByteArray take();

    static QByteArray quoted(const QString &value);

private:
    void separate();
    QByteArray m_out;
    QList<bool> m_first;       // one entry per open container: nothing written in it yet
    bool m_afterKey = false;
};

// {"error": {"code": ..., "message": ...}}
QByteArray errorDocument(const QString &code, const QString &message);

} // namespace standin
