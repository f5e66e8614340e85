#pragma once

// The newer JSON REST API on the stand-in's port, under "/carros", "/fiscal" and
// "/antt" (other paths keep the main server's answers). Paths are matched
// exactly (case counts); UUIDs
// in paths in any letter case; answers carry lower-case UUIDs. Every request
// needs the bearer token the main server issued; every refusal is a status
// outside 200..299 with {"type", "message", "details"}.
//
//   GET    /carros?filter=&sort=&size=     coach search documents (a JSON array)
//   POST   /carros                          201 with "Location" of the new coach
//   GET    /carros/{id}                     the coach with its layout
//   PATCH  /carros/{id}                     change (204)
//   DELETE /carros/{id}                     cancellation (204)
//   GET    /fiscal/documentos/bpe/{id}                        a BP-e
//   GET    /fiscal/documentos/bpe/passagem/{idPassagem}       the ticket's authorized BP-e
//   GET    /fiscal/documentos/bpe/emitentes/{id}/configuracoes  (and PATCH)
//   GET    /antt/configuracoes              (and POST, PATCH) the company's ANTT settings
//
// Settings that do not exist answer 204 with no body.

#include "NewApiStore.h"
#include "ServerState.h"
#include "StandinServer.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace standin {

class NewApiRouter {
public:
    explicit NewApiRouter(ServerState &state);

    // True for the paths this API answers (its first segment in any case, so that a
    // wrongly cased path is refused in this API's words).
    static bool owns(const QString &path);

    // selfBase: "http://127.0.0.1:<port>", used for "Location" when the request has no usable Host.
    Reply handle(const RecordedRequest &request, const QString &selfBase);

    static Reply error(int status, const QString &type, const QString &message, const QList<NewApiDetail> &details = {});

private:
    Reply dispatch(const RecordedRequest &request, const Session &session, const QString &selfBase);
    Reply carros(const RecordedRequest &request, const QStringList &segments, const QString &selfBase);
    Reply bpe(const RecordedRequest &request, const QStringList &segments, const Session &session);
    Reply antt(const RecordedRequest &request, const Session &session, const QString &selfBase);

    ServerState &m_state;
    NewApiStore m_store;
    QString m_loadError;
};

} // namespace standin
