/*
 * Reads the newer REST API's JSON error body into a TGeneralError and builds EWebServerException
 * from an answer's status and content. FromJson checks every key with readText and rejects the
 * whole body on any value of the wrong kind. The exception's constructor passes each server text
 * through ReadableServerText and, through Readable, keeps at most kMaxErrorDetails details.
 */
#include "RestErrors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

// A present key must hold a string (or null, which reads as empty).
bool readText(const QJsonObject &AObject, const QString &AKey, QString &AOut)
{
    // An absent or null key leaves AOut untouched and still succeeds, so a caller that starts with
    // an empty AOut reads the missing key as empty.
    const QJsonValue v = AObject.value(AKey);
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isString())
        return false;
    AOut = v.toString();
    return true;
}

// Builds a new error instead of editing the given one, cutting the type, the message and each
// detail's texts; an empty optional passes through unchanged.
std::optional<TGeneralError> Readable(std::optional<TGeneralError> AError)
{
    if (!AError)
        return AError;
    TGeneralError out;
    out.SetErrorType(ReadableServerText(AError->ErrorType()));
    out.SetMessage(ReadableServerText(AError->Message()));
    for (const TDetailedError &d : AError->Details()) {
        // The count is checked before each append, so a body with 1000 details keeps exactly the
        // first 20.
        if (out.Details().size() == kMaxErrorDetails)
            break;
        out.Details().append(TDetailedError(ReadableServerText(d.Identifier()), ReadableServerText(d.Message())));
    }
    return out;
}

} // namespace

QString ReadableServerText(const QString &AText)
{
    if (AText.size() <= kMaxServerTextChars)
        return AText;
    qsizetype n = kMaxServerTextChars;
    // With n at 1000, a high surrogate at index 999 would be split from its pair, so only 999
    // characters are kept and the text stays valid UTF-16; the ellipsis then makes at most 1001
    // characters.
    if (AText.at(n - 1).isHighSurrogate())
        --n;
    return AText.left(n) + QChar(0x2026);
}

std::optional<TGeneralError> TGeneralError::FromJson(const QByteArray &AContent)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(AContent, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject obj = doc.object();
    // An object with none of the three keys, such as a generic status object, is not an error
    // document.
    if (!obj.contains(QLatin1String("type")) && !obj.contains(QLatin1String("message"))
        && !obj.contains(QLatin1String("details")))
        return std::nullopt;

    TGeneralError result;
    if (!readText(obj, QStringLiteral("type"), result.FType)
        || !readText(obj, QStringLiteral("message"), result.FMessage))
        return std::nullopt;

    // Absent or null details mean none; an array is read item by item, and one non-object item or
    // wrong-kind member rejects the whole body, as does details of any other kind.
    const QJsonValue details = obj.value(QLatin1String("details"));
    if (details.isArray()) {
        for (const QJsonValue &item : details.toArray()) {
            if (!item.isObject())
                return std::nullopt;
            TDetailedError detail;
            QString identifier, message;
            if (!readText(item.toObject(), QStringLiteral("identifier"), identifier)
                || !readText(item.toObject(), QStringLiteral("message"), message))
                return std::nullopt;
            result.FDetails.append(TDetailedError(identifier, message));
        }
    } else if (!details.isUndefined() && !details.isNull()) {
        return std::nullopt;
    }
    return result;
}

// The status text becomes the message only when the content is empty; either way the text goes
// through ReadableServerText, so a megabyte body never becomes the exception text.
EWebServerException::EWebServerException(int AStatusCode, const QString &AStatusText,
                                         const QString &AResponseContent,
                                         std::optional<TGeneralError> AGeneralError)
    : Exception(ReadableServerText(AResponseContent.isEmpty() ? AStatusText : AResponseContent)),
      FStatusCode(AStatusCode),
      FStatusText(ReadableServerText(AStatusText)),
      FResponseContent(ReadableServerText(AResponseContent)),
      FGeneralError(Readable(std::move(AGeneralError)))
{
}
