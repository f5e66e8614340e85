#pragma once
// The client of one XData module (entity model) of the main server: typed service
// calls, entity-list queries and loads of proxies and references. Every request is
// synchronous (SyncHttp) and goes through the request hook just before it is sent.
//
// Failures: tarsel::net::EHttpTransportError when no answer came (refused, time-out,
// cut body); EXDataOperationRequestException for an answer outside 200..299;
// tarsel::xdata::EXDataInvalidResponse for a 2xx answer that cannot be read.

#include "XDataErrors.h"
#include "XDataValues.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace tarsel {
class IEntityLoader;
}

namespace tarsel::xdata {

// The process-wide maximum eager-fetch depth, sent as "xdata-expand-level".
void setMaxEagerFetchDepth(int depth);
int maxEagerFetchDepth();

enum class HttpMethod { Get, Post, Put };

// One call of a service contract. Routing follows the contract: {Service}/{Method},
// where Service is the interface name without its leading "I" (or the contract's
// declared segment) and Method the method's name or declared segment; an empty
// method segment is the contract's own address ("root").
class ServiceRequest {
public:
    ServiceRequest(HttpMethod method, const QString &contract, const QString &methodSegment);

    // The contract declares its own path segment (IViagemRest: "viagens").
    ServiceRequest &contractSegment(const QString &segment);
    // GET parameters, in declaration order; a null literal is left out.
    ServiceRequest &query(const QString &name, const UriLiteral &value);
    // POST/PUT parameters: one body member per parameter under its declared name.
    ServiceRequest &body(const QString &name, const QJsonValue &value);
    // A member whose JSON text is already written (exact amounts, lists of GUIDs).
    ServiceRequest &bodyJsonText(const QString &name, const QByteArray &json);
    // Entity members (none is null). They are written when the body is, all with one
    // numbering of instances: a "$ref" in one member may name an object of another, and
    // no "$id" repeats in the body. The objects must outlive the request.
    ServiceRequest &bodyEntity(const QString &name, const QObject *entity);
    ServiceRequest &bodyEntityList(const QString &name, const QList<QObject *> &entities);
    template<class T>
    ServiceRequest &bodyEntityList(const QString &name, const QList<T *> &entities)
    {
        QList<QObject *> objects;
        objects.reserve(entities.size());
        for (T *e : entities)
            objects.append(e);
        return bodyEntityList(name, objects);
    }
    // A POST that only reads (a search with a filter record): when its connection
    // drops, nothing can have changed on the server.
    ServiceRequest &readOnly();
    bool isReadOnly() const { return m_method == HttpMethod::Get || m_readOnly; }

    HttpMethod method() const { return m_method; }
    QString path() const;                 // "ServicoRest/codigo", percent-encoded segments
    QByteArray encodedQuery() const;      // "Codigo=1234&Nome=%27A%27", empty without parameters
    bool hasBody() const { return m_method != HttpMethod::Get; }
    QByteArray bodyJson() const;          // "{}" without parameters; members in call order

private:
    HttpMethod m_method;
    QString m_service;
    QString m_methodSegment;
    QList<QPair<QString, UriLiteral>> m_query;
    struct BodyMember {
        enum class Kind { Text, Entity, EntityList };
        QString name;
        Kind kind = Kind::Text;
        QByteArray text;
        const QObject *entity = nullptr;
        QList<QObject *> entities;
    };
    BodyMember &member(const QString &name);

    QList<BodyMember> m_body;
    bool m_readOnly = false;
};

class XDataClient {
public:
    using RequestHook = std::function<void(QNetworkRequest &)>;

    // rootUrl is the module's address, such as "http://host:port/tarsel".
    XDataClient(const QString &rootUrl, const QString &modelName);
    ~XDataClient();
    XDataClient(const XDataClient &) = delete;
    XDataClient &operator=(const XDataClient &) = delete;

    QString rootUrl() const { return QString::fromLatin1(m_root); }
    const QString &modelName() const { return m_modelName; }

    // Runs just before every request (service calls, proxy loads, entity queries).
    void setRequestHook(RequestHook hook) { m_hook = std::move(hook); }
    const RequestHook &requestHook() const { return m_hook; }

    // A procedure: any 2xx answer, its body ignored.
    void callVoid(const ServiceRequest &request);
    // A scalar: {"value": x}; x is returned as sent (null included).
    QJsonValue callScalar(const ServiceRequest &request);
    // One object; none for 204, an empty body, null or {"value": null}.
    std::optional<QJsonObject> callObject(const ServiceRequest &request);
    // A list: the array of {"value": [...]}; 204 or an empty body gives an empty list.
    QJsonArray callList(const ServiceRequest &request);
    // The answer's body as sent (empty for 204), for readers that parse entity JSON
    // themselves: the document is parsed once.
    QByteArray callBody(const ServiceRequest &request);

    // Loads the proxies and references of the graphs this client delivered. The client
    // keeps the only strong handle: after it is gone, such loads fail cleanly.
    std::shared_ptr<tarsel::IEntityLoader> entityLoader() const { return m_loader; }

    // GET {root}/{relativeUrl} (proxy and reference loads); 204 gives an empty result.
    QByteArray Get(const QString &relativeUrl);
    // GET {root}/{entitySet}?{queryText}; the query text arrives already encoded.
    QJsonArray List(const QString &entitySet, const QString &queryText);

    QNetworkAccessManager &networkAccessManager() { return *m_nam; }

private:
    struct Answer {
        int status = 0;
        QByteArray body;
        QUrl url;
        QString shown() const { return shownUrl(url); }
    };
    static QString shownUrl(const QUrl &url);
    Answer send(const QByteArray &encodedUrl, const QByteArray &verb, const QByteArray &body, bool hasBody,
                bool readOnly = false);
    Answer sendCall(const ServiceRequest &request);

    QByteArray m_root;   // encoded, without a trailing "/"
    QString m_modelName;
    std::unique_ptr<QNetworkAccessManager> m_nam;
    RequestHook m_hook;
    QNetworkRequest m_template;  // the headers of every request
    int m_templateDepth = -1;
    std::shared_ptr<tarsel::IEntityLoader> m_loader;
};

} // namespace tarsel::xdata
