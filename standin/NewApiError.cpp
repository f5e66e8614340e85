/*
 * Serializes a refusal as a JSON object whose "details" array is written even when empty, and
 * raises refusals by throwing NewApiError values; newApiFail is the single place that throws, so
 * callers catch NewApiError to turn it into a reply.
 */
#include "NewApiError.h"

#include "JsonWriter.h"

namespace standin {

QByteArray newApiErrorBody(const QString &type, const QString &message, const QList<NewApiDetail> &details)
{
    JsonWriter w;
    w.beginObject();
    w.key(QStringLiteral("type")).string(type);
    w.key(QStringLiteral("message")).string(message);
    w.key(QStringLiteral("details")).beginArray();
    for (const NewApiDetail &d : details) {
        w.beginObject();
        w.key(QStringLiteral("identifier")).string(d.identifier);
        w.key(QStringLiteral("message")).string(d.message);
        w.endObject();
    }
    w.endArray();
    w.endObject();
    return w.take();
}

void newApiFail(int status, const QString &type, const QString &message, const QList<NewApiDetail> &details)
{
    throw NewApiError{status, type, message, details};
}

void NewApiDetails::throwIfAny(const QString &message) const
{
    // With nothing collected this returns quietly; otherwise every collected detail goes out
    // together in one 400 refusal.
    if (!m_details.isEmpty())
        newApiFail(400, QString::fromLatin1(newapi::kValidation), message, m_details);
}

} // namespace standin
