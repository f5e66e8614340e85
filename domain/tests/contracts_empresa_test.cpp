// The company, unit, contracted-service and module contracts through their typed
// proxies, against the stand-in's two demo companies; the methods no window calls
// (and the administration ones) through scripted answers on their exact routes.

#include "ContractsTest.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.ServicoSistema.h"
#include "Framework.Common.AppContext.h"
#include "Rest.Empresa.h"
#include "Rest.Sistema.h"
#include "XDataClient.h"
#include "contracts_wire_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using contracts_wire::expectRequest;
using contracts_wire::upper;
using contracts_wire::WireCase;
namespace demo = testing_support::demo;

namespace {

// Keys of the demo companies, units and modules; the cases below compare decoded Ids against them,
// so each must equal the Id the server answers for that record.
const QUuid kKova = QUuid::fromString(QLatin1String(demo::kKova));
// Key of the module that the administration lookup expects; it is also the Id inside
// kSistemaAnswer, so the scripted BuscarPorCodigo answer must decode to this same key.
const QUuid kUpdate = QUuid::fromString(QStringLiteral("77F95A53-4FC0-A046-A6A4-AC191D7EEBE1"));
const QUuid kEmpresa25 = QUuid::fromString(QLatin1String(demo::kEmpresa25));
const QUuid kSaoPaulo = QUuid::fromString(QLatin1String(demo::kUnidadeSaoPaulo));
const QUuid kBH = QUuid::fromString(QLatin1String(demo::kUnidadeBH));
// Unit keys that the lookup cases expect; unlike the keys above, they are written out here instead
// of coming from the shared demo namespace.
const QUuid kGoiania = QUuid::fromString(QStringLiteral("3C6F07F8-89AD-6C41-684E-4C7920EBA198"));
const QUuid kLondrina = QUuid::fromString(QStringLiteral("414321F0-07D4-458A-65B6-DF2DA8F02930"));

// Fixture over the shared contract base, given an empty QString and false; tests where the caller
// matters log in through loginAs themselves, and the administration tests build their own client.
class EmpresaContractsTest : public ContractsTest {
protected:
    EmpresaContractsTest() : ContractsTest(QString(), false) {}
};

// ------------------------------------------------------------------ units

TEST_F(EmpresaContractsTest, UnitLookupsAnswerOnlyUnitsOfTheCallersCompany)
{
    // One lookup: who logs in, the code asked for, and the unit key and name expected back. An
    // empty optional means the code must not resolve for that caller, as with 99999, or with 00003
    // for the second login.
    struct Case {
        const char *login;
        const char *password;
        QString codigo;
        std::optional<QUuid> unidade;
        QString nome;
    };
    const Case cases[] = {
        {"ANA", "ana123", QStringLiteral("00003"), kBH, QStringLiteral("RODOVIARIA DE BELO HORIZONTE")},
        {"ANA", "ana123", QStringLiteral("00006"), kGoiania, QStringLiteral("RODOVIARIA DE GOIANIA")},
        {"ANA", "ana123", QStringLiteral("99999"), std::nullopt, {}},
        {"DORA", "dora123", QStringLiteral("00001"), kLondrina, QStringLiteral("RODOVIARIA DE LONDRINA")},
        {"DORA", "dora123", QStringLiteral("00003"), std::nullopt, {}},
    };
    // Each case logs in afresh, so the caller decides which units a code resolves to: 00003
    // answers a unit for the first login and nothing for the second.
    for (const Case &c : cases) {
        // Labels any failure with the login and the code, since all five cases run in one test.
        SCOPED_TRACE(std::string(c.login) + " " + c.codigo.toStdString());
        loginAs(c.login, c.password);
        auto porCodigo = IUnidadeEmpresaRest().BuscarPorCodigo(c.codigo);
        // The string code goes out as a quoted literal: asking for 00003 must send Codigo='00003',
        // with the proxy adding the single quotes around it.
        expectRequest(onlyRequest(), "GET", QStringLiteral("/tarsel/UnidadeEmpresaRest/codigo"),
                      {{QStringLiteral("Codigo"), QLatin1Char('\'') + c.codigo + QLatin1Char('\'')}});
        // ASSERT rather than EXPECT, so that a wrong presence stops here; if it did not, an
        // unexpected empty result would be dereferenced just below.
        ASSERT_EQ(bool(porCodigo), c.unidade.has_value());
        if (!porCodigo)
            continue;
        EXPECT_EQ(porCodigo->Id(), *c.unidade);
        EXPECT_EQ(porCodigo->Codigo(), c.codigo);
        EXPECT_EQ(porCodigo->Nome(), c.nome);

        // The same unit by its key.
        session.server().clearRequests();
        // Requests were cleared just before, so onlyRequest sees only this key lookup. The key
        // goes in the form upper() gives, and the answer must carry the same code as the code
        // lookup.
        auto porId = IUnidadeEmpresaRest().BuscarPorId(*c.unidade);
        expectRequest(onlyRequest(), "GET", QStringLiteral("/tarsel/UnidadeEmpresaRest/id"),
                      {{QStringLiteral("Id"), upper(*c.unidade)}});
        ASSERT_TRUE(porId);
        EXPECT_EQ(porId->Codigo(), c.codigo);
    }
    // Another company's unit is not there for this caller.
    EXPECT_FALSE(IUnidadeEmpresaRest().BuscarPorId(kSaoPaulo));
}

// Looks a unit up by code and checks the fields that come with it: its status, its registration
// date and its owning company.
TEST_F(EmpresaContractsTest, AUnitsCompanyAndStatusComeWithIt)
{
    loginAs("ANA", "ana123");
    auto goiania = IUnidadeEmpresaRest().BuscarPorCodigo(QStringLiteral("00006"));
    ASSERT_TRUE(goiania);
    // Code 00006 is found even though its status is cancelled, so a code lookup answers cancelled
    // units too.
    EXPECT_EQ(goiania->Situacao(), TSituacaoPadrao::spCancelado);
    EXPECT_EQ(goiania->DtCadastro(), QDate(2015, 3, 2));
    // The company is a lazy association: it loads through the same client on first read.
    ASSERT_NE(goiania->Empresa(), nullptr);
    // The association must resolve to the company with key kEmpresa25 and code 25.
    EXPECT_EQ(goiania->Empresa()->Id(), kEmpresa25);
    EXPECT_EQ(goiania->Empresa()->Codigo(), 25);
}

// ------------------------------------------------------------------ contracted services

TEST_F(EmpresaContractsTest, ServicoEmpresaBuscarAnswersTheServicesOfTheCallersCompany)
{
    // The service codes that each login's company has contracted, listed in ascending order.
    struct Case {
        const char *login;
        const char *password;
        QList<int> codigos;
    };
    const Case cases[] = {
        {"ANA", "ana123", {2, 3, 4}},
        {"DORA", "dora123", {2, 3}},   // no parcels
    };
    // Each login sees only its own company's services. The codes are collected, sorted and then
    // compared, so the order in which the server answers does not matter.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.login);
        loginAs(c.login, c.password);
        auto servicos = IServicoEmpresaRest().Buscar();
        // The request carries no parameters at all, so which company's services come back rests
        // only on who is logged in.
        expectRequest(onlyRequest(), "GET", QStringLiteral("/tarsel/ServicoEmpresaRest"), {});
        QList<int> codigos;
        for (TServicoEmpresa *s : servicos.items()) {
            // A contracted service whose nested Servico is missing fails the case here, before its
            // code is read.
            ASSERT_NE(s->Servico(), nullptr);
            codigos.append(s->Servico()->Codigo());
        }
        std::sort(codigos.begin(), codigos.end());
        EXPECT_EQ(codigos, c.codigos);
    }
}

// ------------------------------------------------------------------ modules

TEST_F(EmpresaContractsTest, SistemaBuscarPorIdAnswersTheModuleWithItsVersionsWithoutAToken)
{
    // Clearing the session token makes this lookup anonymous; the request must still succeed and
    // must go out with no authorization header.
    SessionToken.clear();
    // Drops the requests made so far, so that onlyRequest sees just this lookup.
    session.server().clearRequests();
    auto kova = ISistemaRest().BuscarPorId(kKova);
    const auto sent = onlyRequest();
    expectRequest(sent, "GET", QStringLiteral("/tarsel/SistemaRest/id"), {{QStringLiteral("Id"), upper(kKova)}});
    EXPECT_TRUE(sent.header("authorization").isEmpty());
    ASSERT_TRUE(kova);
    EXPECT_EQ(kova->NomeExe(), QStringLiteral("TarselKova"));
    QStringList versoes;
    // Versoes() yields a pointer to the list, dereferenced here; the versions must come in the
    // order 0.9.0, 0.9.5, 1.0.0.
    for (TVersaoSistema *v : *kova->Versoes())
        versoes.append(v->Versao());
    EXPECT_EQ(versoes, (QStringList{QStringLiteral("0.9.0"), QStringLiteral("0.9.5"), QStringLiteral("1.0.0")}));
    // The current version must be 1.0.0, which is the last of the three versions listed.
    ASSERT_NE(kova->VersaoAtual(), nullptr);
    EXPECT_EQ(kova->VersaoAtual()->Versao(), QStringLiteral("1.0.0"));
}

TEST_F(EmpresaContractsTest, SistemaBuscarPorIdAnswersUnderTheAdministrationRootAndNoneForAnUnknownModule)
{
    // A second client on the same test server's base URL, rooted at the administration path;
    // passing its address to a proxy sends that proxy's calls under this root instead of the
    // default one.
    tarsel::xdata::XDataClient admin(session.server().baseUrl() + QStringLiteral("/tarseladmin"), QStringLiteral("TarselAdmin"));
    auto update = ISistemaRest(&admin).BuscarPorId(kUpdate);
    expectRequest(onlyRequest(), "GET", QStringLiteral("/tarseladmin/SistemaRest/id"), {{QStringLiteral("Id"), upper(kUpdate)}});
    ASSERT_TRUE(update);
    EXPECT_EQ(update->NomeExe(), QStringLiteral("TarselUpdate"));
    ASSERT_NE(update->VersaoAtual(), nullptr);
    EXPECT_EQ(update->VersaoAtual()->Versao(), QStringLiteral("1.0.0"));

    // A key the server does not know gives an empty result rather than an exception; this call
    // goes through the default client, not the administration one.
    EXPECT_FALSE(ISistemaRest().BuscarPorId(QUuid::fromString(QStringLiteral("00000000-1111-2222-3333-444444444444"))));
}

// ------------------------------------------------------------------ methods no window calls

const char kEmpresaAnswer[] =
    R"({"$id":1,"Id":"7F2026A1-6C83-954C-D708-AD78CEBB7E34","Codigo":25,"NomeFantasia":"TARSEL TRANSPORTES",)"
    R"("Cnpj":"12345678000195","InscEstadual":null,"Situacao":"Ativo","DtCadastro":"2015-03-02"})";
// Scripted answers for the routes that no window calls. Each starts with a $id, and their Ids must
// equal kEmpresa25, kSaoPaulo and kUpdate, or the helpers below fail.
const char kUnidadeAnswer[] =
    R"({"$id":1,"Id":"2E9B0156-4699-C250-23A3-464E495E546D","Codigo":"00001","Nome":"TERMINAL TIETE - SAO PAULO",)"
    R"("Situacao":"Ativo","DtCadastro":"2015-03-02"})";
// A module answer with no versions, which is enough for BuscarPorCodigo and BuscarParaVinculo.
const char kSistemaAnswer[] =
    R"({"$id":1,"Id":"77F95A53-4FC0-A046-A6A4-AC191D7EEBE1","Codigo":3,"Nome":"TARSEL UPDATE","NomeExe":"TarselUpdate"})";
// The link between a company and a service, with the service nested under its own $id, 2;
// expectFrota reads that nested object.
const char kServicoEmpresaAnswer[] =
    R"({"$id":1,"Id":"DD942667-52D4-9F5D-2227-47290E729929","Servico":{"$id":2,"Id":"3F40B057-3645-9B47-7960-3379CA417071","Codigo":2,"Nome":"FROTA"}})";

// The answer carries the CNPJ as 14 bare digits, yet Cnpj() must return the punctuated form, so
// decoding adds the mask. Empresa Salvar checks the other direction: the punctuated value set on
// the record must go out as bare digits.
void expectEmpresa25(const tarsel::xdata::EntityResult<TEmpresa> &e)
{
    // An ASSERT inside a void helper returns only from the helper; the calling lambda goes on
    // after a failure.
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Id(), kEmpresa25);
    EXPECT_EQ(e->Codigo(), 25);
    EXPECT_EQ(e->Cnpj(), QStringLiteral("12.345.678/0001-95"));
}

void expectSaoPaulo(const tarsel::xdata::EntityResult<TUnidadeEmpresa> &u)
{
    ASSERT_TRUE(u);
    EXPECT_EQ(u->Id(), kSaoPaulo);
    EXPECT_EQ(u->Codigo(), QStringLiteral("00001"));
}

// Overload for list answers: exactly one unit, with key kSaoPaulo.
void expectSaoPaulo(const tarsel::xdata::EntityListResult<TUnidadeEmpresa> &list)
{
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0)->Id(), kSaoPaulo);
}

// Takes a raw pointer, so that both a list item and the get() of a single result can be checked.
void expectFrota(const TServicoEmpresa *s)
{
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->Servico(), nullptr);
    EXPECT_EQ(s->Servico()->Codigo(), 2);
    EXPECT_EQ(s->Servico()->Nome(), QStringLiteral("FROTA"));
}

// Records for the write calls. The company and the unit carry only the fields that the expected
// Salvar bodies list, and outra holds nothing but a key, so it goes out as a bare Id in the
// exclusion list.
struct Registros {
    Registros()
    {
        empresa.SetId(kEmpresa25);
        empresa.SetNomeFantasia(QStringLiteral("TARSEL TRANSPORTES"));
        empresa.SetCnpj(QStringLiteral("12.345.678/0001-95"));
        unidade.SetId(kSaoPaulo);
        unidade.SetCodigo(QStringLiteral("00001"));
        outra.SetId(kBH);
    }
    TEmpresa empresa;
    TUnidadeEmpresa unidade;
    TUnidadeEmpresa outra;
};

// The body shared by the Cancelar and Ativar calls of both unit contracts: nothing but the unit's
// key under "Id".
const QByteArray kSaoPauloIdBody = R"({"Id":"2E9B0156-4699-C250-23A3-464E495E546D"})";

// Each WireCase lists a label, the method, the path, the query parameters, the expected request
// body, the answer to script and the call that should produce that request; contracts_wire::run
// drives them against the test server.
TEST_F(EmpresaContractsTest, UncalledCompanyAndModuleMethodsKeepTheirRoutesAndParameterNames)
{
    // Logs in once for all cases, since every route here is under the default root.
    loginAs("ANA", "ana123");
    Registros r;
    // List routes answer a value array, here holding the one scripted unit; BuscarAtivas and
    // BuscarAtivasListaDesconsiderar both decode it to a single unit.
    const QByteArray unidades = QByteArray("{\"value\":[") + kUnidadeAnswer + "]}";
    // Cases with an empty answer are the void calls, Cancelar and Ativar; for them only the
    // request is checked.
    const QList<WireCase> cases{
        {"Empresa Buscar", "GET", "/tarsel/EmpresaRest", {}, {}, kEmpresaAnswer,
         [&] { expectEmpresa25(IEmpresaRest().Buscar()); }},
        {"Empresa Salvar", "POST", "/tarsel/EmpresaRest/Salvar", {},
         R"({"Empresa":{"Id":"7F2026A1-6C83-954C-D708-AD78CEBB7E34","NomeFantasia":"TARSEL TRANSPORTES","Cnpj":"12345678000195"}})",
         kEmpresaAnswer, [&] { expectEmpresa25(IEmpresaRest().Salvar(&r.empresa)); }},
        {"Unidade BuscarAtivas", "GET", "/tarsel/UnidadeEmpresaRest/ativas", {}, {}, unidades,
         [&] { expectSaoPaulo(IUnidadeEmpresaRest().BuscarAtivas()); }},
        {"Unidade BuscarAtivasListaDesconsiderar", "POST", "/tarsel/UnidadeEmpresaRest/BuscarAtivasListaDesconsiderar", {},
         R"({"UnidadesDesconsiderar":[{"Id":"071C8146-A68A-5BD1-7CE1-1D7C96D18C90"}]})", unidades,
         [&] { expectSaoPaulo(IUnidadeEmpresaRest().BuscarAtivasListaDesconsiderar({&r.outra})); }},
        {"Unidade Salvar", "POST", "/tarsel/UnidadeEmpresaRest/Salvar", {},
         R"({"Unidade":{"Id":"2E9B0156-4699-C250-23A3-464E495E546D","Codigo":"00001"}})", kUnidadeAnswer,
         [&] { expectSaoPaulo(IUnidadeEmpresaRest().Salvar(&r.unidade)); }},
        {"Unidade Cancelar", "POST", "/tarsel/UnidadeEmpresaRest/Cancelar", {}, kSaoPauloIdBody, {},
         [&] { IUnidadeEmpresaRest().Cancelar(kSaoPaulo); }},
        {"Unidade Ativar", "POST", "/tarsel/UnidadeEmpresaRest/Ativar", {}, kSaoPauloIdBody, {},
         [&] { IUnidadeEmpresaRest().Ativar(kSaoPaulo); }},
        {"Sistema BuscarPorCodigo", "GET", "/tarsel/SistemaRest/codigo", {{"Codigo", "3"}}, {}, kSistemaAnswer,
         [&] {
             // The integer code goes out unquoted, as Codigo=3, unlike the unit code lookup, whose
             // string code is quoted.
             auto s = ISistemaRest().BuscarPorCodigo(3);
             ASSERT_TRUE(s);
             EXPECT_EQ(s->Id(), kUpdate);
             EXPECT_EQ(s->Codigo(), 3);
         }},
        {"Sistema BuscarParaVinculo", "GET", "/tarsel/SistemaRest/vinculo", {}, {},
         QByteArray("{\"value\":[") + kSistemaAnswer + "]}",
         [&] {
             // BuscarParaVinculo sends no parameters and must decode the one-element value array.
             auto list = ISistemaRest().BuscarParaVinculo();
             ASSERT_EQ(list.size(), 1);
             EXPECT_EQ(list.at(0)->NomeExe(), QStringLiteral("TarselUpdate"));
         }},
    };
    // Runs every case in order against the test server.
    contracts_wire::run(session.server(), cases);
}

TEST_F(EmpresaContractsTest, AdministrationCompanyContractsAreServedUnderTarselAdmin)
{
    // No loginAs in this test: every call goes through the administration client.
    tarsel::xdata::XDataClient admin(session.server().baseUrl() + QStringLiteral("/tarseladmin"), QStringLiteral("TarselAdmin"));
    Registros r;
    // The company key in wire form, reused by the query parameters of the company, unit and
    // service cases.
    const QString empresa = upper(kEmpresa25);
    const QByteArray empresaIdBody = R"({"Id":"7F2026A1-6C83-954C-D708-AD78CEBB7E34"})";
    // The administration contracts name the company explicitly: UnidadeEmpresaAdm BuscarPorCodigo
    // sends IdEmpresa together with the quoted code '00001', and ServicoEmpresaAdm Buscar sends
    // IdEmpresa.
    const QList<WireCase> cases{
        {"EmpresaAdm BuscarPorCodigo", "GET", "/tarseladmin/EmpresaAdmRest/codigo", {{"Codigo", "25"}}, {}, kEmpresaAnswer,
         [&] { expectEmpresa25(IEmpresaAdmRest(&admin).BuscarPorCodigo(25)); }},
        {"EmpresaAdm BuscarPorId", "GET", "/tarseladmin/EmpresaAdmRest/id", {{"Id", empresa}}, {}, kEmpresaAnswer,
         [&] { expectEmpresa25(IEmpresaAdmRest(&admin).BuscarPorId(kEmpresa25)); }},
        {"EmpresaAdm Salvar", "POST", "/tarseladmin/EmpresaAdmRest/Salvar", {},
         R"({"Empresa":{"Id":"7F2026A1-6C83-954C-D708-AD78CEBB7E34"}})", kEmpresaAnswer,
         [&] { expectEmpresa25(IEmpresaAdmRest(&admin).Salvar(&r.empresa)); }},
        {"EmpresaAdm Cancelar", "POST", "/tarseladmin/EmpresaAdmRest/Cancelar", {}, empresaIdBody, {},
         [&] { IEmpresaAdmRest(&admin).Cancelar(kEmpresa25); }},
        {"UnidadeEmpresaAdm BuscarPorCodigo", "GET", "/tarseladmin/UnidadeEmpresaAdmRest/codigo",
         {{"IdEmpresa", empresa}, {"Codigo", "'00001'"}}, {}, kUnidadeAnswer,
         [&] { expectSaoPaulo(IUnidadeEmpresaAdmRest(&admin).BuscarPorCodigo(kEmpresa25, QStringLiteral("00001"))); }},
        {"UnidadeEmpresaAdm BuscarPorId", "GET", "/tarseladmin/UnidadeEmpresaAdmRest/id", {{"Id", upper(kSaoPaulo)}}, {},
         kUnidadeAnswer, [&] { expectSaoPaulo(IUnidadeEmpresaAdmRest(&admin).BuscarPorId(kSaoPaulo)); }},
        {"UnidadeEmpresaAdm Salvar", "POST", "/tarseladmin/UnidadeEmpresaAdmRest/Salvar", {},
         R"({"Unidade":{"Id":"2E9B0156-4699-C250-23A3-464E495E546D"}})", kUnidadeAnswer,
         [&] { expectSaoPaulo(IUnidadeEmpresaAdmRest(&admin).Salvar(&r.unidade)); }},
        {"UnidadeEmpresaAdm Cancelar", "POST", "/tarseladmin/UnidadeEmpresaAdmRest/Cancelar", {}, kSaoPauloIdBody, {},
         [&] { IUnidadeEmpresaAdmRest(&admin).Cancelar(kSaoPaulo); }},
        {"UnidadeEmpresaAdm Ativar", "POST", "/tarseladmin/UnidadeEmpresaAdmRest/Ativar", {}, kSaoPauloIdBody, {},
         [&] { IUnidadeEmpresaAdmRest(&admin).Ativar(kSaoPaulo); }},
        {"ServicoEmpresaAdm Buscar", "GET", "/tarseladmin/ServicoEmpresaAdmRest", {{"IdEmpresa", empresa}}, {},
         QByteArray("{\"value\":[") + kServicoEmpresaAnswer + "]}",
         [&] {
             // Exactly one link must come back, and its nested service must be FROTA, code 2.
             auto list = IServicoEmpresaAdmRest(&admin).Buscar(kEmpresa25);
             ASSERT_EQ(list.size(), 1);
             expectFrota(list.at(0));
         }},
        {"ServicoEmpresaAdm Adicionar", "POST", "/tarseladmin/ServicoEmpresaAdmRest/Adicionar", {},
         R"({"IdEmpresa":"7F2026A1-6C83-954C-D708-AD78CEBB7E34","IdServicoSistema":"3F40B057-3645-9B47-7960-3379CA417071"})",
         kServicoEmpresaAnswer,
         [&] {
             // Adicionar sends both keys in the body, under IdEmpresa and IdServicoSistema, and
             // must decode the new link from the scripted answer.
             auto s = IServicoEmpresaAdmRest(&admin).Adicionar(
                 kEmpresa25, QUuid::fromString(QStringLiteral("3F40B057-3645-9B47-7960-3379CA417071")));
             // get() hands the raw pointer to expectFrota, which checks it for null first.
             expectFrota(s.get());
         }},
        {"ServicoEmpresaAdm Remover", "POST", "/tarseladmin/ServicoEmpresaAdmRest/Remover", {},
         R"({"Id":"DD942667-52D4-9F5D-2227-47290E729929"})", {},
         [&] { IServicoEmpresaAdmRest(&admin).Remover(QUuid::fromString(QStringLiteral("DD942667-52D4-9F5D-2227-47290E729929"))); }},
    };
    // Runs every administration case in order against the test server.
    contracts_wire::run(session.server(), cases);
}

} // namespace
