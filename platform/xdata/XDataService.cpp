/*
 * Carries out the calls of the typed service proxies: each call method fetches the answer body
 * through the XData client, decodes it, and maps decoding failures to this module's exceptions. An
 * answer with too many objects becomes a refused-answer transport error. Other unreadable bodies
 * become EXDataInvalidResponse with status 200, the full URL and the body. Also writes the JSON
 * texts of money amounts and GUID lists used as body members.
 */
#include "XDataService.h"

#include "EntityErrors.h"
#include "EntityJsonDom.h"
#include "EntityWriter.h"

#include "SyncHttp.h"

#include <QJsonDocument>
#include <QNetworkReply>

namespace tarsel::xdata {

namespace {

// A 2xx answer whose entity JSON cannot be read: shown like every unreadable answer.
[[noreturn]] void throwUnreadable(const tarsel::Exception &e, const XDataClient &client, const ServiceRequest &request,
                                  const QByteArray &body)
{
    throw EXDataInvalidResponse(e.message(), 200, client.rootUrl() + QLatin1Char('/') + request.path(), body);
}

// An answer with more objects than a reader takes is refused like one past the byte cap:
// a transport failure whose message says why.
[[noreturn]] void throwTooMany(const entity::EEntityTooManyObjects &e, const XDataClient &client,
                               const ServiceRequest &request)
{
    const QString url = client.rootUrl() + QLatin1Char('/') + request.path();
    throw net::EHttpAnswerRefused(QStringLiteral("%1\n%2").arg(e.message(), url), QNetworkReply::UnknownContentError,
                                  url, !request.isReadOnly());
}

} // namespace

ServiceRequest ServiceProxy::Get(const QString &methodSegment) const
{
    // Get, Post and Put differ only in the HTTP method; all three use the proxy's contract.
    return ServiceRequest(HttpMethod::Get, m_contract, methodSegment).contractSegment(m_contract);
}

ServiceRequest ServiceProxy::Post(const QString &methodSegment) const
{
    return ServiceRequest(HttpMethod::Post, m_contract, methodSegment).contractSegment(m_contract);
}

ServiceRequest ServiceProxy::Put(const QString &methodSegment) const
{
    return ServiceRequest(HttpMethod::Put, m_contract, methodSegment).contractSegment(m_contract);
}

tarsel::Money ServiceProxy::callMoney(const ServiceRequest &request) const
{
    const QByteArray body = m_client->callBody(request);
    const QString url = m_client->rootUrl() + QLatin1Char('/') + request.path();
    try {
        // Any parse failure is swallowed here, so every unusable body ends in the same
        // EXDataInvalidResponse below.
        const auto doc = entity::json::Document::parse(body, 4);
        const auto &root = doc.node(0);
        if (root.type() == entity::json::Type::Object) {
            QByteArray scratch;
            for (quint32 i = entity::json::Document::firstChild(0); i < root.len; i = doc.next(i)) {
                const auto &member = doc.node(i);
                // Members other than "value" are skipped, and a "value" holding a string, object
                // or array does not end the scan.
                if (doc.key(member, scratch) != QByteArrayView("value"))
                    continue;
                if (member.type() == entity::json::Type::Number)
                    return tarsel::Money::parse(doc.raw(member));
                if (member.type() == entity::json::Type::Null)
                    return tarsel::Money();
            }
        }
    } catch (const tarsel::Exception &) {
    }
    // Reached for a bare number, an object without a usable "value", or a body that did not parse.
    throw EXDataInvalidResponse(QStringLiteral("esperava um valor monetário"), 200, url, body);
}

QList<TCriteriaResult> ServiceProxy::callCriteria(const ServiceRequest &request) const
{
    const QByteArray body = m_client->callBody(request);
    try {
        return TCriteriaResult::ReadList(body);
    } catch (const tarsel::entity::EEntityTooManyObjects &e) {
        throwTooMany(e, *m_client, request);
    } catch (const tarsel::Exception &e) {
        throwUnreadable(e, *m_client, request, body);
    }
}

entity::EntityGraph ServiceProxy::readObject(const ServiceRequest &request, const QMetaObject &cls) const
{
    const QByteArray body = m_client->callBody(request);
    entity::ReadOptions options;
    options.loader = m_client->entityLoader();
    try {
        return entity::EntityReader(options).readObject(body, cls);
    } catch (const tarsel::entity::EEntityTooManyObjects &e) {
        throwTooMany(e, *m_client, request);
    } catch (const tarsel::entity::EEntityJsonError &e) {
        throwUnreadable(e, *m_client, request, body);
    }
}

entity::EntityGraph ServiceProxy::readList(const ServiceRequest &request, const QMetaObject &cls, bool *isNull) const
{
    const QByteArray body = m_client->callBody(request);
    entity::ReadOptions options;
    options.loader = m_client->entityLoader();
    try {
        // The reader fills isNull for callList, which tells a null list apart from an empty one.
        return entity::EntityReader(options).readList(body, cls, isNull);
    } catch (const tarsel::entity::EEntityTooManyObjects &e) {
        throwTooMany(e, *m_client, request);
    } catch (const tarsel::entity::EEntityJsonError &e) {
        throwUnreadable(e, *m_client, request, body);
    }
}

QByteArray moneyJson(tarsel::Money value)
{
    return value.toJsonText();
}

QByteArray guidListJson(const QList<QUuid> &ids)
{
    QByteArray out("[");
    for (const QUuid &id : ids) {
        // A size above 1 means an id already follows the opening bracket; an empty list gives
        // "[]".
        if (out.size() > 1)
            out += ',';
        // Each id is written in uppercase without braces, the same form UriLiteral::guid and
        // json::fromGuid use.
        out += '"' + id.toString(QUuid::WithoutBraces).toUpper().toLatin1() + '"';
    }
    out += ']';
    return out;
}

} // namespace tarsel::xdata
