// The two servers of the stand-in describe the same coaches: the code and the seats
// the main server gives for a coach are those of the newer API's coach document.

#include "NewApiProbe.h"
#include "StandinServer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Checks both directions: each coach in the demo data answers on the newer API with the same code
// and seat count, and no coach listed by the newer API is missing from the demo data.
TEST(CoachCodes, TheMainServersCoachesAreTheNewerApisOnes)
{
    // A server built without a data path; the test takes the embedded demo resource below as its
    // reference.
    standin::StandinServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    ApiProbe api(server.baseUrl());
    // The probe must log in before any get; the login reply body is printed if it fails.
    ASSERT_TRUE(api.login(QStringLiteral("ANA"), QStringLiteral("ana123"))) << api.lastLogin.body.constData();

    QFile file(QStringLiteral(":/standin/demo.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject demo = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject coaches = demo.value(QStringLiteral("carros")).toObject();
    ASSERT_FALSE(coaches.isEmpty());

    QSet<QString> mainServerIds;
    for (auto it = coaches.begin(); it != coaches.end(); ++it) {
        const QString id = it.key().toLower();
        SCOPED_TRACE(id.toStdString());
        mainServerIds.insert(id);
        // Any status other than 200 stops this coach's checks, since the document fields would be
        // empty.
        const ApiReply r = api.get("/carros/" + id.toLatin1());
        ASSERT_EQ(r.status, 200) << "the newer API does not know the coach: " << r.body.constData();
        const QJsonObject doc = r.object();
        EXPECT_EQ(it.value().toObject().value(QStringLiteral("Codigo")).toString(),
                  doc.value(QStringLiteral("codigo")).toString());
        // Counts only map positions whose numeroPoltrona is positive. A position without that
        // member reads as 0 through toInt and is not counted.
        int seats = 0;
        for (const QJsonValue &floor : doc.value(QStringLiteral("mapa")).toObject().value(QStringLiteral("pisos")).toArray()) {
            for (const QJsonValue &place : floor.toObject().value(QStringLiteral("posicoesMapa")).toArray()) {
                if (place.toObject().value(QStringLiteral("numeroPoltrona")).toInt() > 0)
                    ++seats;
            }
        }
        // The demo's Assentos must equal the counted positions, e.g. 44 places with seat numbers
        // give 44.
        EXPECT_EQ(it.value().toObject().value(QStringLiteral("Assentos")).toInt(), seats);
    }

    // And the newer API has no coach the main server does not know.
    const ApiReply all = api.get("/carros?size=1000");
    ASSERT_EQ(all.status, 200) << all.body.constData();
    // Guards against an empty array, which would let the loop below pass without checking
    // anything.
    ASSERT_FALSE(all.array().isEmpty());
    for (const QJsonValue &v : all.array()) {
        const QString id = v.toObject().value(QStringLiteral("id")).toString().toLower();
        EXPECT_TRUE(mainServerIds.contains(id)) << id.toStdString();
    }
}

} // namespace
