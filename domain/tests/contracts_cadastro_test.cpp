// Management blocks, cities, clients and persons through their typed proxies against
// the stand-in's demo registers (including what a client's save and cancel change in
// later look-ups), the methods no window calls through scripted answers, and how every
// proxy meets error answers, empty answers and answers it cannot read.

#include "Configuracao.Presentation.Rest.BloqueioGerencial.h"
#include "ContractsTest.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Registry.h"
#include "Rest.Cliente.h"
#include "Rest.Endereco.h"
#include "Rest.Pessoa.h"
#include "contracts_wire_cases.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using contracts_wire::expectRequest;
using contracts_wire::upper;
using contracts_wire::WireCase;
namespace demo = testing_support::demo;

namespace {

// Demo keys the answers are compared against. Each must match the built-in demo data, or lookups
// answer none or another object.
const QUuid kSaoPaulo = QUuid::fromString(QLatin1String(demo::kUnidadeSaoPaulo));
// The unit that owns kBloqueioCuiaba, the only block the Buscar cases expect to find.
const QUuid kCuiaba = QUuid::fromString(QStringLiteral("4A49561D-6297-A757-FE06-D70E0FB32326"));
const QUuid kBloqueioCuiaba = QUuid::fromString(QStringLiteral("D10AB4EF-499D-5634-8A21-858455E9F2FE"));
// Used only in scripted cases, where the answer comes from the case and is not looked up.
const QUuid kLinhaSpBh = QUuid::fromString(QStringLiteral("5C0D1E2F-3A4B-4C5D-8E6F-708192A3B4C5"));
const QUuid kCidadeSaoPaulo = QUuid::fromString(QStringLiteral("A5E82B4D-CB68-7909-CF0D-FEA855FB4014"));
// Looked up by id, and sent as the city to ignore in Localizar.
const QUuid kCampinas = QUuid::fromString(QStringLiteral("931EED38-46C7-09D2-8C74-B6CECCD65602"));
const QUuid kCliente1 = QUuid::fromString(QStringLiteral("010CAB14-CC3F-5111-8DFC-F6DFE2562BF2"));   // JOSE DA SILVA
const QUuid kCliente2 = QUuid::fromString(QStringLiteral("2D4AE1C1-AC72-5CB9-88B4-905E40354610"));   // MARIA JOSÉ
const QUuid kCliente4 = QUuid::fromString(QStringLiteral("7C17AC61-C361-55F5-9E9F-381F8BACE203"));   // JOÃO PEDRO
// Code 6. Lookups still answer it, with Situacao spCancelado.
const QUuid kCliente6 = QUuid::fromString(QStringLiteral("A13AC19F-1187-5D81-B25B-08C667ED6B58"));   // cancelled
// Code 5 and RG 334445556. She has no client until SalvarMakesAPersonWithoutClient… saves one,
// after which code 5 answers that new client.
const QUuid kPessoa5 = QUuid::fromString(QStringLiteral("FC016CF5-8EF2-50C3-B12F-C53B3A394EF3"));    // ANTONIA, no client
// Code 7, the highest demo person code, which new persons must exceed.
const QUuid kPessoa7 = QUuid::fromString(QStringLiteral("3E011F2E-EDA2-569B-995A-638918589DD9"));    // CARLOS, no client

// Wraps text in single quotes, the form the client and person lookups send string query values in:
// 10200300 goes out as '10200300'.
QString quoted(const QString &text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

class CadastroContractsTest : public ContractsTest {
protected:
    // Hands demo unit 00001 to ContractsTest, so every test here starts from the fixture built for
    // that unit.
    CadastroContractsTest() : ContractsTest(QLatin1String(demo::kUnidadeSaoPaulo)) {}
};

// ------------------------------------------------------------------ management blocks

TEST_F(CadastroContractsTest, BloqueioBuscarAnswersTheBlockOfThatKindForTheTokensUnit)
{
    struct Case {
        const char *name;
        QUuid unidade;
        TTipoBloqueioGerencial tipo;
        // The name the enum must take in the request body, checked apart from the enum value
        // itself.
        const char *tipoJson;
        bool found;
    };
    const Case cases[] = {
        {"Cuiaba, other state", kCuiaba, TTipoBloqueioGerencial::tbgOrigemEstadoDiferente, "tbgOrigemEstadoDiferente", true},
        {"Cuiaba, parcels", kCuiaba, TTipoBloqueioGerencial::tbgEncomenda, "tbgEncomenda", false},
        {"Sao Paulo, other state", kSaoPaulo, TTipoBloqueioGerencial::tbgOrigemEstadoDiferente, "tbgOrigemEstadoDiferente", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case logs in again bound to its unit. Buscar takes only the kind, so the unit must
        // come from the token.
        session.login(QStringLiteral("BETO"), QStringLiteral("beto123"), upper(c.unidade));
        // Cleared after login so onlyRequest sees just the Buscar call, not Autenticar or unidade.
        session.server().clearRequests();
        auto bloqueio = IBloqueioGerencialRest().Buscar(c.tipo);
        // Buscar goes as a POST with the kind in a JSON body, never in the query.
        expectRequest(onlyRequest(), "POST", QStringLiteral("/tarsel/BloqueioGerencialRest/Buscar"), {},
                      QByteArray("{\"Tipo\":\"") + c.tipoJson + "\"}");
        // Only Cuiaba with tbgOrigemEstadoDiferente finds the block. The same unit with
        // tbgEncomenda, and São Paulo with the same kind, both answer none.
        ASSERT_EQ(bool(bloqueio), c.found);
        if (bloqueio) {
            EXPECT_EQ(bloqueio->Id(), kBloqueioCuiaba);
            EXPECT_EQ(bloqueio->Tipo(), c.tipo);
            ASSERT_NE(bloqueio->Unidade(), nullptr);
            EXPECT_EQ(bloqueio->Unidade()->Id(), kCuiaba);
        }
    }
}

// ------------------------------------------------------------------ cities

TEST_F(CadastroContractsTest, CidadeLookupsAnswerTheCityWithItsStateOrNone)
{
    struct Case {
        const char *name;
        std::function<tarsel::xdata::EntityResult<TCidade>()> call;
        QString path;
        QList<QPair<QString, QString>> query;
        QString nome;   // empty: none
    };
    // Known code and id find a city. Unknown ones must answer an empty result and not raise.
    const Case cases[] = {
        {"codigo", [] { return ICidadeRest().BuscarPorCodigo(3550308); }, QStringLiteral("/tarsel/CidadeRest/codigo"),
         {{QStringLiteral("Codigo"), QStringLiteral("3550308")}}, QStringLiteral("SAO PAULO")},
        {"codigo unknown", [] { return ICidadeRest().BuscarPorCodigo(1); }, QStringLiteral("/tarsel/CidadeRest/codigo"),
         {{QStringLiteral("Codigo"), QStringLiteral("1")}}, {}},
        {"id", [] { return ICidadeRest().BuscarPorId(kCampinas); }, QStringLiteral("/tarsel/CidadeRest/id"),
         {{QStringLiteral("Id"), upper(kCampinas)}}, QStringLiteral("CAMPINAS")},
        {"id unknown", [] { return ICidadeRest().BuscarPorId(QUuid::fromString(QStringLiteral("00000000-1111-2222-3333-444444444444"))); },
         QStringLiteral("/tarsel/CidadeRest/id"), {{QStringLiteral("Id"), QStringLiteral("00000000-1111-2222-3333-444444444444")}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session.server().clearRequests();
        auto cidade = c.call();
        // Integer and GUID parameters go unquoted in the query, the GUID in the upper-case form
        // upper() gives.
        expectRequest(onlyRequest(), "GET", c.path, c.query);
        ASSERT_EQ(bool(cidade), !c.nome.isEmpty());
        if (cidade) {
            EXPECT_EQ(cidade->Nome(), c.nome);
            ASSERT_NE(cidade->Estado(), nullptr);
            // Every found city carries its state inline, so Estado is checked for null before
            // reading Uf.
            EXPECT_EQ(cidade->Estado()->Uf(), QStringLiteral("SP"));
        }
    }
}

// ------------------------------------------------------------------ clients and persons

TEST_F(CadastroContractsTest, ClienteLookupsAnswerTheClientOfThatDocumentOrCodeOrNone)
{
    struct Case {
        const char *name;
        std::function<tarsel::xdata::EntityResult<TCliente>()> call;
        QString path;
        QList<QPair<QString, QString>> query;
        // nullopt means the call must answer no client.
        std::optional<QUuid> cliente;
    };
    const QString cpfJose = QStringLiteral("529.982.247-25");
    const QString rgMaria = QStringLiteral("10200300");
    const QString rgAntonia = QStringLiteral("334445556");
    // The masked CPF and its bare digits both find kCliente1. The query keeps the text as given,
    // quoted, so matching is left to the server.
    const Case cases[] = {
        {"cpf masked", [&] { return IClienteRest().BuscarPorCpfCnpj(cpfJose); }, QStringLiteral("/tarsel/ClienteRest/cpfcnpj"),
         {{QStringLiteral("CpfCnpj"), quoted(cpfJose)}}, kCliente1},
        {"cpf digits", [] { return IClienteRest().BuscarPorCpfCnpj(QStringLiteral("52998224725")); },
         QStringLiteral("/tarsel/ClienteRest/cpfcnpj"), {{QStringLiteral("CpfCnpj"), QStringLiteral("'52998224725'")}}, kCliente1},
        {"cpf of a person without client", [] { return IClienteRest().BuscarPorCpfCnpj(QStringLiteral("86288366757")); },
         QStringLiteral("/tarsel/ClienteRest/cpfcnpj"), {{QStringLiteral("CpfCnpj"), QStringLiteral("'86288366757'")}}, std::nullopt},
        {"rg", [&] { return IClienteRest().BuscarPorRgIe(rgMaria); }, QStringLiteral("/tarsel/ClienteRest/rgie"),
         {{QStringLiteral("RgIe"), quoted(rgMaria)}}, kCliente2},
        {"rg of a person without client", [&] { return IClienteRest().BuscarPorRgIe(rgAntonia); },
         QStringLiteral("/tarsel/ClienteRest/rgie"), {{QStringLiteral("RgIe"), quoted(rgAntonia)}}, std::nullopt},
        {"codigo", [] { return IClienteRest().BuscarPorCodigo(4); }, QStringLiteral("/tarsel/ClienteRest/codigo"),
         {{QStringLiteral("Codigo"), QStringLiteral("4")}}, kCliente4},
        {"codigo of a person without client", [] { return IClienteRest().BuscarPorCodigo(5); },
         QStringLiteral("/tarsel/ClienteRest/codigo"), {{QStringLiteral("Codigo"), QStringLiteral("5")}}, std::nullopt},
        {"codigo of a cancelled client", [] { return IClienteRest().BuscarPorCodigo(6); },
         QStringLiteral("/tarsel/ClienteRest/codigo"), {{QStringLiteral("Codigo"), QStringLiteral("6")}}, kCliente6},
        {"id", [] { return IClienteRest().BuscarPorId(kCliente2); }, QStringLiteral("/tarsel/ClienteRest/id"),
         {{QStringLiteral("Id"), upper(kCliente2)}}, kCliente2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session.server().clearRequests();
        auto cliente = c.call();
        expectRequest(onlyRequest(), "GET", c.path, c.query);
        ASSERT_EQ(bool(cliente), c.cliente.has_value());
        if (cliente) {
            EXPECT_EQ(cliente->Id(), *c.cliente);
            // A found client always comes with its person inline.
            ASSERT_NE(cliente->Pessoa(), nullptr);
        }
    }

    // Reads one client's fields to check that a date, an accented name with an apostrophe, and two
    // enums decode.
    auto joao = IClienteRest().BuscarPorCodigo(4);
    ASSERT_TRUE(joao);
    EXPECT_EQ(joao->Situacao(), TSituacaoPadrao::spAtivo);
    EXPECT_EQ(joao->DtCadastro(), QDate(2024, 3, 10));
    EXPECT_EQ(joao->Pessoa()->Nome(), QStringLiteral("JOÃO PEDRO D'AVILA"));
    EXPECT_EQ(joao->Pessoa()->CpfCnpj(), QStringLiteral("390.533.447-05"));
    EXPECT_EQ(joao->Pessoa()->Tipo(), TTipoPessoa::tpFisica);
    // A cancelled client is still answered, with spCancelado, rather than none.
    EXPECT_EQ(IClienteRest().BuscarPorCodigo(6)->Situacao(), TSituacaoPadrao::spCancelado);
}

TEST_F(CadastroContractsTest, PessoaLookupsAnswerThePersonOfThatDocumentOrNone)
{
    struct Case {
        const char *name;
        std::function<tarsel::xdata::EntityResult<TPessoa>()> call;
        QString path;
        QList<QPair<QString, QString>> query;
        std::optional<QUuid> pessoa;
    };
    // PessoaRest's RG route is /rg, not /rgie as on ClienteRest. Persons are found whether or not
    // they have a client.
    const Case cases[] = {
        {"rg", [] { return IPessoaRest().BuscarPorRgIe(QStringLiteral("334445556")); }, QStringLiteral("/tarsel/PessoaRest/rg"),
         {{QStringLiteral("RgIe"), QStringLiteral("'334445556'")}}, kPessoa5},
        {"rg unknown", [] { return IPessoaRest().BuscarPorRgIe(QStringLiteral("00.000.000-0")); }, QStringLiteral("/tarsel/PessoaRest/rg"),
         {{QStringLiteral("RgIe"), QStringLiteral("'00.000.000-0'")}}, std::nullopt},
        {"cpf", [] { return IPessoaRest().BuscarPorCpfCnpj(QStringLiteral("153.509.460-56")); },
         QStringLiteral("/tarsel/PessoaRest/cpfcnpj"), {{QStringLiteral("CpfCnpj"), QStringLiteral("'153.509.460-56'")}}, kPessoa7},
        {"cpf unknown", [] { return IPessoaRest().BuscarPorCpfCnpj(QStringLiteral("11111111111")); },
         QStringLiteral("/tarsel/PessoaRest/cpfcnpj"), {{QStringLiteral("CpfCnpj"), QStringLiteral("'11111111111'")}}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session.server().clearRequests();
        auto pessoa = c.call();
        expectRequest(onlyRequest(), "GET", c.path, c.query);
        ASSERT_EQ(bool(pessoa), c.pessoa.has_value());
        if (pessoa) {
            EXPECT_EQ(pessoa->Id(), *c.pessoa);
        }
    }
    // Bare digits find the person whose CPF was looked up masked above.
    auto carlos = IPessoaRest().BuscarPorCpfCnpj(QStringLiteral("15350946056"));
    ASSERT_TRUE(carlos);
    EXPECT_EQ(carlos->Nome(), QStringLiteral("CARLOS EDUARDO RAMOS"));
    EXPECT_EQ(carlos->Codigo(), 7);
    EXPECT_EQ(carlos->RgIe(), QStringLiteral("445556667"));
}

TEST_F(CadastroContractsTest, SalvarMakesAPersonWithoutClientAClientThatLaterLookupsFind)
{
    // ANTONIA has a person but no client, so the save should add only the client around her
    // existing person.
    auto antonia = IPessoaRest().BuscarPorCpfCnpj(QStringLiteral("86288366757"));
    ASSERT_TRUE(antonia);
    TCliente novo;
    novo.SetPessoa(antonia.get());
    // Cleared after the person lookup so onlyRequest sees only the save.
    session.server().clearRequests();

    auto salvo = IClienteRest().Salvar(&novo);
    const auto sent = onlyRequest();
    // An unsaved client goes with the all-zero Id, and only the person's Id, Nome and CpfCnpj
    // travel with it.
    expectRequest(sent, "POST", QStringLiteral("/tarsel/ClienteRest/Salvar"), {},
                  R"({"Cliente":{"Id":"00000000-0000-0000-0000-000000000000",)"
                  R"("Pessoa":{"Id":"FC016CF5-8EF2-50C3-B12F-C53B3A394EF3","Nome":"ANTONIA SOUZA LIMA","CpfCnpj":"86288366757"}}})");
    ASSERT_TRUE(salvo);
    EXPECT_FALSE(salvo->Id().isNull());
    EXPECT_EQ(salvo->Situacao(), TSituacaoPadrao::spAtivo);
    ASSERT_NE(salvo->Pessoa(), nullptr);
    EXPECT_EQ(salvo->Pessoa()->Id(), kPessoa5);

    // The masked form finds the client saved from the digits-only person. Code 5, the person's
    // code, now answers it too.
    auto achado = IClienteRest().BuscarPorCpfCnpj(QStringLiteral("862.883.667-57"));
    ASSERT_TRUE(achado);
    EXPECT_EQ(achado->Id(), salvo->Id());
    EXPECT_EQ(IClienteRest().BuscarPorCodigo(5)->Id(), salvo->Id());
}

TEST_F(CadastroContractsTest, SalvarOfANewPersonStoresBothAndADocumentInUseIsRefused)
{
    // A person with no Id, so Salvar must store the person and the client together.
    TPessoa pessoa;
    pessoa.SetNome(QStringLiteral("LUCIA HELENA PRADO"));
    pessoa.SetTipo(TTipoPessoa::tpFisica);
    pessoa.SetCpfCnpj(QStringLiteral("123.456.789-09"));
    pessoa.SetRgIe(QStringLiteral("55.666.777-8"));
    TCliente novo;
    novo.SetPessoa(&pessoa);

    auto salvo = IClienteRest().Salvar(&novo);
    ASSERT_TRUE(salvo);
    ASSERT_NE(salvo->Pessoa(), nullptr);
    EXPECT_FALSE(salvo->Pessoa()->Id().isNull());
    // Demo persons end at code 7, so the new person's code must be above it.
    EXPECT_GT(salvo->Pessoa()->Codigo(), 7);
    auto porRg = IClienteRest().BuscarPorRgIe(QStringLiteral("55.666.777-8"));
    ASSERT_TRUE(porRg);
    EXPECT_EQ(porRg->Id(), salvo->Id());

    // Another new person with JOSE's document: refused, and nothing stored.
    TPessoa copia;
    copia.SetNome(QStringLiteral("OUTRO JOSE"));
    copia.SetCpfCnpj(QStringLiteral("529.982.247-25"));
    copia.SetRgIe(QStringLiteral("99.888.777-6"));
    TCliente repetido;
    repetido.SetPessoa(&copia);
    // refusal gives the error code the call was refused with, here AlreadyExists for a CPF already
    // in use.
    EXPECT_EQ(refusal([&] { IClienteRest().Salvar(&repetido); }), std::optional<QString>(QStringLiteral("AlreadyExists")));
    // Nothing was stored: the new RG finds no person, and JOSE's CPF still answers kCliente1.
    EXPECT_FALSE(IPessoaRest().BuscarPorRgIe(QStringLiteral("99.888.777-6")));
    EXPECT_EQ(IClienteRest().BuscarPorCpfCnpj(QStringLiteral("52998224725"))->Id(), kCliente1);
}

TEST_F(CadastroContractsTest, CancelarCancelsTheClientOnce)
{
    IClienteRest().Cancelar(kCliente1);
    // Cancelar posts only the id in the body and answers nothing.
    expectRequest(onlyRequest(), "POST", QStringLiteral("/tarsel/ClienteRest/Cancelar"), {},
                  R"({"Id":"010CAB14-CC3F-5111-8DFC-F6DFE2562BF2"})");
    EXPECT_EQ(IClienteRest().BuscarPorId(kCliente1)->Situacao(), TSituacaoPadrao::spCancelado);
    // Cancelling the same client twice is refused with OperationNotAllowed, not ignored.
    EXPECT_EQ(refusal([] { IClienteRest().Cancelar(kCliente1); }), std::optional<QString>(QStringLiteral("OperationNotAllowed")));
}

// ------------------------------------------------------------------ methods no window calls

TEST_F(CadastroContractsTest, UncalledBlockAndCityMethodsKeepTheirRoutesAndParameterNames)
{
    // These local objects only build request bodies. Each answer comes from its case, not from the
    // demo data.
    TUnidadeEmpresa cuiaba;
    cuiaba.SetId(kCuiaba);
    TBloqueioGerencial bloqueio;
    bloqueio.SetTipo(TTipoBloqueioGerencial::tbgEncomenda);
    bloqueio.SetUnidade(&cuiaba);
    TCidade campinas;
    campinas.SetId(kCampinas);
    // A scripted list answer, where $id numbers each object of the graph.
    const QByteArray blocks =
        R"({"value":[{"$id":1,"Id":"D10AB4EF-499D-5634-8A21-858455E9F2FE","Tipo":"tbgEncomenda",)"
        R"("Unidade":{"$id":2,"Id":"4A49561D-6297-A757-FE06-D70E0FB32326"}}]})";
    const QByteArray linhaUnidade =
        R"({"IdLinha":"5C0D1E2F-3A4B-4C5D-8E6F-708192A3B4C5","IdUnidade":"4A49561D-6297-A757-FE06-D70E0FB32326"})";

    // Each WireCase holds a label, the verb, the path, the query, the expected body, the answer to
    // script, and the call with its checks.
    const QList<WireCase> cases{
        {"Bloqueio Incluir", "POST", "/tarsel/BloqueioGerencialRest/Incluir", {},
         R"({"Bloqueio":{"Tipo":"tbgEncomenda","Unidade":{"Id":"4A49561D-6297-A757-FE06-D70E0FB32326"}}})",
         R"({"value":"D10AB4EF-499D-5634-8A21-858455E9F2FE"})",
         [&] { EXPECT_EQ(IBloqueioGerencialRest().Incluir(&bloqueio), kBloqueioCuiaba); }},
        {"Bloqueio BuscarPorTipo", "POST", "/tarsel/BloqueioGerencialRest/BuscarPorTipo", {}, R"({"Tipo":"tbgEncomenda"})", blocks,
         [&] {
             auto list = IBloqueioGerencialRest().BuscarPorTipo(TTipoBloqueioGerencial::tbgEncomenda);
             ASSERT_EQ(list.size(), 1);
             EXPECT_EQ(list.at(0)->Tipo(), TTipoBloqueioGerencial::tbgEncomenda);
             EXPECT_EQ(list.at(0)->Unidade()->Id(), kCuiaba);
         }},
        {"Bloqueio BuscarBloqueioLinha", "GET", "/tarsel/BloqueioGerencialRest/linha", {{"IdLinha", upper(kLinhaSpBh)}}, {},
         R"({"value":[{"IdUnidade":"4A49561D-6297-A757-FE06-D70E0FB32326","CodigoUnidade":"00005","NomeUnidade":"RODOVIARIA DE CUIABA"}]})",
         [&] {
             auto list = IBloqueioGerencialRest().BuscarBloqueioLinha(kLinhaSpBh);
             ASSERT_EQ(list.size(), 1);
             EXPECT_EQ(list.at(0)->IdUnidade(), kCuiaba);
             EXPECT_EQ(list.at(0)->CodigoUnidade(), QStringLiteral("00005"));
             EXPECT_EQ(list.at(0)->NomeUnidade(), QStringLiteral("RODOVIARIA DE CUIABA"));
         }},
        {"Bloqueio Excluir", "POST", "/tarsel/BloqueioGerencialRest/Excluir", {},
         R"({"Id":"D10AB4EF-499D-5634-8A21-858455E9F2FE"})", {}, [&] { IBloqueioGerencialRest().Excluir(kBloqueioCuiaba); }},
        {"Bloqueio ExcluirBloqueioLinha", "POST", "/tarsel/BloqueioGerencialRest/ExcluirBloqueioLinha", {}, linhaUnidade, {},
         [&] { IBloqueioGerencialRest().ExcluirBloqueioLinha(kLinhaSpBh, kCuiaba); }},
        {"Bloqueio IncluirBloqueioLinha", "POST", "/tarsel/BloqueioGerencialRest/IncluirBloqueioLinha", {}, linhaUnidade, {},
         [&] { IBloqueioGerencialRest().IncluirBloqueioLinha(kLinhaSpBh, kCuiaba); }},
        {"Cidade Localizar", "POST", "/tarsel/CidadeRest/Localizar", {},
         R"({"Chave":"SAO","CidadesIgnorar":[{"Id":"931EED38-46C7-09D2-8C74-B6CECCD65602"}]})",
         R"({"value":[{"$id":1,"Id":"A5E82B4D-CB68-7909-CF0D-FEA855FB4014","Codigo":3550308,"Nome":"SAO PAULO"}]})",
         [&] {
             // CidadesIgnorar goes as a list of objects holding only each city's Id.
             auto list = ICidadeRest().Localizar(QStringLiteral("SAO"), {&campinas});
             ASSERT_EQ(list.size(), 1);
             EXPECT_EQ(list.at(0)->Id(), kCidadeSaoPaulo);
             EXPECT_EQ(list.at(0)->Codigo(), 3550308);
         }},
    };
    contracts_wire::run(session.server(), cases);
}

// ------------------------------------------------------------------ error, empty and unreadable answers

TEST_F(CadastroContractsTest, AnXDataErrorAnswerRaisesItsCodeAndMessage)
{
    const QString path = QStringLiteral("/tarsel/ClienteRest/codigo");
    struct Case {
        int status;
        const char *code;
    };
    // A 404 with an error document is an error, never "no object".
    const Case cases[] = {{400, "OperationNotAllowed"}, {404, "EntityNotFound"}, {500, "SomeError"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Scripts an error document on the path. Its status, code and message must all reach the
        // exception unchanged.
        session.server().failWithError(path, c.status, QLatin1String(c.code), QStringLiteral("Cliente indisponível."), 1);
        try {
            // Returning normally is a failure. An exception of any other type propagates and fails
            // the test.
            IClienteRest().BuscarPorCodigo(1);
            ADD_FAILURE() << "no exception";
        } catch (const EXDataOperationRequestException &e) {
            EXPECT_EQ(e.ErrorCode(), QLatin1String(c.code));
            EXPECT_EQ(e.ErrorMessage(), QStringLiteral("Cliente indisponível."));
            EXPECT_EQ(e.StatusCode(), c.status);
        }
    }
}

TEST_F(CadastroContractsTest, EveryFormOfNoObjectGivesAnEmptyResult)
{
    // Three ways the server may say "no object": an empty body, a JSON null, and a null value
    // member.
    const QByteArray forms[] = {QByteArray(), QByteArray("null"), QByteArray(R"({"value":null})")};
    const QString path = QStringLiteral("/tarsel/CidadeRest/codigo");
    for (const QByteArray &form : forms) {
        SCOPED_TRACE(form.constData());
        session.server().setHandler("GET", path, [form](const standin::RecordedRequest &) {
            standin::Reply r;
            // The empty form is sent as 204, the others as 200.
            r.status = form.isEmpty() ? 204 : 200;
            r.body = form;
            return r;
        });
        EXPECT_FALSE(ICidadeRest().BuscarPorCodigo(3550308));
    }
    // An empty 200 body too.
    session.server().setHandler("GET", path, [](const standin::RecordedRequest &) { return standin::Reply(); });
    EXPECT_FALSE(ICidadeRest().BuscarPorCodigo(3550308));
}

TEST_F(CadastroContractsTest, AnswersThatCannotBeReadAreRefusedClearly)
{
    struct Case {
        const char *name;
        QByteArray verb;
        QString path;
        QByteArray answer;
        std::function<void()> call;
        const char *detail;   // in the reason shown
    };
    // Each answer reaches the reader but cannot be mapped: an enum name TTipoPessoa lacks, a list
    // without value, a text where an integer is due, and a number where a GUID is due.
    const Case cases[] = {
        {"unknown enumeration name", "GET", QStringLiteral("/tarsel/PessoaRest/cpfcnpj"),
         R"({"$id":1,"Id":"3E011F2E-EDA2-569B-995A-638918589DD9","Nome":"CARLOS","Tipo":"Estrangeira"})",
         [] { IPessoaRest().BuscarPorCpfCnpj(QStringLiteral("15350946056")); }, "Estrangeira"},
        {"a list without its value member", "POST", QStringLiteral("/tarsel/BloqueioGerencialRest/BuscarPorTipo"),
         R"({"valor":[]})", [] { IBloqueioGerencialRest().BuscarPorTipo(TTipoBloqueioGerencial::tbgEncomenda); }, "lista"},
        {"a member of the wrong kind", "GET", QStringLiteral("/tarsel/CidadeRest/codigo"),
         R"({"$id":1,"Id":"A5E82B4D-CB68-7909-CF0D-FEA855FB4014","Codigo":"tres"})", [] { ICidadeRest().BuscarPorCodigo(3550308); },
         "Codigo"},
        {"a GUID that is not one", "POST", QStringLiteral("/tarsel/BloqueioGerencialRest/Incluir"), R"({"value":12})",
         [] { IBloqueioGerencialRest().Incluir(nullptr); }, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Copied so the handler captures its own answer by value, apart from the loop's case.
        const QByteArray answer = c.answer;
        session.server().setHandler(c.verb, c.path, [answer](const standin::RecordedRequest &) {
            standin::Reply r;
            r.body = answer;
            return r;
        });
        try {
            c.call();
            ADD_FAILURE() << "no exception";
        } catch (const tarsel::xdata::EXDataInvalidResponse &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.detail))) << e.message().toStdString();
        }
    }
}

} // namespace
