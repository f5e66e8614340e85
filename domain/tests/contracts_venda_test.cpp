// What a ticket form reads besides the service, through the typed proxies: taxes,
// payment kinds, passengers, authorization codes, company and unit parameters and the
// paper ticket stock of the unit (whose state each call moves); the request shape of
// the methods no window calls, the administration parameters under "tarseladmin", and
// scalar answers that cannot be read.

#include "ContractsTest.h"
#include "Domain.Model.Pessoa.h"
#include "Domain.Model.Registry.h"
#include "Passagem.Presentation.Rest.BlocoPassagem.h"
#include "Rest.Autorizacao.h"
#include "Rest.FormaPagto.h"
#include "Rest.Imposto.h"
#include "Rest.Parametro.h"
#include "Rest.Passageiro.h"
#include "ScriptedCases.h"
#include "XDataClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using tarsel::Money;
using tarsel::xdata::EXDataInvalidResponse;
namespace demo = testing_support::demo;

namespace {

using demo::kUnidadeCuritiba; // paper block 401
// The stock test sends this text as IdLinha and compares it verbatim with the request body, so it
// must keep this upper-case form.
constexpr char kLinhaSpCuritiba[] = "3C60849C-E764-5DF7-9DA5-0AA5BC6FF6EC";

using namespace scripted_cases;

// Braces are optional; text QUuid cannot parse gives a null QUuid, not an error.
QUuid id(const char *text)
{
    return QUuid::fromString(QLatin1String(text));
}

// The base fixture opens the session at the unit kUnidadeSaoPaulo; tests that need the other unit
// log in again.
class VendaContractsTest : public ContractsTest {
protected:
    VendaContractsTest() : ContractsTest(QLatin1String(demo::kUnidadeSaoPaulo)) {}

    // Precondition: at least one request since the last clear, because QList::last on an empty
    // list is undefined.
    standin::RecordedRequest last()
    {
        return session.server().requests().last();
    }
};

} // namespace

TEST_F(VendaContractsTest, TaxesOfTheTicket)
{
    const auto icms = IIcmsRest().BuscarPorUf(QStringLiteral("SP"));
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/IcmsRest/uf"));
    // Text arguments travel in the query wrapped in single quotes, so the pair is Uf='SP', not
    // Uf=SP.
    EXPECT_EQ(last().query, (Query{{"Uf", "'SP'"}}));
    ASSERT_TRUE(icms);
    EXPECT_EQ(icms->Estado(), QStringLiteral("SP"));
    QMap<QString, double> aliquotas;
    // Keyed by state, so a missing state reads as 0.0 from value() and fails the comparisons.
    for (TAliquotaIcms *a : *icms->Aliquotas())
        aliquotas.insert(a->Estado(), a->Aliquota());
    EXPECT_EQ(aliquotas.value(QStringLiteral("SP")), 18.0);
    EXPECT_EQ(aliquotas.value(QStringLiteral("MG")), 12.0);
    // A state with no configuration comes back as an empty result rather than an exception.
    EXPECT_FALSE(IIcmsRest().BuscarPorUf(QStringLiteral("AM")));   // not configured

    const auto pis = IPisRest().Buscar();
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/PisRest"));
    ASSERT_TRUE(pis);
    EXPECT_EQ(pis->Aliquota(), 0.65);
    const auto cofins = ICofinsRest().Buscar();
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/CofinsRest"));
    ASSERT_TRUE(cofins);
    EXPECT_EQ(cofins->Aliquota(), 3.0);
}

TEST_F(VendaContractsTest, PaymentKindsPassengerAndAuthorizationCodes)
{
    const auto formas = IFormaPagtoRest().Buscar();
    EXPECT_EQ(last().method, QByteArray("GET"));
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/FormaPagtoRest"));
    QStringList nomes;
    for (TFormaPagto *f : formas.items())
        nomes << f->Nome();
    // Sorted so the check does not depend on the order in which the server lists payment kinds.
    nomes.sort();
    EXPECT_EQ(nomes, QStringList({"CARTAO DE CREDITO", "CARTAO DE DEBITO", "DINHEIRO", "PIX", "VALE"}));

    const auto passageiro = IPassageiroRest().BuscarPorRg(QStringLiteral("123456789"));
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/PassageiroRest/rg"));
    EXPECT_EQ(last().query, (Query{{"Rg", "'123456789'"}}));
    ASSERT_TRUE(passageiro);
    EXPECT_EQ(passageiro->Pessoa()->Nome(), QStringLiteral("JOSE DA SILVA"));
    // An RG that matches no passenger gives an empty result, not an error.
    EXPECT_FALSE(IPassageiroRest().BuscarPorRg(QStringLiteral("00.000.000-0")));

    // Only the caller's codes for that operation, neither used nor expired.
    struct Case {
        // The operation passed to the proxy.
        TOperacaoAutorizacao operacao;
        // The enum's name as text, which is how the operation appears in the POST body.
        const char *json;
        // The expected codes in the order the server returns them; empty when none are available
        // to the logged-in user.
        QStringList codigos;
    };
    const Case cases[] = {
        {TOperacaoAutorizacao::oaDescVenda, "oaDescVenda", {"482913"}},
        {TOperacaoAutorizacao::oaCancelamento, "oaCancelamento", {"551204"}},
        {TOperacaoAutorizacao::oaDescRemarc, "oaDescRemarc", {}},   // BETO's, not ANA's
    };
    IAutorizacaoRest autorizacoes;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        QStringList codigos;
        const auto found = autorizacoes.BuscarDisponiveisPorUsuario(c.operacao);
        for (TAutorizacao *a : found.items())
            codigos << a->Codigo();
        EXPECT_EQ(codigos, c.codigos);
        EXPECT_EQ(last().method, QByteArray("POST"));
        EXPECT_EQ(last().path, QStringLiteral("/tarsel/AutorizacaoRest/BuscarDisponiveisPorUsuario"));
        // The body carries exactly one member, Operacao, holding the enum's name.
        EXPECT_EQ(bodyOf(last()), QJsonObject({{"Operacao", c.json}}));
    }
}

TEST_F(VendaContractsTest, ParameterValuesOfTheCompanyAndOfTheUnit)
{
    IParametroEmpresaRest empresa;
    struct Logico {
        const char *codigo;
        bool valor;
    };
    // One true and one false parameter, so a proxy that always returned the same boolean would
    // fail.
    for (const Logico &c : {Logico{"INFPASSAGEIROPOSTERIOR", true}, Logico{"AUTORIZACAODEVOLPASS", false}}) {
        EXPECT_EQ(empresa.BuscarValorLogico(QLatin1String(c.codigo)), c.valor) << c.codigo;
        EXPECT_EQ(last().path, QStringLiteral("/tarsel/ParametroEmpresaRest/valorlogico"));
        // The query value is the parameter code in single quotes, built the same way the proxy
        // must build it.
        EXPECT_EQ(last().query, (Query{{"CodigoParametro", QStringLiteral("'%1'").arg(QLatin1String(c.codigo))}}));
    }
    EXPECT_EQ(empresa.BuscarValorPercentual(QStringLiteral("PERCTAXAREMARC")), 20.0);
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/ParametroEmpresaRest/valorpercentural"));
    EXPECT_EQ(empresa.BuscarValorPercentual(QStringLiteral("PERCTAXADEVOL")), 10.0);

    // The unit's values come from the token's unit.
    struct PorUnidade {
        const char *login;
        const char *senha;
        const char *unidade;
        // The expected boarding fee for that unit, compared exactly as Money in cents.
        Money taxa;
        const char *bilhete;
    };
    const PorUnidade unidades[] = {
        {"ANA", "ana123", demo::kUnidadeSaoPaulo, Money::fromCents(525), "ELETRONICO"},
        {"BETO", "beto123", kUnidadeCuritiba, Money::fromCents(600), "BLOCO"},
    };
    for (const PorUnidade &u : unidades) {
        SCOPED_TRACE(u.login);
        // The third argument picks the unit the token carries; the unit proxy sends no unit id of
        // its own, as its query holds only CodigoParametro.
        session.login(QLatin1String(u.login), QLatin1String(u.senha), QLatin1String(u.unidade));
        IParametroUnidadeRest unidade;
        // The same code answers 525 cents at one unit and 600 at the other, which shows the answer
        // follows the token's unit.
        EXPECT_EQ(unidade.BuscarValorMonetario(QStringLiteral("VALORTXEMB")), u.taxa);
        EXPECT_EQ(last().path, QStringLiteral("/tarsel/ParametroUnidadeRest/valormonetario"));
        EXPECT_EQ(last().query, (Query{{"CodigoParametro", "'VALORTXEMB'"}}));
        EXPECT_EQ(unidade.BuscarValorTexto(QStringLiteral("TIPOBILHETEPASSAGEM")), QLatin1String(u.bilhete));
        EXPECT_EQ(last().path, QStringLiteral("/tarsel/ParametroUnidadeRest/valortexto"));
    }

    // An unknown code must raise EXDataOperationRequestException with ErrorCode EntityNotFound; if
    // nothing is thrown, ADD_FAILURE marks the test failed.
    try {
        empresa.BuscarValorLogico(QStringLiteral("NAOEXISTE"));
        ADD_FAILURE() << "an unknown parameter was answered";
    } catch (const EXDataOperationRequestException &e) {
        EXPECT_EQ(e.ErrorCode(), QStringLiteral("EntityNotFound"));
    }
}

// Runs at the unit whose paper block is 401. The ticket state changes with each call, so the order
// of the steps below matters.
TEST_F(VendaContractsTest, PaperTicketStockMovesThroughItsStates)
{
    session.login(QStringLiteral("BETO"), QStringLiteral("beto123"), QLatin1String(kUnidadeCuritiba));
    IBilheteBlocoRest bilhetes;
    const QUuid linha = id(kLinhaSpCuritiba);
    // Returns the number of the next available normal ticket, or 0 when there is none. Each call
    // adds a request, so last() afterwards refers to that lookup.
    auto proximo = [&] {
        const auto b = bilhetes.BuscarProximo(linha, TTipoBlocoPassagem::tblNormal);
        return b ? b->Numero() : 0;
    };

    const auto primeiro = bilhetes.BuscarProximo(linha, TTipoBlocoPassagem::tblNormal);
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/BilheteBlocoRest/BuscarProximo"));
    EXPECT_EQ(bodyOf(last()), QJsonObject({{"IdLinha", QLatin1String(kLinhaSpCuritiba)}, {"TipoBloco", "tblNormal"}}));
    ASSERT_TRUE(primeiro);
    // With 4010001 and 4010002 already used, the first available ticket is 4010003.
    EXPECT_EQ(primeiro->Numero(), 4010003);   // the first two are used
    EXPECT_EQ(primeiro->Situacao(), TSituacaoBilhete::sbDisponivel);
    const QUuid held = primeiro->Id();
    // The Id goes out upper case and without braces, which is the form every per-ticket body below
    // is compared against.
    const QJsonObject byId{{"Id", held.toString(QUuid::WithoutBraces).toUpper()}};

    // Starting use takes the ticket out of the available pool, so the next lookup moves on to
    // 4010004.
    bilhetes.IniciarUtilizacao(held);
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/BilheteBlocoRest/IniciarUtilizacao"));
    EXPECT_EQ(bodyOf(last()), byId);
    EXPECT_EQ(proximo(), 4010004);
    // A second start on a ticket already in use is refused by the server.
    EXPECT_THROW(bilhetes.IniciarUtilizacao(held), EXDataOperationRequestException);   // already in use

    // Reversing the use returns the ticket to the pool, so 4010003 is offered again.
    bilhetes.EstornarUtilizacao(held);
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/BilheteBlocoRest/EstornarUtilizacao"));
    EXPECT_EQ(bodyOf(last()), byId);
    EXPECT_EQ(proximo(), 4010003);

    try {
        // A reason made only of spaces counts as empty: the server answers EmptyFieldValue and the
        // ticket keeps its state.
        bilhetes.Inutilizar(held, QStringLiteral("  "));
        ADD_FAILURE() << "voided without a reason";
    } catch (const EXDataOperationRequestException &e) {
        EXPECT_EQ(e.ErrorCode(), QStringLiteral("EmptyFieldValue"));
    }
    EXPECT_EQ(proximo(), 4010003);
    // Voiding with a real reason removes the ticket from the pool for good, so the next lookup
    // gives 4010004.
    bilhetes.Inutilizar(held, QStringLiteral("RASURADO"));
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/BilheteBlocoRest/Inutilizar"));
    EXPECT_EQ(bodyOf(last()), QJsonObject({{"Id", byId.value("Id")}, {"Motivo", "RASURADO"}}));
    EXPECT_EQ(proximo(), 4010004);

    // The gratuity block of this unit is linked to this line only.
    const auto gratuidade = bilhetes.BuscarProximo(linha, TTipoBlocoPassagem::tblGratuidade);
    ASSERT_TRUE(gratuidade);
    EXPECT_EQ(gratuidade->Numero(), 4020001);
    // Another line gets no gratuity ticket, because the block is linked to one line only.
    EXPECT_FALSE(bilhetes.BuscarProximo(QUuid::fromString(QStringLiteral("469FA89A-A56A-55D8-86D7-CC576980EDB2")),   // 12-0915-00
                                        TTipoBlocoPassagem::tblGratuidade));
}

// Each case scripts one answer on an exact path, runs the lambda, and compares the recorded
// request and the lambda's returned text with the case. Void calls return an empty QString.
TEST_F(VendaContractsTest, UncalledMethodsOfSaleContracts)
{
    // Two distinct GUIDs, so a proxy that swapped two id arguments, such as line and block in
    // VincularLinha, would fail the body check.
    const QString g1 = QStringLiteral("6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B");
    const QString g2 = QStringLiteral("11111111-2222-4333-8444-555555555555");
    const QUuid u1 = QUuid::fromString(g1), u2 = QUuid::fromString(g2);
    IAutorizacaoRest autorizacao;
    IParametroEmpresaRest parametroEmpresa;
    IParametroUnidadeRest parametroUnidade;
    IBlocoPassagemRest blocos;

    TAutorizacao nova;
    nova.SetOperacao(TOperacaoAutorizacao::oaCancelamento);
    TParametroEmpresa pe;
    pe.SetValor(QStringLiteral("N"));
    TParametroUnidade pu;
    pu.SetValor(QStringLiteral("7,50"));
    TBlocoPassagem bloco;
    bloco.SetNumero(501);
    bloco.SetTipo(TTipoBlocoPassagem::tblGratuidade);
    TFiltroBlocoPassagem filtro;
    filtro.SetNumBloco(401);
    // none is the empty body sent with a 204 answer; ok is the empty text the void lambdas are
    // expected to return.
    const QByteArray none;
    const QString ok;

    const ScriptedCase cases[] = {
        {"AutorizacaoRest.Gerar", "POST", "/tarsel/AutorizacaoRest/Gerar", {},
         R"({"Autorizacao":{"Operacao":"oaCancelamento"},"Minutos":30})", 200, R"({"value":"640021"})",
         [&] { return autorizacao.Gerar(&nova, 30); }, "640021"},
        {"ParametroEmpresaRest.BuscarPorNumeroParametro", "GET", "/tarsel/ParametroEmpresaRest/numero", {{"NumeroParametro", "12"}}, {},
         200, R"({"Valor":"S"})", [&] { return parametroEmpresa.BuscarPorNumeroParametro(12)->Valor(); }, "S"},
        {"ParametroEmpresaRest.AlterarValor", "POST", "/tarsel/ParametroEmpresaRest/AlterarValor", {},
         R"({"ParametroEmpresa":{"Valor":"N"}})", 204, none, [&] { parametroEmpresa.AlterarValor(&pe); return QString(); }, ok},
        {"ParametroUnidadeRest.BuscarPorNumeroParametro", "GET", "/tarsel/ParametroUnidadeRest/numero",
         {{"IdUnidade", g1}, {"ANumeroParametro", "7"}}, {}, 200, R"({"Valor":"5,25"})",
         [&] { return parametroUnidade.BuscarPorNumeroParametro(u1, 7)->Valor(); }, "5,25"},
        {"ParametroUnidadeRest.AlterarValor", "POST", "/tarsel/ParametroUnidadeRest/AlterarValor", {},
         R"({"ParametroUnidade":{"Valor":"7,50"}})", 204, none, [&] { parametroUnidade.AlterarValor(&pu); return QString(); }, ok},
        {"BlocoPassagemRest.Incluir", "POST", "/tarsel/BlocoPassagemRest/Incluir", {},
         "{\"Bloco\":{\"Numero\":501,\"Tipo\":\"tblGratuidade\"},\"IdUnidade\":\"" + g2.toLatin1() + "\"}", 200,
         "{\"value\":\"" + g1.toLatin1() + "\"}",
         [&] { return blocos.Incluir(&bloco, u2).toString(QUuid::WithoutBraces).toUpper(); }, g1},
        {"BlocoPassagemRest.BuscarPorId", "GET", "/tarsel/BlocoPassagemRest/id", {{"Id", g1}}, {}, 200,
         R"({"Numero":401,"Situacao":"sblAberto","Tipo":"tblNormal"})", [&] { return QString::number(blocos.BuscarPorId(u1)->Numero()); },
         "401"},
        {"BlocoPassagemRest.Buscar", "POST", "/tarsel/BlocoPassagemRest/Buscar", {}, R"({"Filtro":{"NumBloco":401}})", 200,
         R"({"value":[{"Numero":401},{"Numero":402}]})",
         [&] {
             // The numbers are joined with commas, so the whole list, its order and its size are
             // compared as one string.
             QStringList n;
             const auto found = blocos.Buscar(&filtro);
             for (TBlocoPassagem *b : found.items())
                 n << QString::number(b->Numero());
             return n.join(QLatin1Char(','));
         },
         "401,402"},
        {"BlocoPassagemRest.BuscarLinhasVinculadas", "GET", "/tarsel/BlocoPassagemRest/linhasvinculadas", {{"IdBloco", g1}}, {}, 200,
         R"({"value":[{"PrefixoLinha":"12-0702-00"}]})",
         [&] { return blocos.BuscarLinhasVinculadas(u1).at(0)->PrefixoLinha(); }, "12-0702-00"},
        {"BlocoPassagemRest.Excluir", "POST", "/tarsel/BlocoPassagemRest/Excluir", {}, "{\"Id\":\"" + g1.toLatin1() + "\"}", 204, none,
         [&] { blocos.Excluir(u1); return QString(); }, ok},
        {"BlocoPassagemRest.VincularLinha", "POST", "/tarsel/BlocoPassagemRest/VincularLinha", {},
         "{\"IdLinha\":\"" + g1.toLatin1() + "\",\"IdBloco\":\"" + g2.toLatin1() + "\"}", 204, none,
         [&] { blocos.VincularLinha(u1, u2); return QString(); }, ok},
        {"BlocoPassagemRest.DesvincularLinha", "POST", "/tarsel/BlocoPassagemRest/DesvincularLinha", {},
         "{\"IdLinha\":\"" + g1.toLatin1() + "\",\"IdBloco\":\"" + g2.toLatin1() + "\"}", 204, none,
         [&] { blocos.DesvincularLinha(u1, u2); return QString(); }, ok},
    };
    // The cases run in order against the same session and its server.
    for (const ScriptedCase &c : cases)
        runScripted(session, c);
}

TEST_F(VendaContractsTest, AdministrationParametersAreServedUnderTarselAdmin)
{
    // A second client rooted at "/tarseladmin"; it is declared before the proxy, so it outlives
    // the proxy that points at it.
    tarsel::xdata::XDataClient admin(session.server().baseUrl() + "/tarseladmin", "TarselAdmin");
    // The proxy sends through the admin client, which is why every expected path starts with
    // /tarseladmin.
    IParametroAdmRest rest(&admin);
    const QString g1 = QStringLiteral("6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B");
    const QUuid u1 = QUuid::fromString(g1);
    TParametro parametro;
    parametro.SetCodigo(QStringLiteral("VALORTXEMB"));
    parametro.SetNumero(9);
    // The BuscarPorId case answers 204 with no body, which the proxy must turn into a null result,
    // giving "none".
    const ScriptedCase cases[] = {
        {"ParametroAdmRest.Salvar", "POST", "/tarseladmin/ParametroAdmRest/Salvar", {}, R"({"Parametro":{"Codigo":"VALORTXEMB","Numero":9}})",
         200, "{\"value\":\"" + g1.toLatin1() + "\"}", [&] { return rest.Salvar(&parametro).toString(QUuid::WithoutBraces).toUpper(); }, g1},
        {"ParametroAdmRest.BuscarPorCodigo", "GET", "/tarseladmin/ParametroAdmRest/codigo", {{"Codigo", "'VALORTXEMB'"}}, {}, 200,
         R"({"Codigo":"VALORTXEMB","Numero":9})", [&] { return QString::number(rest.BuscarPorCodigo(QStringLiteral("VALORTXEMB"))->Numero()); },
         "9"},
        {"ParametroAdmRest.BuscarPorId", "GET", "/tarseladmin/ParametroAdmRest/id", {{"Id", g1}}, {}, 204, {},
         [&] { return rest.BuscarPorId(u1) ? QStringLiteral("found") : QStringLiteral("none"); }, "none"},
        {"ParametroAdmRest.BuscarPorNumero", "GET", "/tarseladmin/ParametroAdmRest/numero", {{"Numero", "9"}}, {}, 200,
         R"({"Codigo":"VALORTXEMB"})", [&] { return rest.BuscarPorNumero(9)->Codigo(); }, "VALORTXEMB"},
    };
    for (const ScriptedCase &c : cases)
        runScripted(session, c);
}

TEST_F(VendaContractsTest, ScalarAnswersOfTheWrongFormAreRefused)
{
    struct Case {
        QString path;
        QByteArray body;
        // std::function gives every case's call the same type, so the lambdas can sit in one
        // array.
        std::function<void()> call;
    };
    IParametroEmpresaRest empresa;
    IParametroUnidadeRest unidade;
    // Each body is well-formed JSON of the wrong form: text "S" for a boolean, "20%" for a
    // percentage, a comma-decimal string for money, and a member named "valor" instead of "value".
    const Case cases[] = {
        {QStringLiteral("/tarsel/ParametroEmpresaRest/valorlogico"), R"({"value":"S"})",
         [&] { empresa.BuscarValorLogico(QStringLiteral("INFPASSAGEIROPOSTERIOR")); }},
        {QStringLiteral("/tarsel/ParametroEmpresaRest/valorpercentural"), R"({"value":"20%"})",
         [&] { empresa.BuscarValorPercentual(QStringLiteral("PERCTAXAREMARC")); }},
        {QStringLiteral("/tarsel/ParametroUnidadeRest/valormonetario"), R"({"value":"5,25"})",
         [&] { unidade.BuscarValorMonetario(QStringLiteral("VALORTXEMB")); }},
        {QStringLiteral("/tarsel/ParametroUnidadeRest/valortexto"), R"({"valor":"BLOCO"})",
         [&] { unidade.BuscarValorTexto(QStringLiteral("TIPOBILHETEPASSAGEM")); }},
    };
    for (const Case &c : cases) {
        // The raw answer is scripted on the exact path before each call, so every case gets its
        // own bad body.
        session.server().failWithRaw(c.path, 200, "application/json", c.body, 1);
        EXPECT_THROW(c.call(), EXDataInvalidResponse) << c.body.constData();
    }
    // An amount reads exactly from its decimal text.
    session.server().failWithRaw(QStringLiteral("/tarsel/ParametroUnidadeRest/valormonetario"), 200, "application/json",
                                 R"({"value":1234567.89})", 1);
    // 1234567.89 must become exactly 123456789 cents; a binary-double conversion could round the
    // last cent away.
    EXPECT_EQ(unidade.BuscarValorMonetario(QStringLiteral("VALORTXEMB")), Money::fromCents(123456789));
}
