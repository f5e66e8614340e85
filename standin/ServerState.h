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

    // Off (the default): routes inline the lazy associations their callers read at once
    // (a module's versions). On: those go as "X@xdata.proxy", as the server declares
    // them, and only the client's own $expand inlines them.
    void setLazyAsProxy(bool proxy);
    bool lazyAsProxy() const;

    // Coaches the newer API describes, as far as the main server needs them.
    struct Coach {
        QString codigo;
        int assentos = 0;
    };
    std::optional<Coach> coach(const QString &idCarro) const;

    // Running numbers, one past the highest in the data.
    qint64 next(const QString &counter);

    // Departure of a service from the boarding city of a stretch (the line's
    // minutes from the first section), in the first section's local time.
    QDateTime boarding(const QString &servico, const QString &trajeto) const;
    // The positions on the line of a stretch's ends, lower first; {-1,-1} when unknown.
    std::pair<int, int> stretchRange(const QString &trajeto) const;

    // The stretch's base fare: the line's price per kilometre times the distance.
    double fare(const QString &trajeto) const;
    static double roundCents(double value);

    // Books a financial entry and answers its key.
    QString book(const QString &categoria, const QString &operacao, double valor, const QString &historico,
                 const QString &formaPagto, const QString &usuario, const QString &unidade, const QDateTime &data = {});

    // The taxes of an operation that earns revenue, from the company's rates: ICMS of the
    // state of origin at the rate of the destination, PIS and COFINS. The base is the
    // ticket's subtotal for a sale or confirmation, the fee for a rebooking or refund.
    void registerTaxes(const QString &operacao);

    // A stable key for records the data file describes by template.
    static QString derivedGuid(const QString &name);

private:
    bool generateWeek(const QJsonObject &semana, QString *error);

    mutable QRecursiveMutex m_mutex;
    QHash<QString, Coach> m_coaches;
    QHash<QString, qint64> m_counters;
    EntitySchema m_schema;
    EntityStore m_store;
    QHash<QString, Session> m_tokens;
    bool m_lazyAsProxy = false;
    QDateTime m_clock;   // invalid: the real time; a set clock stands still
};

} // namespace standin
