#pragma once

// Routing of "/{root}/{Service}/{segment}" to a table of handlers, one per
// (verb, service, segment), matched ignoring case; entity addressing
// ("/{root}/{Set}({key})[/{Property}]") for references and proxies.

#include "EntitySerializer.h"
#include "ServerState.h"
#include "StandinServer.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace standin {

// Shared by the route files.
inline const QStringList kTarsel{QStringLiteral("tarsel")};
inline const QString kZero = QStringLiteral("00000000-0000-0000-0000-000000000000");
// A text member of a record, empty when missing.
inline QString text(const QJsonObject &o, const char *name)
{
    return o.value(QLatin1String(name)).toString();
}


// A refusal: becomes {"error": {"code", "message"}} with this status.
struct ServiceError {
    int status = 400;
    QString code;
    QString message;
};

enum class Access {
    Public,   // no token needed (a token sent is still read)
    User,     // a valid token of a logged-in user
    Unit,     // a valid token bound to a unit
};

// One call of a service operation: its parameters, the caller's session and
// the helpers that write the answer.
class ServiceCall {
public:
    ServiceCall(const RecordedRequest &request, ServerState &state, const QString &root);

    const RecordedRequest &request() const { return m_request; }
    ServerState &state() { return m_state; }
    EntityStore &store() { return m_state.store(); }
    const QString &root() const { return m_root; }
    const std::optional<Session> &session() const { return m_session; }
    const QString &token() const { return m_token; }
    int expandLevel() const { return m_expandLevel; }
    QStringList expandPaths() const;   // the "$expand" query option

    // Parameters: from the query under GET, from the JSON body otherwise; names
    // ignoring case. A missing one without a default is a 400 "ArgumentException".
    bool has(const QString &name) const;
    QString text(const QString &name) const;
    QString text(const QString &name, const QString &defaultValue) const;
    QString guid(const QString &name) const;            // upper case, no braces
    qint64 integer(const QString &name) const;
    bool boolean(const QString &name) const;
    double number(const QString &name) const;
    QJsonValue json(const QString &name) const;         // body member as sent
    const QJsonObject &body() const { return m_body; }  // the whole body (empty under GET)
    // A lone object parameter: wrapped under its name or sent bare.
    QJsonObject loneObject(const QString &name, const QString &entityType) const;
    // An entity parameter in store form (EntityReader); a bad member is a 400 "InvalidFieldValue".
    QJsonObject entityParam(const QString &name, const QString &entityType, EntityReader &reader) const;
    QList<QJsonObject> entityListParam(const QString &name, const QString &entityType, EntityReader &reader) const;

    // The stored record, or an empty object.
    QJsonObject record(const QString &type, const QString &key) const;
    // The stored record the caller's company may see, or a 404 "EntityNotFound" naming what.
    QJsonObject required(const QString &type, const QString &key, const QString &what) const;
    const QString &empresa() const { return m_session->empresa; }
    const QString &usuario() const { return m_session->usuario; }
    const QString &unidade() const { return m_session->unidade; }

    // Answers.
    Reply value(const QJsonValue &scalar) const;        // {"value": ...}
    Reply entity(const QString &type, const QString &key, const QStringList &expand = {}) const; // 204 when empty key
    Reply list(const QString &type, const QStringList &keys, const QStringList &expand = {}) const;
    Reply plain(const QByteArray &json) const;          // a document written by the route itself
    static Reply noContent();
    static Reply error(int status, const QString &code, const QString &message);

    [[noreturn]] static void fail(int status, const QString &code, const QString &message);

private:
    friend class ServiceRouter;
    std::optional<QJsonValue> raw(const QString &name) const;
    [[noreturn]] void invalid(const QString &name, const QString &expected) const;

    const RecordedRequest &m_request;
    ServerState &m_state;
    QString m_root;
    std::optional<Session> m_session;
    QString m_token;
    int m_expandLevel = 0;
    bool m_fromQuery = false;
    QJsonObject m_body;
};

using RouteHandler = std::function<Reply(ServiceCall &)>;

struct RouteDef {
    QByteArray verb;        // "GET", "POST", "PUT"
    QStringList roots;      // "tarsel", "tarseladmin"
    QString service;        // "UsuarioRest"
    QString segment;        // "login"; empty for the contract's own address
    Access access = Access::User;
    RouteHandler handler;
};

class ServiceRouter {
public:
    explicit ServiceRouter(ServerState &state);

    void add(const RouteDef &route);
    Reply handle(const RecordedRequest &request);

private:
    Reply dispatch(const RecordedRequest &request);
    Reply entityRoute(ServiceCall &call, const QStringList &segments);
    static QString routeKey(const QByteArray &verb, const QString &root, const QString &service, const QString &segment);

    ServerState &m_state;
    QHash<QString, RouteDef> m_routes;
    QHash<QString, bool> m_known;   // "root|service|segment" of every route, any verb
};

// Route groups, one per contract family.
void addUsuarioRoutes(ServiceRouter &router);
void addEmpresaRoutes(ServiceRouter &router);
void addSistemaRoutes(ServiceRouter &router);
void addCadastroRoutes(ServiceRouter &router);
void addServicoRoutes(ServiceRouter &router);
void addPassagemRoutes(ServiceRouter &router);
void addVendaRoutes(ServiceRouter &router);
void addEncomendaRoutes(ServiceRouter &router);

} // namespace standin
