// The login routes, unit choice and the system lookup, as the client calls them.

#include "DemoIds.h"
#include "HttpProbe.h"
#include "LoginDigest.h"
#include "StandinServer.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using standin::StandinServer;

namespace {

// The digest, not the password, travels as Senha. IdSistema is always demo::kKova and Versao is
// always "1.0.0".
QByteArray autenticarBody(const QString &login, const QString &digest)
{
    return QStringLiteral(R"({"Login": "%1", "Senha": "%2", "IdSistema": "%3", "Versao": "1.0.0"})")
        .arg(login, digest, QString::fromLatin1(demo::kKova))
        .toUtf8();
}

// gtest builds a new fixture for each test, so each test gets its own server. A password change or
// a token revocation in one test does not reach another.
class LoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before its body runs, so a failed start never reaches
        // the probe.
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        // The probe is created after start, because it reads baseUrl from the running server.
        probe = std::make_unique<HttpProbe>(server.baseUrl());
    }

    ProbeReply autenticar(const QString &login, const QString &password)
    {
        // Hashes the password with probeDigest, as the client does, before sending it.
        return probe->post("/tarsel/UsuarioRest/Autenticar", autenticarBody(login, probeDigest(login, password)));
    }

    // Uses EXPECT, so a failed login still returns whatever value text came back. Later calls made
    // with that token then fail as Unauthorized, not with a crash.
    QByteArray login(const QString &login, const QString &password)
    {
        const ProbeReply reply = autenticar(login, password);
        EXPECT_EQ(reply.status, 200) << reply.body.constData();
        return reply.valueText().toLatin1();
    }

    QJsonArray units(const QByteArray &token, const char *user, bool onlyActive)
    {
        // ASomenteAtivas picks between active links only and all links. The reply's "value" array
        // holds one entry per link.
        const ProbeReply reply = probe->get(QByteArray("/tarsel/UsuarioUnidadeRest/usuario?IdUsuario=") + user
                                                + "&ASomenteAtivas=" + (onlyActive ? "true" : "false"),
                                            token, 10);
        EXPECT_EQ(reply.status, 200) << reply.body.constData();
        return reply.json().value(QStringLiteral("value")).toArray();
    }

    ProbeReply selectUnit(const QByteArray &token, const char *unit)
    {
        return probe->get(QByteArray("/tarsel/UsuarioUnidadeRest/unidade?IdUnidade=") + unit, token);
    }

    StandinServer server;
    std::unique_ptr<HttpProbe> probe;
};

} // namespace

// Both the test's digest and the server's loginDigest are checked against the same fixed values.
// The cases include an empty password and a non-ASCII login.
TEST(LoginDigest, ServerAndTestAgreeWithKnownValues)
{
    // Values computed apart from both implementations (Python hashlib).
    struct Case {
        const char *login;
        const char *password;
        const char *digest;
    };
    const Case cases[] = {
        {"ANA", "ana123", "c7e6223dae7170779e88a2d8f24a87339c5decd314052c2402affd8c37abe2d7"},
        {"a", "", "1241b1023de9f9df26d6ceda97507771c2117ee347ac0059d26af6fe52d5b299"},
        {"ÉLIO", "senha", "be507954613c5fc24420298e63c8e4c684cdc173cd2d60779086fca5d07be321"},
    };
    for (const Case &c : cases) {
        const QString login = QString::fromUtf8(c.login), password = QString::fromUtf8(c.password);
        EXPECT_EQ(probeDigest(login, password), QString::fromLatin1(c.digest)) << c.login;
        EXPECT_EQ(standin::loginDigest(login, password), QString::fromLatin1(c.digest)) << c.login;
    }
}

TEST_F(LoginTest, AutenticarAcceptsOnlyTheRightDigest)
{
    struct Case {
        const char *login;
        QString senha;         // what travels as "Senha"
        int status;
        const char *code;      // empty: a token comes back
    };
    // The refused cases cover a wrong password, the raw password, the digest in upper-case hex, a
    // digest made from a lower-case login, an unknown login and a cancelled user. CAIO's right
    // password gets 403 ChangePassword, while his wrong one still gets 401, so a password change
    // is only asked for after the digest matches.
    const Case cases[] = {
        {"ANA", probeDigest(QStringLiteral("ANA"), QStringLiteral("ana123")), 200, ""},
        {"ANA", probeDigest(QStringLiteral("ANA"), QStringLiteral("ana124")), 401, "LoginFailed"},
        {"ANA", QStringLiteral("ana123"), 401, "LoginFailed"},                                  // the password itself
        {"ANA", probeDigest(QStringLiteral("ANA"), QStringLiteral("ana123")).toUpper(), 401, "LoginFailed"},
        {"ana", probeDigest(QStringLiteral("ana"), QStringLiteral("ana123")), 401, "LoginFailed"}, // digest of a lower-case login
        {"ZZZ", probeDigest(QStringLiteral("ZZZ"), QStringLiteral("ana123")), 401, "LoginFailed"},
        {"GUI", probeDigest(QStringLiteral("GUI"), QStringLiteral("gui123")), 401, "LoginFailed"}, // cancelled user
        {"CAIO", probeDigest(QStringLiteral("CAIO"), QStringLiteral("caio123")), 403, "ChangePassword"},
        {"CAIO", probeDigest(QStringLiteral("CAIO"), QStringLiteral("errada")), 401, "LoginFailed"},
    };
    for (const Case &c : cases) {
        const ProbeReply reply = probe->post("/tarsel/UsuarioRest/Autenticar",
                                             autenticarBody(QString::fromLatin1(c.login), c.senha));
        EXPECT_EQ(reply.status, c.status) << c.login << " " << reply.body.constData();
        // A non-empty code means an error reply with its code and message; an empty one means a
        // token is expected.
        if (*c.code) {
            EXPECT_EQ(reply.errorCode(), QString::fromLatin1(c.code)) << c.login;
            EXPECT_FALSE(reply.errorMessage().isEmpty());
        } else {
            // A token must have at least 32 characters.
            EXPECT_GE(reply.valueText().size(), 32) << c.login;
        }
    }
}

TEST_F(LoginTest, AutenticarMatchesMemberNamesIgnoringCase)
{
    const QByteArray body = QStringLiteral(R"({"login": "ANA", "SENHA": "%1", "idSistema": "%2", "versao": "1.0.0"})")
                                .arg(probeDigest(QStringLiteral("ANA"), QStringLiteral("ana123")), QString::fromLatin1(demo::kKova))
                                .toUtf8();
    const ProbeReply reply = probe->post("/tarsel/usuariorest/autenticar", body);
    EXPECT_EQ(reply.status, 200) << reply.body.constData();
    EXPECT_FALSE(reply.valueText().isEmpty());
}

TEST_F(LoginTest, EachLoginGetsAFreshToken)
{
    const QByteArray first = login(QStringLiteral("ANA"), QStringLiteral("ana123"));
    const QByteArray second = login(QStringLiteral("ANA"), QStringLiteral("ana123"));
    // Two logins by the same user must not share a token.
    EXPECT_NE(first, second);
}

TEST_F(LoginTest, AutenticarRefusesMissingOrMalformedParameters)
{
    const QString digest = probeDigest(QStringLiteral("ANA"), QStringLiteral("ana123"));
    const QByteArray noSystem = QStringLiteral(R"({"Login": "ANA", "Senha": "%1", "Versao": "1.0.0"})").arg(digest).toUtf8();
    EXPECT_EQ(probe->post("/tarsel/UsuarioRest/Autenticar", noSystem).errorCode(), QStringLiteral("ArgumentException"));
    const QByteArray braces = QStringLiteral(R"({"Login": "ANA", "Senha": "%1", "IdSistema": "{%2}", "Versao": "1.0.0"})")
                                  .arg(digest, QString::fromLatin1(demo::kKova)).toUtf8();
    EXPECT_EQ(probe->post("/tarsel/UsuarioRest/Autenticar", braces).errorCode(), QStringLiteral("ArgumentException"));
}

TEST_F(LoginTest, ChangePasswordFlowEndsInALogin)
{
    EXPECT_EQ(autenticar(QStringLiteral("CAIO"), QStringLiteral("caio123")).errorCode(), QStringLiteral("ChangePassword"));

    // SenhaAtual travels as a digest, but NovaSenha is sent as plain text.
    const QByteArray wrong = QStringLiteral(R"({"Login": "CAIO", "SenhaAtual": "%1", "NovaSenha": "nova1"})")
                                 .arg(probeDigest(QStringLiteral("CAIO"), QStringLiteral("errada"))).toUtf8();
    EXPECT_EQ(probe->post("/tarsel/UsuarioRest/AlterarSenha", wrong).errorCode(), QStringLiteral("LoginFailed"));

    const QByteArray right = QStringLiteral(R"({"Login": "CAIO", "SenhaAtual": "%1", "NovaSenha": "nova1"})")
                                 .arg(probeDigest(QStringLiteral("CAIO"), QStringLiteral("caio123"))).toUtf8();
    EXPECT_EQ(probe->post("/tarsel/UsuarioRest/AlterarSenha", right).status, 204);

    EXPECT_EQ(autenticar(QStringLiteral("CAIO"), QStringLiteral("caio123")).errorCode(), QStringLiteral("LoginFailed"));
    EXPECT_EQ(autenticar(QStringLiteral("CAIO"), QStringLiteral("nova1")).status, 200);
}

TEST_F(LoginTest, BuscarPorLoginNeedsATokenAndHidesThePassword)
{
    // Calls with no token, or with a token the server never issued, are refused as Unauthorized.
    EXPECT_EQ(probe->get("/tarsel/UsuarioRest/login?Login=%27ANA%27").errorCode(), QStringLiteral("Unauthorized"));
    EXPECT_EQ(probe->get("/tarsel/UsuarioRest/login?Login=%27ANA%27", "token-inventado").errorCode(), QStringLiteral("Unauthorized"));

    const QByteArray token = login(QStringLiteral("ANA"), QStringLiteral("ana123"));
    // Quoted and unquoted values, and a lower-case parameter name and value, must all find the
    // same user. Each string literal is copied into a QByteArray.
    for (const QByteArray query : {"Login=%27ANA%27", "Login=ANA", "login=%27ana%27"}) {
        const ProbeReply reply = probe->get("/tarsel/UsuarioRest/login?" + query, token, 10);
        ASSERT_EQ(reply.status, 200) << query.constData();
        const QJsonObject user = reply.json();
        EXPECT_EQ(user.value(QStringLiteral("Id")).toString(), QString::fromLatin1(demo::kAna));
        EXPECT_EQ(user.value(QStringLiteral("Login")).toString(), QStringLiteral("ANA"));
        // The user object carries neither password member, and the raw password appears nowhere in
        // the body.
        EXPECT_FALSE(user.contains(QStringLiteral("Senha")));
        EXPECT_FALSE(user.contains(QStringLiteral("NovaSenha")));
        EXPECT_FALSE(reply.body.contains("ana123"));
    }
    // Unknown login, and a user of another company: no object.
    EXPECT_EQ(probe->get("/tarsel/UsuarioRest/login?Login=%27ZZZ%27", token).status, 204);
    EXPECT_EQ(probe->get("/tarsel/UsuarioRest/login?Login=%27DORA%27", token).status, 204);
}

TEST_F(LoginTest, BuscarPorUsuarioListsTheLinksOfActiveUnitsWhenAsked)
{
    struct Case {
        const char *login;
        const char *password;
        const char *id;
        int active;
        int all;
    };
    // The columns are the active and all-link counts. EDU has one link but no active one, so the
    // two counts differ only for him.
    const Case cases[] = {
        {"ANA", "ana123", demo::kAna, 1, 1},
        {"BETO", "beto123", demo::kBeto, 4, 4},
        {"EDU", "edu123", demo::kEdu, 0, 1},
        {"DORA", "dora123", demo::kDora, 1, 1},
    };
    for (const Case &c : cases) {
        const QByteArray token = login(QString::fromLatin1(c.login), QString::fromLatin1(c.password));
        EXPECT_EQ(units(token, c.id, true).size(), c.active) << c.login;
        EXPECT_EQ(units(token, c.id, false).size(), c.all) << c.login;
    }
    const QByteArray ana = login(QStringLiteral("ANA"), QStringLiteral("ana123"));
    const QJsonObject link = units(ana, demo::kAna, true).first().toObject();
    // ANA's only active link points to the unit with code "00001".
    EXPECT_EQ(link.value(QStringLiteral("Unidade")).toObject().value(QStringLiteral("Codigo")).toString(), QStringLiteral("00001"));
    // Another company's user is not listed to this token.
    EXPECT_TRUE(units(ana, demo::kDora, true).isEmpty());
    EXPECT_EQ(probe->get(QByteArray("/tarsel/UsuarioUnidadeRest/usuario?IdUsuario=") + demo::kAna + "&ASomenteAtivas=true").errorCode(),
              QStringLiteral("Unauthorized"));
}

TEST_F(LoginTest, SelecionarUnidadeReplacesTheToken)
{
    // BETO's login token chooses a unit and gets a different token back in "value".
    const QByteArray loginToken = login(QStringLiteral("BETO"), QStringLiteral("beto123"));
    const ProbeReply chosen = selectUnit(loginToken, demo::kUnidadeBH);
    ASSERT_EQ(chosen.status, 200) << chosen.body.constData();
    const QByteArray unitToken = chosen.valueText().toLatin1();
    EXPECT_FALSE(unitToken.isEmpty());
    EXPECT_NE(unitToken, loginToken);

    // Later calls carry the new token; the one it replaced no longer opens anything.
    EXPECT_EQ(probe->get("/tarsel/ServicoEmpresaRest", unitToken).status, 200);
    // Once replaced, the login token is refused even on routes that do not involve units.
    EXPECT_EQ(probe->get("/tarsel/ServicoEmpresaRest", loginToken).errorCode(), QStringLiteral("Unauthorized"));
    // The unit token may choose again.
    EXPECT_EQ(selectUnit(unitToken, demo::kUnidadeSaoPaulo).status, 200);
}

TEST_F(LoginTest, SelecionarUnidadeRefusesUnitsOutsideTheUsersActiveLinks)
{
    struct Case {
        const char *login;
        const char *password;
        const char *unit;
    };
    // Refused cases: a unit of the same company with no link, a unit of another company, a link
    // that is cancelled, and an id that matches no unit.
    const Case cases[] = {
        {"ANA", "ana123", demo::kUnidadeBH},          // same company, not linked
        {"ANA", "ana123", demo::kUnidadeLondrina},    // another company
        {"EDU", "edu123", demo::kUnidadeGoiania},     // linked, but cancelled
        {"ANA", "ana123", "00000000-0000-0000-0000-000000000000"},
    };
    for (const Case &c : cases) {
        const QByteArray token = login(QString::fromLatin1(c.login), QString::fromLatin1(c.password));
        const ProbeReply reply = selectUnit(token, c.unit);
        EXPECT_EQ(reply.errorCode(), QStringLiteral("Unauthorized")) << c.login << " " << c.unit;
        // A refused choice leaves the login token usable.
        EXPECT_EQ(probe->get("/tarsel/ServicoEmpresaRest", token).status, 200);
    }
    // An empty token is refused before any unit check.
    EXPECT_EQ(selectUnit(QByteArray(), demo::kUnidadeSaoPaulo).errorCode(), QStringLiteral("Unauthorized"));
}

TEST_F(LoginTest, ServicosDaEmpresaFollowTheTokensCompany)
{
    auto codes = [&](const QString &user, const QString &password) {
        const ProbeReply reply = probe->get("/tarsel/ServicoEmpresaRest", login(user, password), 10);
        QList<int> out;
        for (const QJsonValue &v : reply.json().value(QStringLiteral("value")).toArray())
            out.append(v.toObject().value(QStringLiteral("Servico")).toObject().value(QStringLiteral("Codigo")).toInt());
        // Sorting makes the comparison independent of the order the server lists its services in.
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(codes(QStringLiteral("ANA"), QStringLiteral("ana123")), (QList<int>{2, 3, 4}));
    EXPECT_EQ(codes(QStringLiteral("DORA"), QStringLiteral("dora123")), (QList<int>{2, 3}));
}

TEST_F(LoginTest, RevokedTokensAreUnauthorized)
{
    const QByteArray token = login(QStringLiteral("ANA"), QStringLiteral("ana123"));
    // Tokens issued before revokeTokens must be refused afterwards.
    server.revokeTokens();
    EXPECT_EQ(probe->get("/tarsel/ServicoEmpresaRest", token).errorCode(), QStringLiteral("Unauthorized"));
}

TEST_F(LoginTest, SistemaBuscarPorIdAnswersWithoutATokenWithItsVersions)
{
    // The system lookup needs no token. Its last listed version must be "1.0.0", the version that
    // autenticarBody sends.
    const ProbeReply kova = probe->get(QByteArray("/tarsel/SistemaRest/id?Id=") + demo::kKova);
    ASSERT_EQ(kova.status, 200);
    const QJsonObject sistema = kova.json();
    EXPECT_EQ(sistema.value(QStringLiteral("NomeExe")).toString(), QStringLiteral("TarselKova"));
    const QJsonArray versoes = sistema.value(QStringLiteral("Versoes")).toArray();
    ASSERT_FALSE(versoes.isEmpty());
    EXPECT_EQ(versoes.last().toObject().value(QStringLiteral("Versao")).toString(), QStringLiteral("1.0.0"));

    // The id is matched without regard to case: a lower-cased id still finds the system.
    const ProbeReply update = probe->get(QByteArray("/tarsel/SistemaRest/id?Id=") + QByteArray(demo::kUpdate).toLower());
    EXPECT_EQ(update.json().value(QStringLiteral("NomeExe")).toString(), QStringLiteral("TarselUpdate"));

    const ProbeReply unknown = probe->get("/tarsel/SistemaRest/id?Id=88686C9C-0F5D-4F19-8010-1F1FEAA5DFEF");
    // An unknown id gives 204 with an empty body.
    EXPECT_EQ(unknown.status, 204);
    EXPECT_TRUE(unknown.body.isEmpty());
}
