/*
 * Turns recorded HTTP requests into replies for the two service roots. handle() locks the shared
 * state for the whole request, snapshots the store and calls dispatch(), which splits the path
 * into root, service and segment. It runs a handler registered through add() under a
 * verb-qualified key, or else reads the second segment as an entity set address for entityRoute().
 * ServiceCall gives handlers their parameters, from the query string on GET and from the JSON body
 * otherwise, and builds the replies. Any check that fails throws a ServiceError through fail();
 * handle() catches it, rolls the store back to the snapshot and answers with an error document.
 */
#include "ServiceRouter.h"

#include "EntityQuery.h"
#include "EntitySerializer.h"
#include "JsonWriter.h"
#include "QueryLiteral.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QMutexLocker>

namespace standin {

namespace {

// The accepted first path segments; dispatch() compares the lowercased segment against these.
const QStringList kRoots{QStringLiteral("tarsel"), QStringLiteral("tarseladmin")};

// "Set(key)" -> ("Set", "key"); "Set" -> ("Set", nullopt).
std::pair<QString, std::optional<QString>> splitAddress(const QString &segment)
{
    // Only a segment that also ends in ")" is split: "Linha('A')" has open = 5 and gives ("Linha",
    // "'A'"), while "Set(x" stays whole with no key.
    const qsizetype open = segment.indexOf(QLatin1Char('('));
    if (open < 0 || !segment.endsWith(QLatin1Char(')')))
        return {segment, std::nullopt};
    return {segment.left(open), segment.mid(open + 1, segment.size() - open - 2)};
}

// Key literal of an address: GUIDs bare, texts quoted, composite keys separated by ",".
QString parseKeyLiteral(const QString &literal)
{
    QStringList parts;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        const QChar c = literal.at(i);
        // A quote toggles the quoted state, so a comma between quotes stays in the current part,
        // and a doubled quote toggles twice and leaves the state as it was.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (c == QLatin1Char(',') && !quoted) {
            parts.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    parts.append(current);
    QStringList keys;
    for (QString part : parts) {
        part = part.trimmed();
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        // A named part such as "Codigo=10" keeps only the text after "=", but a quoted text that
        // happens to contain "=" is left alone.
        if (eq > 0 && !part.startsWith(QLatin1Char('\'')))
            part = part.mid(eq + 1).trimmed();
        if (part.startsWith(QLatin1Char('\''))) {
            keys.append(unquoteLiteral(part));
            continue;
        }
        // A part that does not normalize as a GUID, such as a number, is kept as written.
        const QString g = EntityStore::normalizeGuid(part);
        keys.append(g.isEmpty() ? part : g);
    }
    // Composite keys come back joined by a bare comma: "'SP',Codigo=10" gives "SP" and "10",
    // joined as "SP,10".
    return keys.join(QLatin1Char(','));
}

} // namespace

// ---------------------------------------------------------------- ServiceCall

ServiceCall::ServiceCall(const RecordedRequest &request, ServerState &state, const QString &root)
    : m_request(request), m_state(state), m_root(root)
{
    const QByteArray authorization = request.header("authorization").trimmed();
    // The scheme is matched case-insensitively and needs at least one character after "bearer ".
    // An unknown token leaves m_session empty, so the call counts as anonymous.
    if (authorization.size() > 7 && authorization.left(7).toLower() == "bearer ") {
        m_token = QString::fromLatin1(authorization.mid(7).trimmed());
        m_session = state.session(m_token);
    }
    bool ok = false;
    const int level = request.header("xdata-expand-level").trimmed().toInt(&ok);
    // A missing, non-numeric, zero or negative level gives 0.
    m_expandLevel = ok && level > 0 ? level : 0;
    // GET reads parameters from the query string; other verbs read the JSON body. An empty or
    // blank body leaves m_body empty and is not an error.
    m_fromQuery = request.method == "GET";
    if (!m_fromQuery && !request.body.trimmed().isEmpty()) {
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(request.body, &parseError);
        // fail() throws, so m_body is never set from a broken document; handle() turns the throw
        // into a 400 reply.
        if (parseError.error != QJsonParseError::NoError || !doc.isObject())
            fail(400, QStringLiteral("ArgumentException"),
                 QStringLiteral("O corpo da requisição não é um objeto JSON válido."));
        m_body = doc.object();
    }
}

// Every $expand pair counts, whatever the case of its name, and their comma-separated paths are
// merged.
QStringList ServiceCall::expandPaths() const
{
    QStringList paths;
    for (const auto &pair : m_request.query)
        if (pair.first.compare(QStringLiteral("$expand"), Qt::CaseInsensitive) == 0)
            paths += pair.second.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return paths;
}

// Names match without regard to case, and the first match wins, both in the query and in the body.
std::optional<QJsonValue> ServiceCall::raw(const QString &name) const
{
    if (m_fromQuery) {
        for (const auto &pair : m_request.query)
            if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
                return QJsonValue(pair.second);
        return std::nullopt;
    }
    for (auto it = m_body.begin(); it != m_body.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    // A lone scalar may also come under "value".
    if (m_body.size() == 1 && m_body.begin().key() == QLatin1String("value") && !m_body.begin().value().isObject())
        return m_body.begin().value();
    return std::nullopt;
}

void ServiceCall::invalid(const QString &name, const QString &expected) const
{
    fail(400, QStringLiteral("ArgumentException"),
         QStringLiteral("Parâmetro \"%1\" inválido: esperado %2.").arg(name, expected));
}

bool ServiceCall::has(const QString &name) const
{
    return raw(name).has_value();
}

// Query values arrive as literals and are unquoted. A JSON null gives an empty string, and any
// other non-string gives a 400.
QString ServiceCall::text(const QString &name) const
{
    const std::optional<QJsonValue> v = raw(name);
    if (!v)
        fail(400, QStringLiteral("ArgumentException"), QStringLiteral("Parâmetro \"%1\" não informado.").arg(name));
    if (m_fromQuery)
        return unquoteLiteral(v->toString());
    if (v->isNull())
        return QString();
    if (!v->isString())
        invalid(name, QStringLiteral("um texto"));
    return v->toString();
}

QString ServiceCall::text(const QString &name, const QString &defaultValue) const
{
    return has(name) ? text(name) : defaultValue;
}

// In the query a value is always a string, so it goes to normalizeGuid as written; a value that
// does not normalize gives a 400.
QString ServiceCall::guid(const QString &name) const
{
    const std::optional<QJsonValue> v = raw(name);
    if (!v)
        fail(400, QStringLiteral("ArgumentException"), QStringLiteral("Parâmetro \"%1\" não informado.").arg(name));
    if (!v->isString())
        invalid(name, QStringLiteral("um GUID"));
    const QString g = EntityStore::normalizeGuid(v->toString());
    if (g.isEmpty())
        invalid(name, QStringLiteral("um GUID de 36 caracteres, sem chaves nem aspas"));
    return g;
}

qint64 ServiceCall::integer(const QString &name) const
{
    const std::optional<QJsonValue> v = raw(name);
    if (!v)
        fail(400, QStringLiteral("ArgumentException"), QStringLiteral("Parâmetro \"%1\" não informado.").arg(name));
    if (m_fromQuery) {
        bool ok = false;
        const qint64 n = v->toString().toLongLong(&ok);
        if (!ok)
            invalid(name, QStringLiteral("um número inteiro"));
        return n;
    }
    // toInteger() answers its default when the double is not integral or is out of range, so the
    // two calls differ exactly then: 2.5 gives -1 and 0 and is rejected, while 3.0 gives 3 both
    // times.
    if (!v->isDouble() || v->toInteger(-1) != v->toInteger(0))
        invalid(name, QStringLiteral("um número inteiro"));
    return v->toInteger();
}

bool ServiceCall::boolean(const QString &name) const
{
    const std::optional<QJsonValue> v = raw(name);
    if (!v)
        fail(400, QStringLiteral("ArgumentException"), QStringLiteral("Parâmetro \"%1\" não informado.").arg(name));
    if (m_fromQuery) {
        // Only the exact lowercase words are accepted. invalid() throws, so control never falls
        // through to the body branch.
        if (v->toString() == QLatin1String("true"))
            return true;
        if (v->toString() == QLatin1String("false"))
            return false;
        invalid(name, QStringLiteral("true ou false"));
    }
    if (!v->isBool())
        invalid(name, QStringLiteral("true ou false"));
    return v->toBool();
}

double ServiceCall::number(const QString &name) const
{
    const std::optional<QJsonValue> v = raw(name);
    if (!v)
        fail(400, QStringLiteral("ArgumentException"), QStringLiteral("Parâmetro \"%1\" não informado.").arg(name));
    if (m_fromQuery) {
        bool ok = false;
        // The C locale makes "1.5" parse and "1,5" fail, whatever the system locale is.
        const double d = QLocale::c().toDouble(v->toString(), &ok);
        if (!ok)
            invalid(name, QStringLiteral("um número com ponto decimal"));
        return d;
    }
    if (!v->isDouble())
        invalid(name, QStringLiteral("um número"));
    return v->toDouble();
}

QJsonValue ServiceCall::json(const QString &name) const
{
    const std::optional<QJsonValue> v = raw(name);
    if (!v)
        fail(400, QStringLiteral("ArgumentException"), QStringLiteral("Parâmetro \"%1\" não informado.").arg(name));
    return *v;
}

// A body whose only member carries the parameter's name and holds an object is unwrapped. If the
// entity type has a property of that name, the body itself is taken to be the entity.
QJsonObject ServiceCall::loneObject(const QString &name, const QString &entityType) const
{
    if (m_body.size() == 1) {
        const auto it = m_body.begin();
        const EntityType *type = m_state.schema().type(entityType);
        if (it.key().compare(name, Qt::CaseInsensitive) == 0 && it.value().isObject()
            && !(type && type->property(it.key())))
            return it.value().toObject();
    }
    return m_body;
}

QJsonObject ServiceCall::entityParam(const QString &name, const QString &entityType, EntityReader &reader) const
{
    const EntityType *type = m_state.schema().type(entityType);
    QJsonObject json;
    const std::optional<QJsonValue> member = raw(name);
    // With no member of that name the whole body is read as the entity. A member that is not an
    // object, or an empty body, gives a 400.
    if (member && member->isObject())
        json = member->toObject();
    else if (!member && m_body.size() > 0)
        json = loneObject(name, entityType);
    else
        fail(400, QStringLiteral("ArgumentException"), QStringLiteral("Parâmetro \"%1\" não informado.").arg(name));
    // The reader gets the caller's company and the whole body before it reads, so it can resolve
    // references in that context.
    if (m_session)
        reader.setCompany(m_session->empresa);
    QJsonObject out;
    QString why;
    reader.beginBody(m_body);
    if (!reader.read(*type, json, &out, &why))
        fail(400, QStringLiteral("InvalidFieldValue"), QStringLiteral("%1: %2").arg(name, why));
    return out;
}

QList<QJsonObject> ServiceCall::entityListParam(const QString &name, const QString &entityType, EntityReader &reader) const
{
    const EntityType *type = m_state.schema().type(entityType);
    QList<QJsonObject> out;
    const std::optional<QJsonValue> member = raw(name);
    // An absent or null list is taken as empty. The first bad item fails the whole call, and
    // handle() then undoes any records already made.
    if (!member || member->isNull())
        return out;
    if (!member->isArray())
        invalid(name, QStringLiteral("uma lista"));
    if (m_session)
        reader.setCompany(m_session->empresa);
    reader.beginBody(m_body);
    for (const QJsonValue &item : member->toArray()) {
        QJsonObject r;
        QString why;
        if (!item.isObject() || !reader.read(*type, item.toObject(), &r, &why))
            fail(400, QStringLiteral("InvalidFieldValue"), QStringLiteral("%1: %2").arg(name, why.isEmpty() ? QStringLiteral("esperado um objeto") : why));
        out.append(r);
    }
    return out;
}

// Answers an empty object for a missing record and does no company visibility check.
QJsonObject ServiceCall::record(const QString &type, const QString &key) const
{
    const QJsonObject *r = m_state.store().find(type, key);
    return r ? *r : QJsonObject();
}

QJsonObject ServiceCall::required(const QString &type, const QString &key, const QString &what) const
{
    const EntityType *t = m_state.schema().type(type);
    const QJsonObject *r = m_state.store().find(type, key);
    // With a session, a record of another company counts as missing; anonymous calls skip the
    // visibility check.
    if (!r || (m_session && !m_state.store().visibleTo(*t, key, m_session->empresa)))
        fail(404, QStringLiteral("EntityNotFound"), QStringLiteral("%1 não encontrado(a).").arg(what));
    return *r;
}

Reply ServiceCall::plain(const QByteArray &json) const
{
    Reply r;
    r.body = json;
    return r;
}

Reply ServiceCall::value(const QJsonValue &scalar) const
{
    JsonWriter w;
    // A scalar goes out wrapped as {"value": ...}.
    w.beginObject().key(QStringLiteral("value")).value(scalar).endObject();
    Reply r;
    r.body = w.take();
    return r;
}

Reply ServiceCall::entity(const QString &type, const QString &key, const QStringList &expand) const
{
    // An empty key or a missing record answers 204 instead of an error.
    if (key.isEmpty() || !m_state.store().find(type, key))
        return noContent();
    // The route's own expansions are added only while lazyAsProxy is off; with it on, only the
    // client's $expand inlines associations.
    EntitySerializer serializer(m_state.store(), m_expandLevel, expandPaths() + (m_state.lazyAsProxy() ? QStringList() : expand));
    Reply r;
    r.body = serializer.entityDocument(type, key);
    return r;
}

Reply ServiceCall::list(const QString &type, const QStringList &keys, const QStringList &expand) const
{
    EntitySerializer serializer(m_state.store(), m_expandLevel, expandPaths() + (m_state.lazyAsProxy() ? QStringList() : expand));
    Reply r;
    r.body = serializer.listDocument(type, keys);
    return r;
}

Reply ServiceCall::noContent()
{
    Reply r;
    r.status = 204;
    // A 204 carries no body, so no content type is sent.
    r.contentType.clear();
    return r;
}

Reply ServiceCall::error(int status, const QString &code, const QString &message)
{
    Reply r;
    r.status = status;
    r.body = errorDocument(code, message);
    return r;
}

void ServiceCall::fail(int status, const QString &code, const QString &message)
{
    // Callers rely on this never returning; code after a failed check is not reached.
    throw ServiceError{status, code, message};
}

// -------------------------------------------------------------- ServiceRouter

ServiceRouter::ServiceRouter(ServerState &state) : m_state(state)
{
    // Each add*Routes function registers its handlers through add().
    addUsuarioRoutes(*this);
    addEmpresaRoutes(*this);
    addSistemaRoutes(*this);
    addCadastroRoutes(*this);
    addServicoRoutes(*this);
    addPassagemRoutes(*this);
    addVendaRoutes(*this);
    addEncomendaRoutes(*this);
}

QString ServiceRouter::routeKey(const QByteArray &verb, const QString &root, const QString &service, const QString &segment)
{
    // Verb, root, service and segment are joined by "|", with the verb uppercased and the rest
    // lowercased, e.g. "GET|tarsel|usuario|login". An empty verb gives the verb-free key used by
    // m_known.
    return QString::fromLatin1(verb.toUpper()) + QLatin1Char('|') + root.toLower() + QLatin1Char('|')
           + service.toLower() + QLatin1Char('|') + segment.toLower();
}

void ServiceRouter::add(const RouteDef &route)
{
    // A route is stored once per root. A later route with the same key replaces the earlier one in
    // the hash.
    for (const QString &root : route.roots) {
        m_routes.insert(routeKey(route.verb, root, route.service, route.segment), route);
        // m_known records the path whatever the verb, so dispatch() can tell a wrong verb (405)
        // from an unknown path (404).
        m_known.insert(routeKey(QByteArray(), root, route.service, route.segment), true);
    }
}

Reply ServiceRouter::handle(const RecordedRequest &request)
{
    // The recursive lock is held through the handler and the serialization, so handlers can call
    // state methods that take the same mutex again.
    QMutexLocker lock(&m_state.mutex());
    // A refused write leaves no trace: codes stay unused, nested records unmade.
    const EntityStore::Snapshot before = m_state.store().snapshot();
    try {
        // Only thrown errors roll back. Error replies that dispatch() returns directly come before
        // any handler has run.
        return dispatch(request);
    } catch (const ServiceError &e) {
        m_state.store().restore(before);
        return ServiceCall::error(e.status, e.code, e.message);
    } catch (...) {
        m_state.store().restore(before);
        // Any other exception also restores the store and then propagates unchanged.
        throw;
    }
}

Reply ServiceRouter::dispatch(const RecordedRequest &request)
{
    // Empty parts are skipped, so "//tarsel//X" is read like "/tarsel/X".
    const QStringList segments = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString notFound = QStringLiteral("Recurso não encontrado: %1").arg(request.path);
    if (segments.size() < 2 || !kRoots.contains(segments.first().toLower()))
        return ServiceCall::error(404, QStringLiteral("NotFound"), notFound);
    const QString root = segments.first().toLower();
    ServiceCall call(request, m_state, root);

    // Registered routes have at most three parts: "/tarsel/Usuario/Login" gives service "Usuario"
    // and segment "Login", and a missing segment reads as empty.
    if (segments.size() <= 3) {
        const QString service = segments.at(1);
        const QString segment = segments.value(2);
        auto it = m_routes.constFind(routeKey(request.method, root, service, segment));
        if (it != m_routes.constEnd()) {
            const RouteDef &route = it.value();
            // Public routes need nothing; other routes need a session, and Unit routes also need a
            // unit already chosen in it.
            if (route.access != Access::Public && !call.session())
                ServiceCall::fail(401, QStringLiteral("Unauthorized"),
                                  QStringLiteral("Acesso não autorizado: faça o login novamente."));
            if (route.access == Access::Unit && call.session()->unidade.isEmpty())
                ServiceCall::fail(401, QStringLiteral("Unauthorized"),
                                  QStringLiteral("Acesso não autorizado: selecione a unidade."));
            return route.handler(call);
        }
        if (m_known.contains(routeKey(QByteArray(), root, service, segment)))
            return ServiceCall::error(405, QStringLiteral("MethodNotAllowed"),
                                      QStringLiteral("Método %1 não permitido em %2.")
                                          .arg(QString::fromLatin1(request.method), request.path));
    }
    // Paths that match no route, including those of four or more segments, get one more try as an
    // entity set address.
    if (m_state.schema().type(splitAddress(segments.at(1)).first))
        return entityRoute(call, segments);
    return ServiceCall::error(404, QStringLiteral("NotFound"), notFound);
}

Reply ServiceRouter::entityRoute(ServiceCall &call, const QStringList &segments)
{
    const auto [setName, keyLiteral] = splitAddress(segments.at(1));
    const EntityType *type = m_state.schema().type(setName);
    if (call.request().method != "GET")
        return ServiceCall::error(405, QStringLiteral("MethodNotAllowed"),
                                  QStringLiteral("Somente GET é aceito em %1.").arg(call.request().path));
    // The type exists here, since dispatch() checked it. Public types can be read without a token.
    if (!type->publicAccess && !call.session())
        ServiceCall::fail(401, QStringLiteral("Unauthorized"), QStringLiteral("Acesso não autorizado: faça o login novamente."));
    // Only "/root/Set", "/root/Set(key)" and "/root/Set(key)/Property" are served.
    if (segments.size() > 3 || (!keyLiteral && segments.size() > 2))
        return ServiceCall::error(404, QStringLiteral("NotFound"), QStringLiteral("Recurso não encontrado: %1").arg(call.request().path));
    // Entities of another company than the token's are not there for this caller.
    const QString empresa = call.session() ? call.session()->empresa : QString();
    if (!keyLiteral) {
        EntityQuery query(m_state.store(), *type);
        QString why;
        if (!query.parse(call.request().query, &why))
            ServiceCall::fail(400, QStringLiteral("ArgumentException"), why);
        QStringList keys;
        // Keys the caller's company cannot see are dropped before the query runs, so its results
        // only ever contain visible records.
        for (const QString &k : m_state.store().keys(type->name))
            if (m_state.store().visibleTo(*type, k, empresa))
                keys.append(k);
        QStringList found;
        if (!query.run(keys, &found, &why))
            ServiceCall::fail(400, QStringLiteral("ArgumentException"), why);
        return call.list(type->name, found);
    }

    const QString key = parseKeyLiteral(*keyLiteral);
    const QJsonObject *record = m_state.store().find(type->name, key);
    // For a public type a keyed read skips the company check, although the collection read above
    // still applies it.
    if (!record || (!type->publicAccess && !m_state.store().visibleTo(*type, key, empresa)))
        return ServiceCall::error(404, QStringLiteral("EntityNotFound"),
                                  QStringLiteral("%1 não encontrado(a): %2.").arg(type->name, *keyLiteral));
    if (segments.size() == 2)
        return call.entity(type->name, key);

    const PropertyDef *p = type->property(segments.at(2));
    // Excluded properties are answered as if they did not exist.
    if (!p || p->excluded)
        return ServiceCall::error(404, QStringLiteral("NotFound"),
                                  QStringLiteral("Propriedade %1 não existe em %2.").arg(segments.at(2), type->name));
    const QJsonValue v = record->value(p->name);
    switch (p->kind) {
    case PropertyKind::Entity:
        // A navigation property holds the referenced key; an empty key answers 204 through
        // entity().
        return call.entity(p->target, v.toString());
    case PropertyKind::List:
        return call.list(p->target, m_state.store().listMembers(*type, key, *p));
    case PropertyKind::Blob: {
        if (v.toString().isEmpty())
            return ServiceCall::noContent();
        Reply r;
        // A blob's text goes out as UTF-8 with no content type, and an empty blob answers 204.
        r.contentType.clear();
        r.body = v.toString().toUtf8();
        return r;
    }
    default:
        // Any other kind of property goes out as a plain {"value": ...} document.
        return call.value(v);
    }
}

} // namespace standin
