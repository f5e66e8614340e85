#pragma once
// The table runner of the contract tests for methods the stand-in does not route:
// each case scripts the answer on the exact path, calls the proxy, and checks the one
// request that came (verb, path, decoded query pairs, body members) and the decoded
// result.

#include "StandinSession.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

namespace scripted_cases {

using testing_support::StandinSession;

using Query = QList<QPair<QString, QString>>;

inline QJsonObject bodyOf(const standin::RecordedRequest &r)
{
    return QJsonDocument::fromJson(r.body).object();
}

// Every member expected is in the actual value (objects recursively); top-level
// members must match exactly in name.
inline bool contains(const QJsonValue &expected, const QJsonValue &actual)
{
    if (expected.isObject()) {
        if (!actual.isObject())
            return false;
        const QJsonObject e = expected.toObject();
        const QJsonObject a = actual.toObject();
        for (auto it = e.begin(); it != e.end(); ++it)
            if (!a.contains(it.key()) || !contains(it.value(), a.value(it.key())))
                return false;
        return true;
    }
    if (expected.isArray()) {
        const QJsonArray e = expected.toArray();
        const QJsonArray a = actual.toArray();
        if (!actual.isArray() || e.size() != a.size())
            return false;
        for (qsizetype i = 0; i < e.size(); ++i)
            if (!contains(e.at(i), a.at(i)))
                return false;
        return true;
    }
    return expected == actual;
}

// One method no window calls: the request it must make, a scripted answer, and
// what the proxy must decode from it.
struct ScriptedCase {
    const char *name;
    QByteArray verb;
    QString path;
    Query query;
    QByteArray body;   // expected members (entities: the members that matter); null for GET
    int status;
    QByteArray answer;
    std::function<QString()> call;
    QString decoded;
};

inline void runScripted(StandinSession &session, const ScriptedCase &c)
{
    SCOPED_TRACE(c.name);
    session.server().clearRequests();
    const int status = c.status;
    const QByteArray answer = c.answer;
    session.server().setHandler(c.verb, c.path, [status, answer](const standin::RecordedRequest &) {
        standin::Reply reply;
        reply.status = status;
        reply.body = answer;
        return reply;
    });
    EXPECT_EQ(c.call(), c.decoded);
    const auto seen = session.server().requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].method, c.verb);
    EXPECT_EQ(seen[0].path, c.path);
    EXPECT_EQ(seen[0].query, c.query);
    if (!c.body.isNull()) {
        const QJsonObject expected = QJsonDocument::fromJson(c.body).object();
        const QJsonObject actual = bodyOf(seen[0]);
        EXPECT_EQ(actual.keys(), expected.keys()) << seen[0].body.constData();
        EXPECT_TRUE(contains(expected, actual)) << seen[0].body.constData();
    } else {
        EXPECT_TRUE(seen[0].body.isEmpty());
    }
    session.server().clearHandlers();
}

} // namespace scripted_cases
