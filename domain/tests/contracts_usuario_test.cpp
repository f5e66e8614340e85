// The login, password and user-unit contracts through their typed proxies, against the
// stand-in's demo agents; the methods no window calls (and the administration ones)
// through scripted answers on their exact routes.

#include "ContractsTest.h"
#include "Domain.Common.Biblioteca.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Sistema.h"
#include "Framework.Common.AppContext.h"
#include "Rest.Usuario.h"
#include "XDataClient.h"
#include "contracts_wire_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

using contracts_wire::expectRequest;
using contracts_wire::upper;
using contracts_wire::WireCase;
namespace demo = testing_support::demo;

namespace {

// Each demo constant is parsed from the shared demo identifier string, so these QUuid values
// compare equal to the ids the test server hands back for the same agents and units.
const QUuid kAna = QUuid::fromString(QLatin1String(demo::kAna));
const QUuid kBeto = QUuid::fromString(QLatin1String(demo::kBeto));
const QUuid kKova = QUuid::fromString(QLatin1String(demo::kKova));
const QUuid kSaoPaulo = QUuid::fromString(QLatin1String(demo::kUnidadeSaoPaulo));
const QUuid kBH = QUuid::fromString(QLatin1String(demo::kUnidadeBH));
// Parsing a literal that is not a valid UUID yields a null QUuid, so the cases below that expect
// these ids would then fail on a mismatch rather than crash.
const QUuid kEdu = QUuid::fromString(QStringLiteral("59C66200-93D3-111B-26C8-DF501D9A1651"));
const QUuid kCuritiba = QUuid::fromString(QStringLiteral("D6CB90CD-7812-12E6-D9EA-85E882C3633F"));
const QUuid kCuiaba = QUuid::fromString(QStringLiteral("4A49561D-6297-A757-FE06-D70E0FB32326"));
const QUuid kGoiania = QUuid::fromString(QStringLiteral("3C6F07F8-89AD-6C41-684E-4C7920EBA198"));

// Passwords travel only as this digest of login and password, so every test builds the expected
// body and the call argument with the same helper instead of hashing by hand.
QString digest(const char *login, const char *password)
{
    return TBibliotecaUtils::GerarSenhaCripto(QLatin1String(login), QLatin1String(password));
}

// An empty or non-object body gives an empty QJsonObject, so checks built on it report a missing
// key instead of failing to parse.
QJsonObject bodyOf(const standin::RecordedRequest &r)
{
    return QJsonDocument::fromJson(r.body).object();
}

class UsuarioContractsTest : public ContractsTest {
protected:
    // Autenticar as a window does; the token ends on SessionToken.
    QString autenticar(const char *login, const char *password)
    {
        // Clearing first keeps the previous session's bearer header off the login request, and
        // leaves the token empty if Autenticar throws a refusal.
        SessionToken.clear();
        SessionToken = IUsuarioRest().Autenticar(QLatin1String(login), digest(login, password), kKova,
                                                 QStringLiteral("1.0.0.0"));
        return SessionToken;
    }
};

// ------------------------------------------------------------------ login

TEST_F(UsuarioContractsTest, AutenticarPostsTheDigestAndItsTokenOpensTheUsersCalls)
{
    // BETO is used because the server answers his record below, which ties the returned token to
    // that user.
    const QString token = autenticar("BETO", "beto123");
    ASSERT_FALSE(token.isEmpty());

    // Only the login request may have been sent here, since autenticar is the first call in the
    // test.
    const auto sent = onlyRequest();
    expectRequest(sent, "POST", QStringLiteral("/tarsel/UsuarioRest/Autenticar"), {},
                  R"({"Login":"BETO","Senha":")" + digest("BETO", "beto123").toUtf8() +
                      R"(","IdSistema":"72B09795-1892-124E-A6A8-4BC1CD537159","Versao":"1.0.0.0"})");
    // The login call must go out without a bearer header, which the clearing inside autenticar
    // guarantees.
    EXPECT_TRUE(sent.header("authorization").isEmpty());
    // The plain password never appears in the body; only its digest does.
    EXPECT_FALSE(sent.body.contains("beto123"));

    // The token is that user's: the server answers his own record.
    auto user = IUsuarioRest().BuscarPorLogin(QStringLiteral("BETO"));
    ASSERT_TRUE(user);
    // The lookup is the second request, so last() is the one that must carry the freshly stored
    // token as a bearer header.
    EXPECT_EQ(session.server().requests().last().header("authorization"), "Bearer " + token.toUtf8());
}

TEST_F(UsuarioContractsTest, AutenticarRefusalsCarryTheServersCode)
{
    struct Case {
        const char *login;
        const char *password;
        const char *code;
    };
    // Each refusal is expected to surface as the server's code string; a wrong password, an
    // unknown login and a cancelled user all share LoginFailed, so the client cannot tell them
    // apart.
    const Case cases[] = {
        {"ANA", "errada", "LoginFailed"},
        {"NINGUEM", "x", "LoginFailed"},
        {"GUI", "gui123", "LoginFailed"},      // cancelled user
        {"CAIO", "caio123", "ChangePassword"}, // must change the password first
    };
    for (const Case &c : cases)
        EXPECT_EQ(refusal([&] { autenticar(c.login, c.password); }), std::optional<QString>(QLatin1String(c.code)))
            << c.login;
}

TEST_F(UsuarioContractsTest, BuscarPorLoginSendsTheQuotedLoginAndAnswersThatUserOrNone)
{
    struct Case {
        QString login;
        QString queryValue;
        std::optional<int> codigo;
    };
    // The login goes in the query wrapped in single quotes with any inner quote doubled, e.g. D'AV
    // becomes 'D''AV'; a company's user not visible to this session answers nothing.
    const Case cases[] = {
        {QStringLiteral("BETO"), QStringLiteral("'BETO'"), 2},
        {QStringLiteral("DORA"), QStringLiteral("'DORA'"), std::nullopt},   // another company's user
        {QStringLiteral("ZECA"), QStringLiteral("'ZECA'"), std::nullopt},
        {QStringLiteral("D'AV"), QStringLiteral("'D''AV'"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.login.toStdString());
        // Clearing before each case keeps the earlier iteration's request out of what onlyRequest
        // reads.
        session.server().clearRequests();
        auto user = IUsuarioRest().BuscarPorLogin(c.login);
        expectRequest(onlyRequest(), "GET", QStringLiteral("/tarsel/UsuarioRest/login"), {{QStringLiteral("Login"), c.queryValue}});
        ASSERT_EQ(bool(user), c.codigo.has_value());
        if (user) {
            EXPECT_EQ(user->Codigo(), *c.codigo);
            EXPECT_EQ(user->Id(), kBeto);
            EXPECT_EQ(user->Nome(), QStringLiteral("ROBERTO ALMEIDA"));
            EXPECT_EQ(user->Login(), QStringLiteral("BETO"));
            EXPECT_EQ(user->Situacao(), TSituacaoPadrao::spAtivo);
            // The user record comes back without its password.
            EXPECT_TRUE(user->Senha().isEmpty());
        }
    }
}

// ------------------------------------------------------------------ passwords

TEST_F(UsuarioContractsTest, AlterarSenhaWithTheCurrentDigestReplacesThePasswordWithoutAToken)
{
    // AlterarSenha must work with no session, since a user told to change the password has no
    // token yet.
    SessionToken.clear();
    IUsuarioRest().AlterarSenha(QStringLiteral("CAIO"), digest("CAIO", "caio123"), QStringLiteral("nova456"));
    // The current password travels as the digest while the new one goes as typed.
    expectRequest(onlyRequest(), "POST", QStringLiteral("/tarsel/UsuarioRest/AlterarSenha"), {},
                  R"({"Login":"CAIO","SenhaAtual":")" + digest("CAIO", "caio123").toUtf8() + R"(","NovaSenha":"nova456"})");

    // The new password logs in, and the demand to change it is gone.
    EXPECT_FALSE(autenticar("CAIO", "nova456").isEmpty());
    // The old password is now refused outright, showing the change replaced it rather than adding
    // a second one.
    EXPECT_EQ(refusal([&] { autenticar("CAIO", "caio123"); }), std::optional<QString>(QStringLiteral("LoginFailed")));
}

TEST_F(UsuarioContractsTest, AlterarSenhaWithAWrongCurrentPasswordChangesNothing)
{
    EXPECT_EQ(refusal([] {
                  IUsuarioRest().AlterarSenha(QStringLiteral("CAIO"), digest("CAIO", "outra"), QStringLiteral("nova456"));
              }),
              std::optional<QString>(QStringLiteral("LoginFailed")));
    // CAIO is still asked to change the password, which shows the failed call left both the
    // password and that demand untouched.
    EXPECT_EQ(refusal([&] { autenticar("CAIO", "caio123"); }), std::optional<QString>(QStringLiteral("ChangePassword")));
}

TEST_F(UsuarioContractsTest, ReiniciarSenhaSetsTheNewPasswordOfTheUser)
{
    // ReiniciarSenha needs no current password, only the user's id and the new one.
    IUsuarioRest().ReiniciarSenha(kAna, QStringLiteral("outra789"));
    // The id is written uppercase without braces, and NovaSenha is sent as given, not digested.
    expectRequest(onlyRequest(), "POST", QStringLiteral("/tarsel/UsuarioRest/ReiniciarSenha"), {},
                  R"({"Id":"F74B2C60-BD2D-ADDC-E1E4-8ACE70BD1F0F","NovaSenha":"outra789"})");

    EXPECT_FALSE(autenticar("ANA", "outra789").isEmpty());
    EXPECT_EQ(refusal([&] { autenticar("ANA", "ana123"); }), std::optional<QString>(QStringLiteral("LoginFailed")));
}

// ------------------------------------------------------------------ units of the user

TEST_F(UsuarioContractsTest, BuscarPorUsuarioAnswersTheLinksOnlyToActiveUnitsWhenAsked)
{
    struct Case {
        const char *name;
        QUuid usuario;
        bool somenteAtivas;
        QList<QUuid> unidades;
    };
    // EDU's only unit is inactive, so the active-only request answers an empty list while asking
    // for all answers Goiania.
    const Case cases[] = {
        {"BETO", kBeto, true, {kSaoPaulo, kBH, kCuritiba, kCuiaba}},
        {"EDU, active only", kEdu, true, {}},
        {"EDU, all", kEdu, false, {kGoiania}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session.server().clearRequests();
        auto links = IUsuarioUnidadeRest().BuscarPorUsuario(c.usuario, c.somenteAtivas);
        expectRequest(onlyRequest(), "GET", QStringLiteral("/tarsel/UsuarioUnidadeRest/usuario"),
                      {{QStringLiteral("IdUsuario"), upper(c.usuario)},
                       {QStringLiteral("ASomenteAtivas"), c.somenteAtivas ? QStringLiteral("true") : QStringLiteral("false")}});
        QList<QUuid> got;
        // Each link must carry both ends resolved, and every link must belong to the requested
        // user.
        for (TUsuarioUnidade *link : links.items()) {
            ASSERT_NE(link->Usuario(), nullptr);
            ASSERT_NE(link->Unidade(), nullptr);
            EXPECT_EQ(link->Usuario()->Id(), c.usuario);
            got.append(link->Unidade()->Id());
        }
        // Both lists are sorted so the comparison ignores the order the server returns the links
        // in.
        std::sort(got.begin(), got.end());
        QList<QUuid> want = c.unidades;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
}

TEST_F(UsuarioContractsTest, SelecionarUnidadeAnswersANewTokenOnlyForAUnitOfTheUser)
{
    // The token in use before the call is kept to show the unit choice issues a different one.
    const QString login = SessionToken;
    const QString bound = IUsuarioUnidadeRest().SelecionarUnidade(kSaoPaulo);
    expectRequest(onlyRequest(), "GET", QStringLiteral("/tarsel/UsuarioUnidadeRest/unidade"),
                  {{QStringLiteral("IdUnidade"), upper(kSaoPaulo)}});
    ASSERT_FALSE(bound.isEmpty());
    // Selecting a unit answers a new token instead of returning the one already in use.
    EXPECT_NE(bound, login);

    // A unit the user does not serve in is refused.
    EXPECT_EQ(refusal([] { IUsuarioUnidadeRest().SelecionarUnidade(kBH); }),
              std::optional<QString>(QStringLiteral("Unauthorized")));
}

TEST_F(UsuarioContractsTest, BuscarPorCodigoEUnidadeAnswersTheLinkOfThatAgentCodeOrNone)
{
    struct Case {
        int codigo;
        QUuid unidade;
        std::optional<QUuid> usuario;
    };
    // A user code only resolves within a unit the user serves in: code 1 finds ANA at São Paulo
    // but nothing at BH, and an unused code 99 answers none.
    const Case cases[] = {
        {2, kBH, kBeto},
        {1, kSaoPaulo, kAna},
        {1, kBH, std::nullopt},   // ANA does not serve there
        {99, kSaoPaulo, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.codigo);
        session.server().clearRequests();
        auto link = IUsuarioUnidadeRest().BuscarPorCodigoEUnidade(c.codigo, c.unidade);
        // The code goes as a decimal number and the unit id uppercase.
        expectRequest(onlyRequest(), "GET", QStringLiteral("/tarsel/UsuarioUnidadeRest/codigoeunidade"),
                      {{QStringLiteral("Codigo"), QString::number(c.codigo)}, {QStringLiteral("IdUnidade"), upper(c.unidade)}});
        ASSERT_EQ(bool(link), c.usuario.has_value());
        if (link) {
            ASSERT_NE(link->Usuario(), nullptr);
            EXPECT_EQ(link->Usuario()->Id(), *c.usuario);
            // The answered user's own code must equal the requested one, so a link to another
            // agent would be caught.
            EXPECT_EQ(link->Usuario()->Codigo(), c.codigo);
            ASSERT_NE(link->Unidade(), nullptr);
            EXPECT_EQ(link->Unidade()->Id(), c.unidade);
        }
    }
}

// ------------------------------------------------------------------ methods no window calls

const char kZeca[] = "1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5";
// A scripted user record: the "$id" keys are reference ids of the reply format, the situation
// travels as its name, and the registration date is a plain date text.
const QByteArray kUsuarioAnswer =
    R"({"$id":1,"Id":"1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5","Codigo":7,"Nome":"JOSE CARLOS","Login":"ZECA",)"
    R"("AlterarSenha":true,"Situacao":"Cancelado","DtCadastro":"2024-05-06"})";
// The link list wraps its items in "value"; the nested user carries only its id and the unit only
// its id and code, enough for the checks in expectZecaAtSaoPaulo.
const QByteArray kLinksAnswer =
    R"({"value":[{"$id":1,"Usuario":{"$id":2,"Id":"1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5"},)"
    R"("Unidade":{"$id":3,"Id":"2E9B0156-4699-C250-23A3-464E495E546D","Codigo":"00001"}}]})";

// ASSERT_TRUE in a void helper stops only this helper, so the field checks are skipped when no
// user came back.
void expectZeca(const tarsel::xdata::EntityResult<TUsuario> &user)
{
    // An empty result means the answer could not be read as the scripted user.
    ASSERT_TRUE(user);
    EXPECT_EQ(user->Id(), QUuid::fromString(QLatin1String(kZeca)));
    EXPECT_EQ(user->Codigo(), 7);
    EXPECT_EQ(user->Login(), QStringLiteral("ZECA"));
    EXPECT_TRUE(user->AlterarSenha());
    // The "Cancelado" text of the scripted answer must map onto spCancelado.
    EXPECT_EQ(user->Situacao(), TSituacaoPadrao::spCancelado);
    EXPECT_EQ(user->DtCadastro(), QDate(2024, 5, 6));
}

void expectZecaAtSaoPaulo(const tarsel::xdata::EntityListResult<TUsuarioUnidade> &links)
{
    // Exactly one link is expected, so at(0) is valid after this check.
    ASSERT_EQ(links.size(), 1);
    ASSERT_NE(links.at(0)->Unidade(), nullptr);
    EXPECT_EQ(links.at(0)->Unidade()->Codigo(), QStringLiteral("00001"));
    EXPECT_EQ(links.at(0)->Usuario()->Id(), QUuid::fromString(QLatin1String(kZeca)));
}

// A new user with one unit, as an administration window would fill them.
struct NovoUsuario {
    // A password is set on the entity itself so the tests can show it is not what gets sent; the
    // unit carries only the id and code a window would fill.
    NovoUsuario()
    {
        usuario.SetLogin(QStringLiteral("ZECA"));
        usuario.SetNome(QStringLiteral("JOSE CARLOS"));
        usuario.SetSenha(QStringLiteral("nao-vai"));
        unidade.SetId(kSaoPaulo);
        unidade.SetCodigo(QStringLiteral("00001"));
    }
    TUsuario usuario;
    TUnidadeEmpresa unidade;
};

TEST_F(UsuarioContractsTest, UncalledUserMethodsKeepTheirRoutesAndParameterNames)
{
    NovoUsuario novo;
    TFiltroUsuario filtro;
    // A single situation in the filter serializes as a one-element Situacoes list.
    filtro.Situacoes()->Add(new TFiltroSituacaoPadrao(TSituacaoPadrao::spAtivo));
    const QString zeca = QLatin1String(kZeca);
    const QUuid idZeca = QUuid::fromString(zeca);

    // Each case names a route, the method, the query and body the request must carry, the answer
    // to script and the call that triggers it.
    const QList<WireCase> cases{
        {"Buscar", "POST", "/tarsel/UsuarioRest/Buscar", {},
         R"({"Filtro":{"Situacoes":[{"Situacao":"Ativo"}]}})", "{\"value\":[" + kUsuarioAnswer + "]}",
         [&] {
             // The list answer wraps the scripted record in "value", and the filter goes as a POST
             // body, not in the query.
             auto list = IUsuarioRest().Buscar(&filtro);
             ASSERT_EQ(list.size(), 1);
             EXPECT_EQ(list.at(0)->Login(), QStringLiteral("ZECA"));
         }},
        {"BuscarPorId", "GET", "/tarsel/UsuarioRest/id", {{"IdUsuario", zeca}}, {}, kUsuarioAnswer,
         [&] { expectZeca(IUsuarioRest().BuscarPorId(idZeca)); }},
        {"BuscarPorCodigo", "GET", "/tarsel/UsuarioRest/codigo", {{"Codigo", "7"}}, {}, kUsuarioAnswer,
         [&] { expectZeca(IUsuarioRest().BuscarPorCodigo(7)); }},
        {"Incluir", "POST", "/tarsel/UsuarioRest/Incluir", {},
         R"({"Usuario":{"Login":"ZECA","Nome":"JOSE CARLOS"},"Unidades":[{"Id":"2E9B0156-4699-C250-23A3-464E495E546D"}],"Senha":"zeca1"})",
         kUsuarioAnswer,
         [&] { expectZeca(IUsuarioRest().Incluir(&novo.usuario, {&novo.unidade}, QStringLiteral("zeca1"))); }},
        {"BuscarPercentualDesconto", "POST", "/tarsel/UsuarioRest/BuscarPercentualDesconto", {},
         R"({"Id":"1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5"})", R"({"value":7.5})",
         [&] { EXPECT_EQ(IUsuarioRest().BuscarPercentualDesconto(idZeca), 7.5f); }},
        {"Atualizar", "POST", "/tarsel/UsuarioRest/Atualizar", {}, R"({"Usuario":{"Login":"ZECA"}})", {},
         [&] { IUsuarioRest().Atualizar(&novo.usuario); }},
        {"Cancelar", "POST", "/tarsel/UsuarioRest/Cancelar", {}, R"({"Id":"1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5"})", {},
         [&] { IUsuarioRest().Cancelar(idZeca); }},
        {"Ativar", "POST", "/tarsel/UsuarioRest/Ativar", {}, R"({"Id":"1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5"})", {},
         [&] { IUsuarioRest().Ativar(idZeca); }},
        {"InformarPercentual", "POST", "/tarsel/UsuarioRest/InformarPercentual", {},
         R"({"Id":"1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5","Percentual":12.5})", {},
         [&] { IUsuarioRest().InformarPercentual(idZeca, 12.5f); }},
        {"UsuarioUnidade Adicionar", "POST", "/tarsel/UsuarioUnidadeRest/Adicionar", {},
         R"({"IdUsuario":"1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5","IdUnidade":"2E9B0156-4699-C250-23A3-464E495E546D"})", {},
         [&] { IUsuarioUnidadeRest().Adicionar(idZeca, kSaoPaulo); }},
        {"UsuarioUnidade Remover", "POST", "/tarsel/UsuarioUnidadeRest/Remover", {},
         R"({"IdUsuario":"1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5","IdUnidade":"2E9B0156-4699-C250-23A3-464E495E546D"})", {},
         [&] { IUsuarioUnidadeRest().Remover(idZeca, kSaoPaulo); }},
        {"SistemaUsuario Buscar", "GET", "/tarsel/SistemaUsuarioRest", {{"IdUsuario", zeca}}, {},
         R"({"value":[{"$id":1,"Id":"0B1C2D3E-4F50-4617-8293-A4B5C6D7E8F9","Sistema":{"$id":2,"Id":"72B09795-1892-124E-A6A8-4BC1CD537159","NomeExe":"TarselKova"}}]})",
         [&] {
             auto list = ISistemaUsuarioRest().Buscar(idZeca);
             ASSERT_EQ(list.size(), 1);
             ASSERT_NE(list.at(0)->Sistema(), nullptr);
             EXPECT_EQ(list.at(0)->Sistema()->Id(), kKova);
             EXPECT_EQ(list.at(0)->Sistema()->NomeExe(), QStringLiteral("TarselKova"));
         }},
        {"SistemaUsuario Adicionar", "POST", "/tarsel/SistemaUsuarioRest/Adicionar", {},
         R"({"IdUsuario":"1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5","IdSistema":"72B09795-1892-124E-A6A8-4BC1CD537159"})",
         R"({"$id":1,"Id":"0B1C2D3E-4F50-4617-8293-A4B5C6D7E8F9"})",
         [&] {
             auto link = ISistemaUsuarioRest().Adicionar(idZeca, kKova);
             ASSERT_TRUE(link);
             EXPECT_EQ(link->Id(), QUuid::fromString(QStringLiteral("0B1C2D3E-4F50-4617-8293-A4B5C6D7E8F9")));
         }},
        {"SistemaUsuario Remover", "POST", "/tarsel/SistemaUsuarioRest/Remover", {},
         R"({"Id":"0B1C2D3E-4F50-4617-8293-A4B5C6D7E8F9"})", {},
         [&] { ISistemaUsuarioRest().Remover(QUuid::fromString(QStringLiteral("0B1C2D3E-4F50-4617-8293-A4B5C6D7E8F9"))); }},
    };
    // All cases run against the same server, each on its own route.
    contracts_wire::run(session.server(), cases);
}

TEST_F(UsuarioContractsTest, ThePasswordOfANewUserTravelsOnlyAsItsOwnParameter)
{
    NovoUsuario novo;
    // Incluir reads the answer, so the route must be scripted or the call would have no user
    // record to parse.
    session.server().setHandler("POST", QStringLiteral("/tarsel/UsuarioRest/Incluir"), [](const standin::RecordedRequest &) {
        standin::Reply r;
        r.body = kUsuarioAnswer;
        return r;
    });
    IUsuarioRest().Incluir(&novo.usuario, {&novo.unidade}, QStringLiteral("zeca1"));
    const QJsonObject body = bodyOf(onlyRequest());
    // Neither password field may leak into the serialized user, even though the entity was given
    // one.
    EXPECT_FALSE(body.value(QStringLiteral("Usuario")).toObject().contains(QStringLiteral("Senha")));
    EXPECT_FALSE(body.value(QStringLiteral("Usuario")).toObject().contains(QStringLiteral("NovaSenha")));
    // The password reaches the server only as the top-level Senha parameter.
    EXPECT_EQ(body.value(QStringLiteral("Senha")).toString(), QStringLiteral("zeca1"));
}

TEST_F(UsuarioContractsTest, AdministrationUserContractsAreServedUnderTarselAdmin)
{
    // The admin contracts use their own client on the tarseladmin base path, which each
    // IUsuarioAdmRest below receives explicitly instead of using the session's client.
    tarsel::xdata::XDataClient admin(session.server().baseUrl() + QStringLiteral("/tarseladmin"), QStringLiteral("TarselAdmin"));
    NovoUsuario novo;
    const QString zeca = QLatin1String(kZeca);
    const QUuid idZeca = QUuid::fromString(zeca);
    // Id-only and user-unit pair bodies shared by several admin cases.
    const QByteArray idBody = R"({"Id":"1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5"})";
    const QByteArray pairBody =
        R"({"IdUsuario":"1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5","IdUnidade":"2E9B0156-4699-C250-23A3-464E495E546D"})";

    const QList<WireCase> cases{
        {"BuscarPorId", "GET", "/tarseladmin/UsuarioAdmRest/id", {{"Id", zeca}}, {}, kUsuarioAnswer,
         [&] { expectZeca(IUsuarioAdmRest(&admin).BuscarPorId(idZeca)); }},
        {"BuscarPorCodigo", "GET", "/tarseladmin/UsuarioAdmRest/codigo", {{"Codigo", "7"}}, {}, kUsuarioAnswer,
         [&] { expectZeca(IUsuarioAdmRest(&admin).BuscarPorCodigo(7)); }},
        {"BuscarPorLogin", "GET", "/tarseladmin/UsuarioAdmRest/login", {{"Login", "'ZECA'"}}, {}, kUsuarioAnswer,
         [&] { expectZeca(IUsuarioAdmRest(&admin).BuscarPorLogin(QStringLiteral("ZECA"))); }},
        {"Autenticar", "POST", "/tarseladmin/UsuarioAdmRest/Autenticar", {},
         R"({"Login":"ZECA","Senha":"ABC123","IdSistema":"72B09795-1892-124E-A6A8-4BC1CD537159"})", R"({"value":"tok-adm"})",
         [&] {
             EXPECT_EQ(IUsuarioAdmRest(&admin).Autenticar(QStringLiteral("ZECA"), QStringLiteral("ABC123"), kKova),
                       QStringLiteral("tok-adm"));
         }},
        {"BuscarToken", "GET", "/tarseladmin/UsuarioAdmRest/token",
         {{"IdUsuario", zeca}, {"IdUnidade", upper(kSaoPaulo)}, {"DiasValidade", "30"}}, {}, R"({"value":"tok-30"})",
         [&] { EXPECT_EQ(IUsuarioAdmRest(&admin).BuscarToken(idZeca, kSaoPaulo, 30), QStringLiteral("tok-30")); }},
        {"Incluir", "POST", "/tarseladmin/UsuarioAdmRest/Incluir", {},
         R"({"Usuario":{"Login":"ZECA"},"Unidades":[{"Id":"2E9B0156-4699-C250-23A3-464E495E546D"}],"Senha":"zeca1"})",
         kUsuarioAnswer,
         [&] { expectZeca(IUsuarioAdmRest(&admin).Incluir(&novo.usuario, {&novo.unidade}, QStringLiteral("zeca1"))); }},
        {"Atualizar", "POST", "/tarseladmin/UsuarioAdmRest/Atualizar", {}, R"({"Usuario":{"Login":"ZECA"}})", {},
         [&] { IUsuarioAdmRest(&admin).Atualizar(&novo.usuario); }},
        {"Cancelar", "POST", "/tarseladmin/UsuarioAdmRest/Cancelar", {}, idBody, {},
         [&] { IUsuarioAdmRest(&admin).Cancelar(idZeca); }},
        {"AlterarSenha", "POST", "/tarseladmin/UsuarioAdmRest/AlterarSenha", {},
         R"({"Login":"ZECA","SenhaAtual":"D1","NovaSenha":"n2"})", {},
         [&] { IUsuarioAdmRest(&admin).AlterarSenha(QStringLiteral("ZECA"), QStringLiteral("D1"), QStringLiteral("n2")); }},
        {"ReiniciarSenha", "POST", "/tarseladmin/UsuarioAdmRest/ReiniciarSenha", {},
         R"({"Id":"1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5","NovaSenha":"n3"})", {},
         [&] { IUsuarioAdmRest(&admin).ReiniciarSenha(idZeca, QStringLiteral("n3")); }},
        {"Ativar", "POST", "/tarseladmin/UsuarioAdmRest/Ativar", {}, idBody, {},
         [&] { IUsuarioAdmRest(&admin).Ativar(idZeca); }},
        {"UsuarioUnidadeAdm BuscarPorUsuario", "GET", "/tarseladmin/UsuarioUnidadeAdmRest/usuario",
         {{"IdUsuario", zeca}, {"SomenteAtivas", "false"}}, {}, kLinksAnswer,
         [&] { expectZecaAtSaoPaulo(IUsuarioUnidadeAdmRest(&admin).BuscarPorUsuario(idZeca, false)); }},
        {"UsuarioUnidadeAdm Adicionar", "POST", "/tarseladmin/UsuarioUnidadeAdmRest/Adicionar", {}, pairBody, {},
         [&] { IUsuarioUnidadeAdmRest(&admin).Adicionar(idZeca, kSaoPaulo); }},
        {"UsuarioUnidadeAdm Remover", "POST", "/tarseladmin/UsuarioUnidadeAdmRest/Remover", {}, pairBody, {},
         [&] { IUsuarioUnidadeAdmRest(&admin).Remover(idZeca, kSaoPaulo); }},
    };
    // Every admin route is checked under the tarseladmin prefix that the client's base path adds.
    contracts_wire::run(session.server(), cases);
}

} // namespace
