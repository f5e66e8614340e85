/*
 * Sends REST requests through a TRestModule to resources under a base URL and reads JSON answers
 * into entity objects. Execute joins the base URL with the resource, filling %s placeholders with
 * percent-encoded arguments. It adds the JSON headers and the bearer token, writes any body with
 * EntityWriter and turns every non-2xx answer into an EWebServerException. Get, Post, Patch and
 * Delete all go through Execute. GetContent, GetHeader and LocationResource then read the response
 * the module kept, so they reflect only the most recent call. ReadDocumentList splits a JSON array
 * into element texts and reads each one into a new instance of the given class.
 */
#include "Framework.Common.WebRepository.h"

#include "EntityErrors.h"
#include "EntityReader.h"
#include "EntityRegistry.h"
#include "EntityWriter.h"
#include "Exception.h"
#include "Framework.Common.AppContext.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkReply>
#include <QUrl>

namespace {

// An empty body counts as blank, using the same four white-space characters as isWhitespace.
bool isBlank(const QByteArray &AContent)
{
    for (char c : AContent)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    return true;
}

bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Valid JSON written back without insignificant white space, members in their order.
QByteArray compactJson(const QByteArray &AJson)
{
    // Outside strings, spaces, tabs, CR and LF are dropped. Inside strings, everything is copied,
    // and after a backslash the escaped character is copied too, so \" does not end the string.
    // For example, {"a": "b c"} becomes {"a":"b c"}.
    QByteArray out;
    out.reserve(AJson.size());
    bool inString = false;
    for (qsizetype i = 0; i < AJson.size(); ++i) {
        const char c = AJson.at(i);
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < AJson.size())
                out += AJson.at(++i);
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
            out += c;
        } else if (!isWhitespace(c)) {
            out += c;
        }
    }
    return out;
}

// The texts of the elements of a JSON array that is already known to be valid.
QList<QByteArray> arrayElements(const QByteArray &AJson)
{
    // Starts after the first '[' and splits on commas only at depth 0; brackets and braces inside
    // strings are ignored. For example, [1, {"a":[2,3]}] gives "1" and {"a":[2,3]}. An empty array
    // gives no elements, because the last piece is empty. The closing bracket at depth 0 ends the
    // scan.
    QList<QByteArray> elements;
    qsizetype i = AJson.indexOf('[') + 1;
    int depth = 0;
    bool inString = false;
    qsizetype start = i;
    for (; i < AJson.size(); ++i) {
        const char c = AJson.at(i);
        if (inString) {
            // Skips the escaped character so that an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth == 0) {
                const QByteArray last = AJson.mid(start, i - start).trimmed();
                if (!last.isEmpty())
                    elements.append(last);
                break;
            }
            --depth;
        } else if (c == ',' && depth == 0) {
            elements.append(AJson.mid(start, i - start).trimmed());
            start = i + 1;
        }
    }
    return elements;
}

int defaultPort(const QString &AScheme)
{
    if (AScheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return 443;
    if (AScheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
        return 80;
    return -1;
}

QString withoutTrailingSlash(QString AText)
{
    while (AText.endsWith(QLatin1Char('/')))
        AText.chop(1);
    return AText;
}

// The request never left this computer: its outcome is known (nothing was done).
bool requestNeverSent(int ANetworkError)
{
    return ANetworkError == QNetworkReply::ConnectionRefusedError || ANetworkError == QNetworkReply::HostNotFoundError
           || ANetworkError == QNetworkReply::ProtocolUnknownError;
}

} // namespace

TAbstractWebRepository::TAbstractWebRepository(const TBaseUrl &BaseUrl)
{
    // Throws before the module is created, so FRestModule is set in every constructed object.
    if (BaseUrl.IsEmpty())
        throw tarsel::Exception(QStringLiteral("BaseUrl não informado"));
    FRestModule = std::make_unique<TRestModule>(BaseUrl.Value());
}

TAbstractWebRepository::~TAbstractWebRepository() = default;

// Only %s and %% are recognised. Each %s takes the next argument percent-encoded, so a '/' in an
// argument becomes %2F and stays inside one path segment. Any other character after '%', a
// trailing '%', too few arguments or left-over arguments raise EConvertError. For example,
// "/clientes/%s" with "a b" gives "/clientes/a%20b".
QString TAbstractWebRepository::FormatResource(const QString &AResource, const QStringList &AArgs)
{
    QString result;
    result.reserve(AResource.size() + 40 * AArgs.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < AResource.size(); ++i) {
        const QChar c = AResource.at(i);
        if (c != QLatin1Char('%')) {
            result += c;
            continue;
        }
        const QChar placeholder = i + 1 < AResource.size() ? AResource.at(i + 1) : QChar();
        if (placeholder == QLatin1Char('%')) {
            result += QLatin1Char('%');
        } else if (placeholder == QLatin1Char('s') && next < AArgs.size()) {
            result += QString::fromLatin1(QUrl::toPercentEncoding(AArgs.at(next++)));
        } else {
            throw tarsel::EConvertError(
                QStringLiteral("Formato '%1' inválido ou incompatível com a lista de argumentos").arg(AResource));
        }
        // Skips the character that followed '%'.
        ++i;
    }
    if (next != AArgs.size())
        throw tarsel::EConvertError(
            QStringLiteral("Formato '%1' inválido ou incompatível com a lista de argumentos").arg(AResource));
    return result;
}

void TAbstractWebRepository::Execute(const QByteArray &AMethod, const QString &AResource, const QStringList &AArgs,
                                     const QObject *ABody)
{
    // Without arguments the resource is used unchanged, so a '%' in it is not read as a
    // placeholder and need not be doubled.
    const QString resource = AArgs.isEmpty() ? AResource : FormatResource(AResource, AArgs);

    QByteArray address = withoutTrailingSlash(QUrl(BaseUrl()).toString(QUrl::FullyEncoded)).toUtf8();
    if (!resource.startsWith(QLatin1Char('/')))
        address += '/';
    address += resource.toUtf8();
    const QUrl url = QUrl::fromEncoded(address, QUrl::StrictMode);
    if (!url.isValid())
        throw tarsel::EArgumentException(QStringLiteral("Endereço inválido para a API: %1").arg(QString::fromUtf8(address)));
    // Shown in messages: never the query nor user information.
    const QString shown = url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);

    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Accept-Charset", TRestModule::AcceptCharset);
    request.setRawHeader("Accept-Encoding", "UTF-8");
    if (!SessionToken.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + SessionToken.toUtf8());
    QByteArray body;
    // Content-Type is set only when there is a body; a call without one sends an empty body.
    if (ABody) {
        body = WriteDocument(ABody);
        request.setRawHeader("Content-Type", "application/json");
    }

    const tarsel::net::HttpResult &answer = FRestModule->Send(request, AMethod, body);
    // Even with a 2xx status, the transport outcome is still checked before returning.
    if (answer.status >= 200 && answer.status <= 299) {
        answer.throwIfTransportFailed(shown);
        return;
    }

    std::optional<TGeneralError> generalError = TGeneralError::FromJson(answer.body);
    QString message;
    QJsonParseError parseError;
    QJsonDocument::fromJson(answer.body, &parseError);
    // A JSON error body is shown compacted; anything else is shown as raw text; a blank body
    // leaves the message empty.
    if (!isBlank(answer.body))
        message = parseError.error == QJsonParseError::NoError ? QString::fromUtf8(compactJson(answer.body))
                                                              : QString::fromUtf8(answer.body);
    const QString statusText = QString::fromLatin1(answer.reason);
    // With status 0 and no content, the message is left to the transport branch below.
    if (message.isEmpty() && answer.status != 0) {
        // An error status without content: say which one.
        message = statusText.isEmpty()
                      ? QStringLiteral("A API respondeu com o código %1, sem conteúdo.").arg(answer.status)
                      : QStringLiteral("A API respondeu com o código %1 (%2), sem conteúdo.").arg(answer.status).arg(statusText);
    }
    if (message.isEmpty() && answer.transportFailed) {
        message = tarsel::net::transportErrorMessage(answer.networkError, answer.errorString, shown);
        // For any method but GET, unless the error shows the request never left or it is
        // ContentReSendError, the message warns that the server may already have applied it.
        if (AMethod != "GET" && !requestNeverSent(answer.networkError)
            && answer.networkError != QNetworkReply::ContentReSendError)
            message += QStringLiteral("\nNão se sabe se a operação foi concluída: consulte os dados novamente antes "
                                      "de repetir.");
    }
    throw EWebServerException(answer.status, statusText, message, std::move(generalError));
}

// Returns the body of the response just received; it is reached only when Execute did not throw.
QString TAbstractWebRepository::Get(const QString &AResource, const QStringList &AArgs)
{
    Execute("GET", AResource, AArgs);
    return GetContent();
}

void TAbstractWebRepository::Post(const QString &AResource, const QStringList &AArgs, const QObject *ABody)
{
    Execute("POST", AResource, AArgs, ABody);
}

void TAbstractWebRepository::Post(const QString &AResource, const QObject *ABody)
{
    Execute("POST", AResource, {}, ABody);
}

void TAbstractWebRepository::Patch(const QString &AResource, const QStringList &AArgs, const QObject *ABody)
{
    Execute("PATCH", AResource, AArgs, ABody);
}

void TAbstractWebRepository::Delete(const QString &AResource, const QStringList &AArgs, const QObject *ABody)
{
    Execute("DELETE", AResource, AArgs, ABody);
}

void TAbstractWebRepository::Delete(const QString &AResource, const QStringList &AArgs)
{
    Execute("DELETE", AResource, AArgs);
}

QString TAbstractWebRepository::GetHeader(const QString &Name) const
{
    // Empty until a response has been kept; the header name is sent as Latin-1.
    if (!FRestModule->HasResponse())
        return QString();
    return QString::fromLatin1(FRestModule->Response().header(Name.toLatin1()));
}

QString TAbstractWebRepository::GetContent() const
{
    return QString::fromUtf8(GetRawContent());
}

QByteArray TAbstractWebRepository::GetRawContent() const
{
    return FRestModule->HasResponse() ? FRestModule->Response().body : QByteArray();
}

std::optional<QString> TAbstractWebRepository::LocationResource() const
{
    const QString location = GetHeader(QStringLiteral("Location")).trimmed();
    if (location.isEmpty())
        return std::nullopt;
    const QUrl base(BaseUrl());
    const QUrl target = base.resolved(QUrl::fromEncoded(location.toUtf8(), QUrl::TolerantMode));
    if (!target.isValid() || !target.userInfo().isEmpty()
        || target.scheme().compare(base.scheme(), Qt::CaseInsensitive) != 0
        || target.host().compare(base.host(), Qt::CaseInsensitive) != 0
        || target.port(defaultPort(target.scheme())) != base.port(defaultPort(base.scheme())))
        return std::nullopt;
    const QString basePath = withoutTrailingSlash(base.path(QUrl::FullyEncoded));
    const QString path = target.path(QUrl::FullyEncoded);
    // The check appends '/', so a base path "/api" does not accept "/api2".
    if (!basePath.isEmpty() && path != basePath && !path.startsWith(basePath + QLatin1Char('/')))
        return std::nullopt;
    QString resource = path.mid(basePath.size());
    // A Location equal to the base path gives "/".
    if (resource.isEmpty())
        resource = QStringLiteral("/");
    if (target.hasQuery())
        resource += QLatin1Char('?') + target.query(QUrl::FullyEncoded);
    return resource;
}

bool TAbstractWebRepository::ReadInto(QObject *ATarget, const QByteArray &AContent)
{
    // A blank content gives false without touching the target; otherwise the result is true only
    // when the reader returns an object.
    if (isBlank(AContent))
        return false;
    return tarsel::entity::EntityReader().readInto(ATarget, AContent) != nullptr;
}

std::vector<std::unique_ptr<QObject>> TAbstractWebRepository::ReadDocumentList(const QByteArray &AContent,
                                                                               const QMetaObject &AClass)
{
    std::vector<std::unique_ptr<QObject>> result;
    if (isBlank(AContent))
        return result;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(AContent, &parseError);
    // The whole document is validated first, so arrayElements only ever sees valid JSON, and a
    // non-array raises before any object is made.
    if (parseError.error != QJsonParseError::NoError)
        throw tarsel::entity::EEntityJsonError(
            QStringLiteral("Resposta inválida da API: %1 (posição %2)").arg(parseError.errorString()).arg(parseError.offset));
    if (!doc.isArray())
        throw tarsel::entity::EEntityJsonError(
            QStringLiteral("Resposta inválida da API: esperada uma lista de %1").arg(QString::fromLatin1(AClass.className())));
    for (const QByteArray &element : arrayElements(AContent)) {
        // Null elements are skipped. An element whose read gives false is also left out, and its
        // instance is freed when the unique_ptr goes out of scope.
        if (element == "null")
            continue;
        std::unique_ptr<QObject> object(tarsel::entity::createInstance(&AClass));
        if (ReadInto(object.get(), element))
            result.push_back(std::move(object));
    }
    return result;
}

QByteArray TAbstractWebRepository::WriteDocument(const QObject *ABody)
{
    return tarsel::entity::EntityWriter::toJson(ABody);
}
