/*
 * Builds and sends the HTTP requests of an XData module and turns the answers into JSON values or
 * raw bytes. A ServiceRequest collects a call's verb, its encoded path, its query parameters (GET
 * only) and its body members (POST/PUT only). sendCall joins these with the root into an encoded
 * URL and passes it to send, which every entry point shares. send copies a header template that is
 * rebuilt only when the process-wide eager-fetch depth changes, runs the request hook and sends
 * synchronously; it throws for transport failures and for answers outside 2xx. Each call method
 * then reads the body in the shape it expects and throws EXDataInvalidResponse for a body it
 * cannot read.
 */
#include "XDataClient.h"

#include "EntityLazy.h"
#include "EntityWriter.h"
#include "SyncHttp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringList>
#include <QUrl>

#include <atomic>

namespace tarsel::xdata {

namespace {

// Shared by every client in the process. Being atomic, it can be set from one thread while another
// thread reads it on send.
std::atomic<int> g_maxEagerFetchDepth{3};

// Percent-encodes each "/"-separated piece but keeps the slashes themselves: "a b/c" gives
// "a%20b/c". A leading slash gives a leading "/", and an empty path gives empty bytes.
QByteArray encodeSegments(const QString &path)
{
    QByteArray out;
    const QStringList parts = path.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += '/';
        out += QUrl::toPercentEncoding(parts[i]);
    }
    return out;
}

QByteArray verbOf(HttpMethod method)
{
    switch (method) {
    case HttpMethod::Get: return QByteArrayLiteral("GET");
    case HttpMethod::Post: return QByteArrayLiteral("POST");
    case HttpMethod::Put: return QByteArrayLiteral("PUT");
    }
    // Reached only for a value outside the three enumerators.
    return QByteArrayLiteral("POST");
}

bool isBlank(const QByteArray &body)
{
    return body.trimmed().isEmpty();
}

// The answer must be JSON; anything else (an HTML page, a cut document) is refused here.
QJsonDocument parseAnswer(const QByteArray &body, int status, const QString &url)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw EXDataInvalidResponse(QStringLiteral("o conteúdo não é um JSON válido"),
                                    status, url, body);
    return doc;
}

// Only the start of a body is ever kept: it is cut to a readable length anyway.
QString bodyText(const QByteArray &body)
{
    // UTF-8 uses at most four bytes per character, so the kept bytes hold at least
    // kMaxServerTextChars characters whenever the body is that long.
    return QString::fromUtf8(body.left(4 * kMaxServerTextChars));
}

// Reads an error body of the form {"error": {"code": "...", "message": "..."}}. With a string
// code, it throws with that code, the message (empty unless it is a string) and true. Any other
// body, JSON or not, throws with an empty code and message and false. The start of the body goes
// along in both cases.
[[noreturn]] void throwErrorAnswer(int status, const QByteArray &body, const QString &url)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error == QJsonParseError::NoError && doc.isObject()) {
        const QJsonValue error = doc.object().value(QLatin1String("error"));
        if (error.isObject() && error.toObject().value(QLatin1String("code")).isString()) {
            const QJsonObject e = error.toObject();
            const QJsonValue message = e.value(QLatin1String("message"));
            throw EXDataOperationRequestException(status, e.value(QLatin1String("code")).toString(),
                                                  message.isString() ? message.toString() : QString(),
                                                  bodyText(body), url, true);
        }
    }
    throw EXDataOperationRequestException(status, QString(), QString(), bodyText(body), url, false);
}

} // namespace

void setMaxEagerFetchDepth(int depth)
{
    g_maxEagerFetchDepth.store(depth);
}

int maxEagerFetchDepth()
{
    return g_maxEagerFetchDepth.load();
}

// --- ServiceRequest -----------------------------------------------------------

ServiceRequest::ServiceRequest(HttpMethod method, const QString &contract, const QString &methodSegment)
    : m_method(method),
      m_service(contract.startsWith(QLatin1Char('I')) ? contract.mid(1) : contract),
      m_methodSegment(methodSegment)
{
}

// Replaces the service segment outright, including a name derived from the contract by dropping
// its "I".
ServiceRequest &ServiceRequest::contractSegment(const QString &segment)
{
    m_service = segment;
    return *this;
}

ServiceRequest &ServiceRequest::query(const QString &name, const UriLiteral &value)
{
    if (m_method != HttpMethod::Get)
        throw tarsel::EArgumentException(
            QStringLiteral("O parâmetro \"%1\" de uma chamada POST/PUT vai no corpo, não na consulta.").arg(name));
    // Parameters are kept in call order, and a repeated name is appended a second time rather than
    // replaced.
    m_query.append({name, value});
    return *this;
}

ServiceRequest &ServiceRequest::body(const QString &name, const QJsonValue &value)
{
    if (m_method == HttpMethod::Get)
        throw tarsel::EArgumentException(
            QStringLiteral("O parâmetro \"%1\" de uma chamada GET vai na consulta, não no corpo.").arg(name));
    // The value is wrapped in a one-element array because QJsonDocument writes only arrays and
    // objects, and then the brackets are cut off: 5 gives "[5]" and then "5".
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return bodyJsonText(name, text.mid(1, text.size() - 2));
}

// Returns the member of that name, reset to an empty text member, or appends a new one. Naming a
// parameter again replaces its earlier value but keeps its first position in the body.
ServiceRequest::BodyMember &ServiceRequest::member(const QString &name)
{
    if (m_method == HttpMethod::Get)
        throw tarsel::EArgumentException(
            QStringLiteral("O parâmetro \"%1\" de uma chamada GET vai na consulta, não no corpo.").arg(name));
    BodyMember fresh;
    fresh.name = name;
    for (auto &m : m_body) {
        if (m.name == name) {
            m = fresh;
            return m;
        }
    }
    m_body.append(fresh);
    return m_body.last();
}

ServiceRequest &ServiceRequest::bodyJsonText(const QString &name, const QByteArray &json)
{
    member(name).text = json;
    return *this;
}

ServiceRequest &ServiceRequest::bodyEntity(const QString &name, const QObject *entity)
{
    BodyMember &m = member(name);
    m.kind = BodyMember::Kind::Entity;
    m.entity = entity;
    return *this;
}

ServiceRequest &ServiceRequest::bodyEntityList(const QString &name, const QList<QObject *> &entities)
{
    BodyMember &m = member(name);
    m.kind = BodyMember::Kind::EntityList;
    m.entities = entities;
    return *this;
}

ServiceRequest &ServiceRequest::readOnly()
{
    m_readOnly = true;
    return *this;
}

QString ServiceRequest::path() const
{
    QByteArray out = encodeSegments(m_service);
    // An empty method segment leaves only the service: ("ServicoRest", "codigo") gives
    // "ServicoRest/codigo", while ("ServicoRest", "") gives "ServicoRest".
    if (!m_methodSegment.isEmpty())
        out += '/' + encodeSegments(m_methodSegment);
    return QString::fromLatin1(out);
}

QByteArray ServiceRequest::encodedQuery() const
{
    QByteArray out;
    for (const auto &[name, value] : m_query) {
        // A null literal leaves the parameter out entirely, with no "name=" and no extra "&".
        if (value.isNull())
            continue;
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value.literal());
    }
    return out;
}

QByteArray ServiceRequest::bodyJson() const
{
    // Members are written in the order member() first placed them, and text members are copied in
    // as they are.
    entity::EntityWriter writer;
    writer.beginObject();
    for (const BodyMember &m : m_body) {
        writer.name(m.name);
        switch (m.kind) {
        case BodyMember::Kind::Text: writer.writeJsonText(m.text); break;
        case BodyMember::Kind::Entity: writer.writeObject(m.entity); break;
        case BodyMember::Kind::EntityList: writer.writeList(m.entities); break;
        }
    }
    writer.endObject();
    return writer.take();
}

// --- XDataClient --------------------------------------------------------------

// Shown in messages: never the query (it may carry a login) nor user information.
QString XDataClient::shownUrl(const QUrl &url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
}

XDataClient::XDataClient(const QString &rootUrl, const QString &modelName)
    : m_root(QUrl(rootUrl, QUrl::TolerantMode).toEncoded()),
      m_modelName(modelName),
      m_nam(std::make_unique<QNetworkAccessManager>())
{
    while (m_root.endsWith('/'))
        m_root.chop(1);
    // The loader fetches through this client's Get, so its loads carry the same headers and hook
    // as every other request.
    m_loader = makeEntityLoader([this](const QString &relativeUrl) { return Get(relativeUrl); });
}

XDataClient::~XDataClient() = default;

XDataClient::Answer XDataClient::send(const QByteArray &encodedUrl, const QByteArray &verb, const QByteArray &body,
                                      bool hasBody, bool readOnly)
{
    const QUrl url = QUrl::fromEncoded(encodedUrl, QUrl::StrictMode);
    // The headers every request carries are set once; the depth is read on each call.
    const int depth = maxEagerFetchDepth();
    // m_templateDepth starts at -1, so the first send with any other depth builds the template.
    if (depth != m_templateDepth) {
        m_template = QNetworkRequest();
        m_template.setRawHeader("Accept", "application/json");
        m_template.setRawHeader("xdata-expand-level", QByteArray::number(depth));
        m_templateDepth = depth;
    }
    // Each request gets its own copy, so the URL, the content type and any change made by the hook
    // never reach the template.
    QNetworkRequest request(m_template);
    request.setUrl(url);
    if (hasBody)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json; charset=utf-8"));
    // The hook runs on the finished request as the last step before sending, so it may change any
    // header or the URL.
    if (m_hook)
        m_hook(request);

    net::HttpResult result = net::SyncHttp::send(*m_nam, request, verb, body);
    // A search sent by POST changed nothing: a dropped connection is a plain connection failure.
    if (readOnly) {
        result.write = false;
        // Qt's "could not send again" means the connection closed before any answer.
        if (result.networkError == QNetworkReply::ContentReSendError)
            result.networkError = QNetworkReply::RemoteHostClosedError;
    }
    if (result.transportFailed)
        result.throwIfTransportFailed(shownUrl(url));
    // Only statuses 200..299 pass; every other status becomes an exception through
    // throwErrorAnswer.
    if (result.status < 200 || result.status > 299)
        throwErrorAnswer(result.status, result.body, shownUrl(url));
    return {result.status, std::move(result.body), url};
}

XDataClient::Answer XDataClient::sendCall(const ServiceRequest &request)
{
    QByteArray url = m_root + '/' + request.path().toLatin1();
    const QByteArray query = request.encodedQuery();
    if (!query.isEmpty())
        url += '?' + query;
    // GET sends no body and no content type; POST and PUT always send a body, "{}" at the least.
    return send(url, verbOf(request.method()), request.hasBody() ? request.bodyJson() : QByteArray(),
                request.hasBody(), request.isReadOnly());
}

void XDataClient::callVoid(const ServiceRequest &request)
{
    sendCall(request);
}

QJsonValue XDataClient::callScalar(const ServiceRequest &request)
{
    const Answer a = sendCall(request);
    // Unlike callObject, a 204 or a blank body is an error here, since a scalar must arrive as
    // {"value": x}.
    if (a.status == 204 || isBlank(a.body))
        throw EXDataInvalidResponse(QStringLiteral("esperava um valor e a resposta veio vazia"), a.status, a.shown());
    const QJsonDocument doc = parseAnswer(a.body, a.status, a.shown());
    if (!doc.isObject() || !doc.object().contains(QLatin1String("value")))
        throw EXDataInvalidResponse(QStringLiteral("esperava um valor"), a.status, a.shown(), a.body);
    return doc.object().value(QLatin1String("value"));
}

std::optional<QJsonObject> XDataClient::callObject(const ServiceRequest &request)
{
    const Answer a = sendCall(request);
    // QJsonDocument takes only objects and arrays: the body "null" is seen here.
    if (a.status == 204 || isBlank(a.body) || a.body.trimmed() == "null")
        return std::nullopt;
    const QJsonDocument doc = parseAnswer(a.body, a.status, a.shown());
    if (!doc.isObject())
        throw EXDataInvalidResponse(QStringLiteral("esperava um objeto"), a.status, a.shown(), a.body);
    const QJsonObject obj = doc.object();
    // Only an object whose single member is a null "value" counts as none; an object with other
    // members is returned whole.
    if (obj.size() == 1 && obj.contains(QLatin1String("value")) && obj.value(QLatin1String("value")).isNull())
        return std::nullopt;
    return obj;
}

namespace {

// A 204, a blank body or "null" give an empty list, and so does {"value": null}. Only the "value"
// member of an object is read, so a top-level array such as [1,2], or an object without "value",
// throws.
QJsonArray listOf(const QByteArray &body, int status, const QString &url)
{
    if (status == 204 || isBlank(body) || body.trimmed() == "null")
        return {};
    const QJsonDocument doc = parseAnswer(body, status, url);
    const QJsonValue value = doc.isObject() ? doc.object().value(QLatin1String("value")) : QJsonValue(QJsonValue::Undefined);
    if (value.isNull())
        return {};
    if (!value.isArray())
        throw EXDataInvalidResponse(QStringLiteral("esperava uma lista"), status, url, body);
    return value.toArray();
}

} // namespace

QJsonArray XDataClient::callList(const ServiceRequest &request)
{
    const Answer a = sendCall(request);
    return listOf(a.body, a.status, a.shown());
}

QByteArray XDataClient::callBody(const ServiceRequest &request)
{
    const Answer a = sendCall(request);
    // A 204 gives empty bytes whatever was received with it.
    if (a.status == 204)
        return {};
    return a.body;
}

QByteArray XDataClient::Get(const QString &relativeUrl)
{
    QString relative = relativeUrl;
    // Leading slashes are dropped so "/x" and "x" give the same URL.
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    const Answer a = send(m_root + '/' + encodeTolerant(relative), QByteArrayLiteral("GET"), {}, false);
    if (a.status == 204)
        return {};
    return a.body;
}

QJsonArray XDataClient::List(const QString &entitySet, const QString &queryText)
{
    // The entity set is fully percent-encoded; the query, which arrives already encoded, goes
    // through encodeTolerant instead.
    QByteArray url = m_root + '/' + QUrl::toPercentEncoding(entitySet);
    QString query = queryText;
    // A leading "?" is dropped so that "?$top=1" and "$top=1" both give a single "?".
    if (query.startsWith(QLatin1Char('?')))
        query.remove(0, 1);
    if (!query.isEmpty())
        url += '?' + encodeTolerant(query);
    const Answer a = send(url, QByteArrayLiteral("GET"), {}, false);
    return listOf(a.body, a.status, a.shown());
}

} // namespace tarsel::xdata
