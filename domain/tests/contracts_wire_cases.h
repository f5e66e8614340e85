#pragma once
// A table of calls of methods the stand-in does not route: each case scripts the
// answer on the exact path, calls the proxy, and checks the request that came
// (verb, path, decoded query pairs, body members) and what the proxy decoded.

#include "StandinServer.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>

namespace contracts_wire {

inline QString upper(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

struct WireCase {
    const char *name;
    QByteArray verb;
    QString path;                              // "/tarsel/UsuarioRest/codigo"
    QList<QPair<QString, QString>> query;      // in order, each value decoded once
    // The body's members, exactly these; an object member only needs the members
    // given here (entities carry more). Empty for a GET.
    QByteArray body;
    QByteArray answer;                         // a 200 answer; empty: 204
    std::function<void()> call;                // calls the proxy and checks what it decoded
};

// Whether actual holds expected: objects hold at least the expected members, arrays
// the same number of elements each holding the expected one, scalars are equal.
inline bool holds(const QJsonValue &actual, const QJsonValue &expected, const QString &at, QString &why)
{
    if (expected.isObject()) {
        if (!actual.isObject()) {
            why = at + QStringLiteral(": esperado objeto");
            return false;
        }
        const QJsonObject a = actual.toObject();
        const QJsonObject e = expected.toObject();
        for (auto it = e.begin(); it != e.end(); ++it) {
            if (!a.contains(it.key())) {
                why = at + QLatin1Char('.') + it.key() + QStringLiteral(": ausente");
                return false;
            }
            if (!holds(a.value(it.key()), it.value(), at + QLatin1Char('.') + it.key(), why))
                return false;
        }
        return true;
    }
    if (expected.isArray()) {
        const QJsonArray a = actual.toArray();
        const QJsonArray e = expected.toArray();
        if (!actual.isArray() || a.size() != e.size()) {
            why = at + QStringLiteral(": lista diferente");
            return false;
        }
        for (qsizetype i = 0; i < e.size(); ++i)
            if (!holds(a.at(i), e.at(i), at + QStringLiteral("[%1]").arg(i), why))
                return false;
        return true;
    }
    if (actual != expected) {
        why = at + QStringLiteral(": veio ") +
              QString::fromUtf8(QJsonDocument(QJsonArray{actual}).toJson(QJsonDocument::Compact));
        return false;
    }
    return true;
}

// "Name=value&..." of decoded pairs, readable in a failure.
inline std::string pairs(const QList<QPair<QString, QString>> &query)
{
    QStringList out;
    for (const auto &p : query)
        out.append(p.first + QLatin1Char('=') + p.second);
    return out.join(QLatin1Char('&')).toStdString();
}

// The request as a case states it (body as in WireCase::body).
inline void expectRequest(const standin::RecordedRequest &seen, const QByteArray &verb, const QString &path,
                          const QList<QPair<QString, QString>> &query, const QByteArray &body = QByteArray())
{
    EXPECT_EQ(seen.method.toStdString(), verb.toStdString());
    EXPECT_EQ(seen.path.toStdString(), path.toStdString());
    EXPECT_EQ(pairs(seen.query), pairs(query)) << seen.rawQuery.constData();
    if (verb == "GET") {
        EXPECT_TRUE(seen.body.isEmpty()) << seen.body.constData();
        return;
    }
    QJsonParseError error;
    const QJsonDocument sent = QJsonDocument::fromJson(seen.body, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << seen.body.constData();
    const QJsonDocument wanted = QJsonDocument::fromJson(body);
    ASSERT_TRUE(wanted.isObject()) << "the case's body must be an object: " << body.constData();
    const QJsonObject expected = wanted.object();
    const QStringList sentNames = sent.object().keys();
    const QStringList expectedNames = expected.keys();
    EXPECT_EQ(sentNames.join(QLatin1Char(',')).toStdString(), expectedNames.join(QLatin1Char(',')).toStdString())
        << seen.body.constData();
    QString why;
    EXPECT_TRUE(holds(sent.object(), expected, QStringLiteral("corpo"), why)) << why.toStdString() << "\n"
                                                                             << seen.body.constData();
}

inline void run(standin::StandinServer &server, const QList<WireCase> &cases)
{
    for (const WireCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray answer = c.answer;
        server.setHandler(c.verb, c.path, [answer](const standin::RecordedRequest &) {
            standin::Reply r;
            r.status = answer.isEmpty() ? 204 : 200;
            r.body = answer;
            return r;
        });
        server.clearRequests();
        try {
            c.call();
        } catch (const std::exception &e) {
            ADD_FAILURE() << "the call raised: " << e.what();
        }
        const auto seen = server.requests();
        ASSERT_EQ(seen.size(), 1);
        expectRequest(seen.first(), c.verb, c.path, c.query, c.body);
    }
    server.clearHandlers();
}

} // namespace contracts_wire
