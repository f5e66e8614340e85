/*
 * Serves the newer REST API: handle takes the server state's mutex, refuses with 500 if the data
 * failed to load, authenticates the bearer token into a Session, and passes the request to
 * dispatch, which chooses carros, bpe or antt by path segments. Handlers never build refusals
 * themselves; they throw NewApiError through newApiFail, notFound or methodNotAllowed, and the
 * catch in handle serializes it with error. The coach and issuer data live in m_store, loaded once
 * in the constructor, while tickets and sessions come from ServerState.
 */
#include "NewApiRouter.h"

#include "NewApiBpe.h"
#include "NewApiQuery.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutexLocker>
#include <QRegularExpression>

#include <algorithm>
#include <exception>

namespace standin {

namespace {

// The type shared by the plain 400 refusals in this file.
const QString kType = QString::fromLatin1(newapi::kBadRequest);

[[noreturn]] void notFound(const QString &path)
{
    newApiFail(404, QString::fromLatin1(newapi::kNotFound), QStringLiteral("Recurso não encontrado: %1").arg(path));
}

// The allowed methods travel as the first detail, identified "Allow", so that handle can copy them
// into an "Allow" header.
[[noreturn]] void methodNotAllowed(const RecordedRequest &request, const QString &allowed)
{
    NewApiError e{405, QString::fromLatin1(newapi::kMethodNotAllowed),
                  QStringLiteral("Método %1 não permitido em %2.").arg(QString::fromLatin1(request.method), request.path),
                  {{QStringLiteral("Allow"), allowed}}};
    throw e;
}

// An empty result from normalizeUuid means the segment is not a UUID; `name` becomes the detail
// identifier, e.g. "idEmitente".
QString uuidArgument(const QString &segment, const QString &name)
{
    const QString id = NewApiStore::normalizeUuid(segment);
    if (id.isEmpty())
        newApiFail(400, kType, QStringLiteral("Identificador inválido."),
                   {{name, QStringLiteral("\"%1\" não é um UUID (8-4-4-4-12 dígitos hexadecimais, sem chaves).").arg(segment)}});
    return id;
}

QJsonObject jsonBody(const RecordedRequest &request)
{
    const QByteArray contentType = request.header("content-type").toLower();
    // The type is checked only when a body is present, so an empty body gets 400 "ausente"
    // whatever its type; the substring test accepts "application/json; charset=utf-8".
    if (!request.body.trimmed().isEmpty() && !contentType.contains("application/json"))
        newApiFail(415, QString::fromLatin1(newapi::kUnsupportedMedia),
                   QStringLiteral("Tipo de conteúdo não suportado: envie \"application/json\"."),
                   {{QStringLiteral("Content-Type"), QString::fromLatin1(request.header("content-type"))}});
    if (request.body.trimmed().isEmpty())
        newApiFail(400, kType, QStringLiteral("Corpo da requisição ausente."));
    QJsonParseError parseError;
    // The detail gives the parser's offset and message; valid JSON that is not an object, such as
    // an array, is refused next.
    const QJsonDocument doc = QJsonDocument::fromJson(request.body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        newApiFail(400, kType, QStringLiteral("O corpo da requisição não é um JSON válido."),
                   {{QStringLiteral("body"), QStringLiteral("posição %1: %2").arg(parseError.offset).arg(parseError.errorString())}});
    if (!doc.isObject())
        newApiFail(400, kType, QStringLiteral("O corpo da requisição deve ser um objeto JSON."));
    return doc.object();
}

// "http://" and the Host the client used, so that "Location" has its scheme, host and port.
QString locationBase(const RecordedRequest &request, const QString &selfBase)
{
    static const QRegularExpression host(QStringLiteral("^([A-Za-z0-9.-]+|\\[[0-9A-Fa-f:.]+\\])(:[0-9]{1,5})?$"));
    const QString h = QString::fromLatin1(request.header("host")).trimmed();
    if (host.match(h).hasMatch())
        return QStringLiteral("http://") + h;
    return selfBase;
}

Reply json(const QByteArray &body, int status = 200)
{
    Reply r;
    r.status = status;
    r.body = body;
    r.contentType = "application/json";
    return r;
}

Reply noContent()
{
    Reply r;
    r.status = 204;
    // 204 and 201 replies carry no body, so the content type is cleared.
    r.contentType.clear();
    return r;
}

Reply created(const QString &location)
{
    Reply r;
    r.status = 201;
    r.contentType.clear();
    r.headers.append({"Location", location.toUtf8()});
    return r;
}

QStringList queryValues(const QList<QPair<QString, QString>> &query, const QString &name)
{
    // Values come in request order; names are matched exactly, so "Filter" is not "filter".
    QStringList values;
    for (const auto &pair : query)
        if (pair.first == name)
            values.append(pair.second);
    return values;
}

} // namespace

NewApiRouter::NewApiRouter(ServerState &state) : m_state(state)
{
    // A failed load always leaves m_loadError non-empty, even when the store gave no message, so
    // handle answers every request with 500.
    if (!m_store.load(QStringLiteral(":/standin/newapi.json"), &m_loadError) && m_loadError.isEmpty())
        m_loadError = QStringLiteral("Dados da API nova inválidos.");
}

bool NewApiRouter::owns(const QString &path)
{
    // Only this API's own roots: any other path keeps the main server's answers.
    static const QStringList roots{QStringLiteral("carros"), QStringLiteral("fiscal"), QStringLiteral("antt")};
    // The first non-empty segment is lower-cased, so "/CARROS" is owned here and then gets this
    // API's 404, because dispatch compares segments case-sensitively.
    return roots.contains(path.section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty).toLower());
}

Reply NewApiRouter::error(int status, const QString &type, const QString &message, const QList<NewApiDetail> &details)
{
    Reply r = json(newApiErrorBody(type, message, details), status);
    // A 401 also announces the Bearer scheme in WWW-Authenticate.
    if (status == 401)
        r.headers.append({QByteArray("WWW-Authenticate"), QByteArray("Bearer")});
    return r;
}

Reply NewApiRouter::handle(const RecordedRequest &request, const QString &selfBase)
{
    // The lock covers authentication, store reads and changes, so each request sees and changes
    // the data as a whole.
    QMutexLocker lock(&m_state.mutex());
    try {
        if (!m_loadError.isEmpty())
            return error(500, QString::fromLatin1(newapi::kInternal), m_loadError);
        const QByteArray authorization = request.header("authorization").trimmed();
        std::optional<Session> session;
        // The scheme is matched in any case and needs a token after it; "Bearer" alone is trimmed
        // to 6 bytes, gets no session, and is answered as an invalid token because the header is
        // not empty.
        if (authorization.size() > 7 && authorization.left(7).toLower() == "bearer ")
            session = m_state.session(QString::fromLatin1(authorization.mid(7).trimmed()));
        if (!session)
            return error(401, QString::fromLatin1(newapi::kUnauthorized),
                         authorization.isEmpty() ? QStringLiteral("Acesso não autorizado: token de acesso não informado.")
                                                 : QStringLiteral("Acesso não autorizado: token de acesso inválido ou expirado."));
        return dispatch(request, *session, selfBase);
    } catch (const NewApiError &e) {
        Reply r = error(e.status, e.type, e.message, e.details);
        // Only a 405 carrying the "Allow" detail gets the header; the detail also stays in the
        // body.
        if (e.status == 405 && !e.details.isEmpty() && e.details.first().identifier == QLatin1String("Allow"))
            r.headers.append({"Allow", e.details.first().message.toLatin1()});
        return r;
    } catch (const std::exception &e) {
        // Any other std::exception becomes a 500 that includes its what() text.
        return error(500, QString::fromLatin1(newapi::kInternal),
                     QStringLiteral("Erro interno do servidor: %1").arg(QString::fromUtf8(e.what())));
    }
}

Reply NewApiRouter::dispatch(const RecordedRequest &request, const Session &session, const QString &selfBase)
{
    // Empty segments are skipped, so "/carros/" and "//carros" both give ["carros"].
    const QStringList segments = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.isEmpty())
        notFound(request.path);
    if (segments.first() == QLatin1String("carros"))
        return carros(request, segments, selfBase);
    if (segments.size() >= 3 && segments.at(0) == QLatin1String("fiscal") && segments.at(1) == QLatin1String("documentos")
        && segments.at(2) == QLatin1String("bpe"))
        return bpe(request, segments, session);
    if (segments.size() == 2 && segments.at(0) == QLatin1String("antt") && segments.at(1) == QLatin1String("configuracoes"))
        return antt(request, session, selfBase);
    // notFound never returns, so no reply value is needed here.
    notFound(request.path);
}

Reply NewApiRouter::carros(const RecordedRequest &request, const QStringList &segments, const QString &selfBase)
{
    if (segments.size() == 1) {
        if (request.method == "GET") {
            // Escapes are decoded before any parameter is read, so a bad escape is refused before
            // the filter is parsed.
            const QList<QPair<QString, QString>> query = newApiDecodeQuery(request.rawQuery);
            const QStringList filters = queryValues(query, QStringLiteral("filter"));
            // A second filter is refused instead of being combined silently.
            if (filters.size() > 1)
                newApiFail(400, kType, QStringLiteral("Filtro inválido."),
                           {{QStringLiteral("filter"), QStringLiteral("informe um só parâmetro filter; junte os critérios com \" and \" ou \" or \".")}});
            const QStringList fields = NewApiStore::searchFields();
            // A missing filter gives an empty string, which parses to a filter matching every
            // coach.
            const NewApiFilter filter = NewApiFilter::parse(filters.value(0), fields);
            const QList<SortKey> sort = newApiParseSort(queryValues(query, QStringLiteral("sort")), fields);
            const int size = newApiPageSize(queryValues(query, QStringLiteral("size")));

            // Each coach's values are computed once and kept with its pointer, so sorting does not
            // recompute them.
            QList<QPair<FieldValues, const NewApiCarro *>> found;
            for (const NewApiCarro &c : m_store.carros()) {
                FieldValues values = NewApiStore::searchValues(c);
                if (filter.matches(values))
                    found.append({values, &c});
            }
            // With no sort keys every comparison is false and the store order is kept.
            std::stable_sort(found.begin(), found.end(),
                             [&](const auto &a, const auto &b) { return newApiLess(a.first, b.first, sort); });
            QList<const NewApiCarro *> page;
            // Only the first `size` matches are returned; no offset is read.
            for (qsizetype i = 0; i < found.size() && i < size; ++i)
                page.append(found.at(i).second);
            return json(NewApiStore::searchDocument(page));
        }
        if (request.method == "POST") {
            const NewApiCarro &c = m_store.incluir(jsonBody(request));
            // The Location is the request's base plus "/carros/" and the stored coach's id.
            return created(locationBase(request, selfBase) + QStringLiteral("/carros/") + c.id);
        }
        methodNotAllowed(request, QStringLiteral("GET, POST"));
    }
    if (segments.size() != 2)
        notFound(request.path);
    // The method is checked before the UUID, so "POST /carros/xyz" answers 405, not 400.
    if (request.method != "GET" && request.method != "PATCH" && request.method != "DELETE")
        methodNotAllowed(request, QStringLiteral("GET, PATCH, DELETE"));
    const QString id = uuidArgument(segments.at(1), QStringLiteral("id"));
    if (request.method == "GET") {
        const NewApiCarro *c = m_store.carro(id);
        if (!c)
            newApiFail(404, QString::fromLatin1(newapi::kNotFound), QStringLiteral("Carro não encontrado."),
                       {{QStringLiteral("id"), QStringLiteral("nenhum carro com o identificador %1.").arg(id)}});
        return json(NewApiStore::carroDocument(*c));
    }
    if (request.method == "PATCH") {
        m_store.alterar(id, jsonBody(request));
        return noContent();
    }
    // Only DELETE can reach this point.
    m_store.cancelar(id);
    return noContent();
}

Reply NewApiRouter::bpe(const RecordedRequest &request, const QStringList &segments, const Session &session)
{
    const EntityStore &store = m_state.store();
    const NewApiEmitente *emitente = m_store.emitenteDaEmpresa(session.empresa);
    // A company without an issuer, or an issuer without settings, gets default BP-e settings.
    const NewApiConfiguracaoBpe cfg = emitente && emitente->configuracao ? *emitente->configuracao : NewApiConfiguracaoBpe{};

    if (segments.size() == 5 && segments.at(3) == QLatin1String("passagem")) {
        if (request.method != "GET")
            methodNotAllowed(request, QStringLiteral("GET"));
        const QString id = uuidArgument(segments.at(4), QStringLiteral("idPassagem"));
        // The lookup is given the upper-case form of the normalized id.
        const BpeLookup found = bpeLookup(store, id.toUpper(), session.empresa);
        QString reason = found.reason;
        // A ticket found for a company without an issuer is still 404, with its own reason;
        // found.found separates an existing ticket without an authorized BP-e from a missing
        // ticket.
        if (found.ticket && !emitente)
            reason = QStringLiteral("a empresa não tem emitente de BP-e configurado.");
        if (!found.ticket || !emitente)
            newApiFail(404, QString::fromLatin1(newapi::kNotFound),
                       found.found ? QStringLiteral("Não há BP-e autorizado para esta passagem.")
                                   : QStringLiteral("Passagem não encontrada."),
                       {{QStringLiteral("idPassagem"), reason}});
        return json(bpeDocument(*found.ticket, cfg));
    }
    if (segments.size() == 6 && segments.at(3) == QLatin1String("emitentes") && segments.at(5) == QLatin1String("configuracoes")) {
        if (request.method != "GET" && request.method != "PATCH")
            methodNotAllowed(request, QStringLiteral("GET, PATCH"));
        const QString id = uuidArgument(segments.at(4), QStringLiteral("idEmitente"));
        const NewApiEmitente *e = m_store.emitente(id);
        // Another company's issuer is not shown to this one.
        if (!e || e->empresa != session.empresa.toUpper())
            newApiFail(404, QString::fromLatin1(newapi::kNotFound), QStringLiteral("Emitente não encontrado."),
                       {{QStringLiteral("idEmitente"), QStringLiteral("nenhum emitente da empresa com o identificador %1.").arg(id)}});
        if (request.method == "PATCH") {
            m_store.alterarConfiguracaoBpe(id, jsonBody(request));
            return noContent();
        }
        // A GET on an issuer without settings answers 204 with no body.
        if (!e->configuracao)
            return noContent();
        return json(NewApiStore::configuracaoBpeDocument(*e));
    }
    if (segments.size() == 4) {
        if (request.method != "GET")
            methodNotAllowed(request, QStringLiteral("GET"));
        const QString id = uuidArgument(segments.at(3), QStringLiteral("id"));
        // Without an issuer every id is a 404; otherwise the company's tickets are scanned for the
        // one whose bpeId equals the id.
        if (emitente) {
            for (const BpeTicket &t : bpeTickets(store, session.empresa))
                if (bpeId(t) == id)
                    return json(bpeDocument(t, cfg));
        }
        newApiFail(404, QString::fromLatin1(newapi::kNotFound), QStringLiteral("BP-e não encontrado."),
                   {{QStringLiteral("id"), QStringLiteral("nenhum BP-e autorizado com o identificador %1.").arg(id)}});
    }
    // Other shapes, such as "/fiscal/documentos/bpe" alone, are 404.
    notFound(request.path);
}

Reply NewApiRouter::antt(const RecordedRequest &request, const Session &session, const QString &selfBase)
{
    if (request.method == "GET") {
        // Settings are per company, so the path has no id; missing settings answer 204.
        const NewApiConfiguracaoAntt *c = m_store.configuracaoAntt(session.empresa);
        return c ? json(NewApiStore::configuracaoAnttDocument(*c)) : noContent();
    }
    if (request.method == "POST") {
        m_store.incluirConfiguracaoAntt(session.empresa, jsonBody(request));
        return created(locationBase(request, selfBase) + QStringLiteral("/antt/configuracoes"));
    }
    if (request.method == "PATCH") {
        m_store.alterarConfiguracaoAntt(session.empresa, jsonBody(request));
        return noContent();
    }
    methodNotAllowed(request, QStringLiteral("GET, POST, PATCH"));
}

} // namespace standin
