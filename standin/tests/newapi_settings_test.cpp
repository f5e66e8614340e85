// The regulatory settings of the newer API: the company's ANTT settings (the
// company comes from the token) and the BP-e settings of each issuer.

#include "NewApiProbe.h"
#include "StandinServer.h"

#include <gtest/gtest.h>

using standin::StandinServer;

namespace {

// Issuer keys used by the settings tests. kEmitente25 has BP-e settings and is company 25's;
// kEmitente25SemConfiguracao is company 25's but has none; kEmitente31 is company 31's, so company
// 25's token must not reach it. kAntt25 is the id of company 25's ANTT settings.
constexpr char kEmitente25[] = "a97e4a6d-e341-4429-a878-78c868637b99";
constexpr char kEmitente25SemConfiguracao[] = "49836809-e4f5-487b-8579-cfe1290cb001";
constexpr char kEmitente31[] = "dbe4bccd-8a19-4299-a3b6-238e910e9478";
constexpr char kAntt25[] = "a4e40e7d-21e4-4c00-9f15-2fafabb04ccc";

// Each test gets its own server object, logged in as company 25's user before the test body runs.
// A test that needs company 31 logs in again on the same probe, whose later requests then answer
// as company 31.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test at once when the server cannot start, with the server's
        // error text as the message.
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        api = std::make_unique<ApiProbe>(server.baseUrl());
        ASSERT_TRUE(api->login(QStringLiteral("ANA"), QStringLiteral("ana123"))) << api->lastLogin.body.constData();   // company 25
    }

    StandinServer server;
    std::unique_ptr<ApiProbe> api;
};

// Path of an issuer's BP-e settings. The issuer text goes in as given, with no escaping, which is
// how the tests send an upper-case id or a text that is not a GUID.
QByteArray configuracoesDe(const char *emitente)
{
    return QByteArray("/fiscal/documentos/bpe/emitentes/") + emitente + "/configuracoes";
}

} // namespace

TEST_F(SettingsTest, AnttSettingsBelongToTheTokensCompany)
{
    // Company 25 has settings: a 200 with its id, a non-empty tar and the Monitriip flag set.
    const ApiReply mine = api->get("/antt/configuracoes");
    ASSERT_EQ(mine.status, 200) << mine.body.constData();
    const QJsonObject c = mine.object();
    EXPECT_EQ(c.value(QStringLiteral("id")).toString(), QString::fromLatin1(kAntt25));
    EXPECT_FALSE(c.value(QStringLiteral("tar")).toString().isEmpty());
    EXPECT_TRUE(c.value(QStringLiteral("enviaPassagensMonitriip")).toBool());

    // Company 31 has none: an empty answer, which the client reads as nothing.
    ASSERT_TRUE(api->login(QStringLiteral("DORA"), QStringLiteral("dora123"))) << api->lastLogin.body.constData();
    // The same path, now asked with company 31's token.
    const ApiReply none = api->get("/antt/configuracoes");
    EXPECT_EQ(none.status, 204);
    EXPECT_TRUE(none.body.isEmpty());
    // PATCH needs settings that already exist: with none, it answers 404 and creates nothing.
    EXPECT_EQ(api->send("PATCH", "/antt/configuracoes", R"({"tar": "TAR 1"})").status, 404);

    // Creation, then the "Location" follow-up reads it back.
    const ApiReply refused = api->send("POST", "/antt/configuracoes", R"({"enviaPassagensMonitriip": true})");
    // A POST without tar is refused, with an error body whose detail names the member tar.
    EXPECT_EQ(refused.status, 400);
    EXPECT_TRUE(refused.isErrorBody());
    EXPECT_EQ(refused.detailIdentifier(), QStringLiteral("tar"));
    const ApiReply created = api->send("POST", "/antt/configuracoes", R"({"tar": "TAR nº 2.001/2020"})");
    ASSERT_EQ(created.status, 201) << created.body.constData();
    // Location is an absolute URL on this server. Cutting the base URL off leaves the path that
    // the probe's get() takes.
    const QByteArray location = created.header("location");
    ASSERT_TRUE(location.startsWith(server.baseUrl().toUtf8())) << location.constData();
    const ApiReply read = api->get(location.mid(server.baseUrl().size()));
    ASSERT_EQ(read.status, 200);
    EXPECT_EQ(read.object().value(QStringLiteral("tar")).toString(), QStringLiteral("TAR nº 2.001/2020"));
    EXPECT_FALSE(read.object().contains(QStringLiteral("enviaPassagensMonitriip")));   // false is a default: left out
    // The settings exist now, so a second creation for the same company is a 409 conflict.
    EXPECT_EQ(api->send("POST", "/antt/configuracoes", R"({"tar": "OUTRO"})").status, 409);

    // Company 25's settings did not change.
    ASSERT_TRUE(api->login(QStringLiteral("ANA"), QStringLiteral("ana123"))) << api->lastLogin.body.constData();
    EXPECT_EQ(api->get("/antt/configuracoes").object().value(QStringLiteral("id")).toString(), QString::fromLatin1(kAntt25));
}

TEST_F(SettingsTest, AnttChangeTouchesOnlyTheMembersSent)
{
    // The stored tar is kept here to show that a PATCH without tar leaves it as it was.
    const QString before = api->get("/antt/configuracoes").object().value(QStringLiteral("tar")).toString();
    // A change to false leaves the key out, so the stored true stays.
    EXPECT_EQ(api->send("PATCH", "/antt/configuracoes", QStringLiteral(R"({"id": "%1"})").arg(QString::fromLatin1(kAntt25)).toUtf8()).status, 204);
    QJsonObject c = api->get("/antt/configuracoes").object();
    EXPECT_EQ(c.value(QStringLiteral("tar")).toString(), before);
    EXPECT_TRUE(c.value(QStringLiteral("enviaPassagensMonitriip")).toBool());

    // With both members sent, tar is replaced and the flag turns false, after which the read
    // leaves the key out.
    EXPECT_EQ(api->send("PATCH", "/antt/configuracoes", R"({"tar": "TAR nº 9/2026", "enviaPassagensMonitriip": false})").status, 204);
    c = api->get("/antt/configuracoes").object();
    EXPECT_EQ(c.value(QStringLiteral("tar")).toString(), QStringLiteral("TAR nº 9/2026"));
    EXPECT_FALSE(c.contains(QStringLiteral("enviaPassagensMonitriip")));

    struct Case {
        QByteArray body;
        const char *identifier;
    };
    // Each body breaks one member's rule, and the reply's detail names that member. None of them
    // may change the stored settings, which the read after the loop checks.
    const Case refused[] = {
        {R"({"id": "00000000-0000-0000-0000-000000000000"})", "id"},
        {R"({"tar": ""})", "tar"},
        {R"({"enviaPassagensMonitriip": "sim"})", "enviaPassagensMonitriip"},
    };
    for (const Case &r : refused) {
        const ApiReply reply = api->send("PATCH", "/antt/configuracoes", r.body);
        EXPECT_EQ(reply.status, 400) << r.body.constData();
        EXPECT_TRUE(reply.isErrorBody());
        EXPECT_EQ(reply.detailIdentifier(), QString::fromLatin1(r.identifier)) << r.body.constData();
    }
    EXPECT_EQ(api->get("/antt/configuracoes").object().value(QStringLiteral("tar")).toString(), QStringLiteral("TAR nº 9/2026"));
}

TEST_F(SettingsTest, BpeSettingsOfAnIssuer)
{
    // Settings of a company 25 issuer as stored: environment 2, model 63, series 1.
    const ApiReply r = api->get(configuracoesDe(kEmitente25));
    ASSERT_EQ(r.status, 200) << r.body.constData();
    QJsonObject c = r.object();
    EXPECT_EQ(c.value(QStringLiteral("idEmitente")).toString(), QString::fromLatin1(kEmitente25));
    EXPECT_EQ(c.value(QStringLiteral("tipoAmbiente")).toInt(), 2);
    EXPECT_EQ(c.value(QStringLiteral("modelo")).toInt(), 63);
    EXPECT_EQ(c.value(QStringLiteral("serie")).toInt(), 1);
    // The issuer's id in upper case is the same issuer.
    EXPECT_EQ(api->get(configuracoesDe(QByteArray(kEmitente25).toUpper().constData())).body, r.body);

    // Only the environment and the series change; the model stays.
    EXPECT_EQ(api->send("PATCH", configuracoesDe(kEmitente25), R"({"tipoAmbiente": 1, "serie": 5, "modelo": 64})").status, 204);
    c = api->get(configuracoesDe(kEmitente25)).object();
    EXPECT_EQ(c.value(QStringLiteral("tipoAmbiente")).toInt(), 1);
    EXPECT_EQ(c.value(QStringLiteral("serie")).toInt(), 5);
    EXPECT_EQ(c.value(QStringLiteral("modelo")).toInt(), 63);

    // Both members are out of range and the reply holds two details, so every bad member is
    // reported, not only the first one found.
    const ApiReply bad = api->send("PATCH", configuracoesDe(kEmitente25), R"({"tipoAmbiente": 3, "serie": 1000})");
    EXPECT_EQ(bad.status, 400);
    EXPECT_TRUE(bad.isErrorBody());
    EXPECT_EQ(bad.details().size(), 2);

    // An issuer without settings answers nothing; another company's issuer is not found.
    const ApiReply empty = api->get(configuracoesDe(kEmitente25SemConfiguracao));
    EXPECT_EQ(empty.status, 204);
    EXPECT_TRUE(empty.body.isEmpty());
    // A company 31 issuer is a 404 to company 25's token, with the detail on idEmitente, just like
    // an issuer that does not exist. A PATCH on it is a 404 too.
    const ApiReply alheio = api->get(configuracoesDe(kEmitente31));
    EXPECT_EQ(alheio.status, 404);
    EXPECT_TRUE(alheio.isErrorBody());
    EXPECT_EQ(alheio.detailIdentifier(), QStringLiteral("idEmitente"));
    EXPECT_EQ(api->send("PATCH", configuracoesDe(kEmitente31), R"({"serie": 2})").status, 404);
    // An issuer key that is not a GUID is a 400, unlike a foreign GUID, which is a 404.
    EXPECT_EQ(api->get(configuracoesDe("emitente-1")).status, 400);
}
