#pragma once

// Everything the built-in routes share: the entity model and store, the issued
// tokens and the server clock. The router holds the (recursive) mutex for a
// whole request; the test thread reaches the clock and the tokens through it too.

#include "EntitySchema.h"
#include "EntityStore.h"

#include <QDateTime>
#include <QHash>
#include <QRecursiveMutex>
#include <QString>

#include <optional>

namespace standin {

struct Session {
    QString usuario;   // key of the logged-in user
    QString empresa;   // the user's company
    QString unidade;   // empty until the unit choice
};

class ServerState {
public:
    ServerState();

    // An empty name loads the built-in demo data.
    bool load(const QString &dataFile, QString *error);

    QRecursiveMutex &mutex() { return m_mutex; }
    const EntitySchema &schema() const { return m_schema; }
    EntityStore &store() { return m_store; }
    const EntityStore &store() const { return m_store; }

    QString issueToken(const Session &session);
    std::optional<Session> session(const QString &token) const;
    void revokeToken(const QString &token);
    void revokeTokens();

    void setClock(const QDateTime &now);
    QDateTime now() const;

private:
    mutable QRecursiveMutex m_mutex;
    EntitySchema m_schema;
    EntityStore m_store;
    QHash<QString, Session> m_tokens;
    QDateTime m_clock;   // invalid: the real time; a set clock stands still
};

} // namespace standin
