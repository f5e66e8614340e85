// Tickets in entity JSON, read from documents written by hand in the forms the main
// server sends: an OFP record with the ticket, its service (whose line is a proxy), the
// stretch, operations with payments sharing one payment kind, the taxes and the issuer;
// then written back and read again. Bad documents give a clear error.

#include "Configuracao.Application.Dto.BloqueioGerencial.h"
#include "CountingLoader.h"
#include "Domain.Model.Autorizacao.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.FormaPagto.h"
#include "Domain.Model.Imposto.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Parametro.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Servico.h"
#include "EntityErrors.h"
#include "EntityReader.h"
#include "EntityReflection.h"
#include "EntityWriter.h"
#include "Passagem.Application.Dto.BlocoPassagem.h"
#include "Passagem.Domain.Model.BlocoPassagem.h"
#include "Passagem.Domain.Model.Emitente.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

using tarsel::Money;
using tarsel::entity::EEntityJsonError;
using tarsel::entity::EntityGraph;
using tarsel::entity::EntityReader;
using tarsel::entity::EntityWriter;
using tarsel::entity::ReadOptions;

namespace {

// Parses the decimal text straight into Money, so expected amounts are exact and never pass
// through a double.
Money M(const char *text) { return Money::parse(QByteArrayView(text)); }

const char kLinhaProxy[] = "Servico(0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9)/Linha";

// Each "$id" numbers an object inside the document, and {"$ref": n} points back to that object.
// The "@xdata.proxy" and "@xdata.ref" members carry a path or a key in place of the object.
// Operations 10 and 11 point back at ticket 1. Payments 13 and 15 point at operation 11, and
// payment 15 reuses payment kind 14. Numero lies above 2^53, and TaxaEmb 1.125 is a half-cent tie,
// so both precision and rounding are put to the test.
const QByteArray kOfp = R"J({
 "Passagem": {"$id": 1, "@xdata.type": "XData.Default.Passagem", "Id": "6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B",
   "Servico": {"$id": 2, "@xdata.type": "XData.Default.Servico", "Id": "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9",
      "Codigo": 1234, "SentidoLinha": "Ida", "Data": "2025-03-05", "Hora": "07:45:00", "Situacao": "ssAtivo",
      "Linha@xdata.proxy": "Servico(0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9)/Linha"},
   "Trajeto": {"$id": 3, "@xdata.type": "XData.Default.TrajetoLinha", "Id": "A0000000-0000-4000-8000-000000000003",
      "Situacao": "Ativo", "Distancia": 430.5,
      "CidadeA": {"$id": 4, "Id": "A0000000-0000-4000-8000-000000000004", "Sequencia": 1, "TempoIda": 0,
         "TempoVolta": 420,
         "Cidade": {"$id": 5, "Id": "A0000000-0000-4000-8000-000000000005", "Codigo": 3550308, "Nome": "SAO PAULO",
            "Estado": {"$id": 6, "Id": "A0000000-0000-4000-8000-000000000006", "Nome": "SAO PAULO", "Uf": "SP"}}},
      "CidadeB": {"$id": 7, "Id": "A0000000-0000-4000-8000-000000000007", "Sequencia": 9, "TempoIda": 420,
         "TempoVolta": 0,
         "Cidade": {"$id": 8, "Id": "A0000000-0000-4000-8000-000000000008", "Codigo": 3304557,
            "Nome": "RIO DE JANEIRO",
            "Estado": {"$id": 9, "Id": "A0000000-0000-4000-8000-000000000009", "Nome": "RIO DE JANEIRO", "Uf": "RJ"}}}},
   "Empresa@xdata.ref": "Empresa(AAAAAAAA-0000-4000-8000-000000000001)",
   "Numero": 9007199254740993, "Valor": 45.55, "ValorDesconto": 0, "NumAssento": 12, "NumBox": 3,
   "Situacao": "spVendida", "Tipo": "tpIdoso", "TaxaEmb": 1.125, "ValorSeguro": 0.5, "ValorPedagio": 2.3,
   "Operacoes": [
     {"$id": 10, "Id": "B1B2C3D4-0000-4000-8000-000000000001", "Passagem": {"$ref": 1}, "Tipo": "topEmissao",
      "Data": "2024-03-15T14:10:00", "Obs": "", "ValorTaxa": 0, "Pagamentos": []},
     {"$id": 11, "Id": "B1B2C3D4-0000-4000-8000-000000000002", "Passagem": {"$ref": 1}, "Tipo": "topVenda",
      "Data": "2024-03-15T14:05:07.250", "Obs": "VENDA BALCAO", "ValorTaxa": 0,
      "Usuario@xdata.proxy": "OperacaoPassagem(B1B2C3D4-0000-4000-8000-000000000002)/Usuario",
      "Unidade": {"$id": 12, "Id": "A0000000-0000-4000-8000-000000000012", "Codigo": "001", "Nome": "CENTRO"},
      "Pagamentos": [
        {"$id": 13, "Id": "C1C2C3C4-0000-4000-8000-000000000001",
         "FormaPagto": {"$id": 14, "Id": "D1D2D3D4-0000-4000-8000-000000000001", "Nome": "DINHEIRO"},
         "Valor": 40, "Operacao": {"$ref": 11},
         "LanctoFinanceiro@xdata.proxy": "PagtoPassagem(C1C2C3C4-0000-4000-8000-000000000001)/LanctoFinanceiro"},
        {"$id": 15, "Id": "C1C2C3C4-0000-4000-8000-000000000002", "FormaPagto": {"$ref": 14}, "Valor": 9.47,
         "Operacao": {"$ref": 11}}]}],
   "Emitida": true, "Bilhete": null, "DtEmbarque": "2025-03-05T07:45", "ValorTarifa": 50.61,
   "Localizador": "ABCD1234", "Passageiro": null, "PassageiroInformado": false, "DataValidade": "2026-03-05",
   "Embarcada": false, "EmbarqueFinalizado": false},
 "Empresa@xdata.ref": "Empresa(AAAAAAAA-0000-4000-8000-000000000001)",
 "Telefone": "(11) 3333-4444",
 "Imposto": {"$id": 16, "Id": "E1E2E3E4-0000-4000-8000-000000000001", "Operacao": {"$ref": 11},
    "ValorIcms": 5.47, "ValorPis": 0.3, "ValorCofins": 1.37, "AliquotaIcms": 12, "AliquotaPis": 0.65,
    "AliquotaCofins": 3},
 "Pagamentos": "DINHEIRO: 40,00 / DINHEIRO: 9,47",
 "Operacao": {"$ref": 11},
 "Saida": "2025-03-05T07:45:00", "Chegada": "2025-03-05T14:45:00", "ViagemExtra": true,
 "Trajeto": {"$ref": 3},
 "SAC": "0800 000 0000",
 "Unidade": {"$ref": 12},
 "Emitente": {"id": "42", "cnpj": "12345678000195", "razaoSocial": "VIACAO TARSEL LTDA", "uf": "SP",
    "idLocalidade": "3550308", "inscricaoEstadualSubstitutoTributario": "ISENTO"}
})J";

// This is what the loader hands back for kLinhaProxy. TipoServico arrives as the display text
// "Leito c/ ar", and the reader must map it to tslLeitoComAr.
const QByteArray kLinha = R"J({"$id": 1, "@xdata.type": "XData.Default.Linha",
 "Id": "F0000000-0000-4000-8000-000000000001", "Prefixo": "X", "Nome": "SAO PAULO - RIO",
 "TipoServico": "Leito c/ ar", "Categoria": "clInterestadual", "ValorKm": 0.123456, "Situacao": "Ativo"})J";

// gtest builds a new fixture object for each test, so no state carries from one test to another.
class PassagemJson : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Done in every SetUp, so each test stands on its own whatever order the tests run in.
        RegisterDomainModel();
        // Only the line's proxy gets an answer. Tests read loader->calls to see which paths, if
        // any, were asked for.
        loader->answers.insert(QString::fromLatin1(kLinhaProxy), kLinha);
    }

    // Builds a new reader on each call. All of them share the fixture's loader, so loader->calls
    // gathers requests from every read within one test.
    EntityReader reader() const
    {
        ReadOptions options;
        options.loader = loader;
        return EntityReader(options);
    }

    // Each test gets its own loader, so calls starts empty in every test.
    std::shared_ptr<CountingLoader> loader = std::make_shared<CountingLoader>();
};

// What the fixture says, checked on a ticket read from it or from our own writing of it.
void conferePassagem(const TPassagem *p)
{
    // A fatal assertion in a void helper returns only from the helper, and the calling test goes
    // on after it.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Id(), QUuid("6f2a9c1e-3b4d-4e5f-8a9b-0c1d2e3f4a5b"));
    // A double can hold this number only as 9007199254740992. Equality here shows the reader keeps
    // it as an integer the whole way.
    EXPECT_EQ(p->Numero(), Q_INT64_C(9007199254740993));  // beyond 2^53
    EXPECT_EQ(p->Valor(), M("45.55"));
    // The ticket keeps three decimals. Rounding to cents happens only when totals are computed, as
    // ValorTotal below shows.
    EXPECT_EQ(p->TaxaEmb(), M("1.125"));
    EXPECT_EQ(p->NumAssento(), 12);
    EXPECT_EQ(p->NumBox(), 3);
    EXPECT_EQ(p->Situacao(), TSituacaoPassagem::spVendida);
    EXPECT_EQ(p->Tipo(), TTipoPassagem::tpIdoso);
    EXPECT_TRUE(p->Emitida());
    EXPECT_EQ(p->DtEmbarque(), QDateTime(QDate(2025, 3, 5), QTime(7, 45)));
    EXPECT_EQ(p->DataValidade(), QDate(2026, 3, 5));
    EXPECT_EQ(p->ValorTarifa(), M("50.61"));
    EXPECT_EQ(p->Localizador(), QStringLiteral("ABCD1234"));
    // The JSON null members "Bilhete" and "Passageiro" read as null pointers.
    EXPECT_EQ(p->Bilhete(), nullptr);
    EXPECT_EQ(p->Passageiro(), nullptr);
    // 45.55 + 1.12 (1.125 to even) + 0.50 + 2.30
    EXPECT_EQ(p->ValorTotal(), M("49.47"));

    ASSERT_NE(p->Servico(), nullptr);
    EXPECT_EQ(p->Servico()->Codigo(), 1234);
    EXPECT_EQ(p->Servico()->SentidoLinha(), TSentidoLocomocao::slIda);
    ASSERT_NE(p->Origem(), nullptr);
    ASSERT_NE(p->Destino(), nullptr);
    EXPECT_EQ(p->Origem()->Cidade()->Nome(), QStringLiteral("SAO PAULO"));
    EXPECT_EQ(p->Destino()->Cidade()->Estado()->Uf(), QStringLiteral("RJ"));

    const TList<TOperacaoPassagem> *ops = p->Operacoes();
    ASSERT_EQ(ops->Count(), 2);
    // Index 1 is the sale. Index 0 is the issue, which comes first in the document.
    const TOperacaoPassagem *venda = ops->Items(1);
    EXPECT_EQ(venda->Tipo(), TTipoOperacaoPassagem::topVenda);
    EXPECT_EQ(venda->Data(), QDateTime(QDate(2024, 3, 15), QTime(14, 5, 7, 250)));
    EXPECT_EQ(venda->Obs(), QStringLiteral("VENDA BALCAO"));
    // The selected operation is the sale, not the issue before it, and it is the same instance
    // that sits in the list.
    EXPECT_EQ(p->OperacaoSelecionada(), venda);
    // Both operations' {"$ref": 1} resolve to the ticket itself, an object whose reading had not
    // yet finished when the reference was met.
    EXPECT_EQ(ops->Items(0)->Passagem(), p);
    EXPECT_EQ(venda->Passagem(), p);
    ASSERT_NE(venda->Unidade(), nullptr);
    EXPECT_EQ(venda->Unidade()->Codigo(), QStringLiteral("001"));

    const TList<TPagtoPassagem> *pagtos = venda->Pagamentos();
    ASSERT_EQ(pagtos->Count(), 2);
    EXPECT_EQ(pagtos->Items(0)->Valor(), M("40"));
    EXPECT_EQ(pagtos->Items(1)->Valor(), M("9.47"));
    ASSERT_NE(pagtos->Items(0)->FormaPagto(), nullptr);
    // Payment 15 names its kind as {"$ref": 14}, so both payments share one object instead of
    // holding two equal copies.
    EXPECT_EQ(pagtos->Items(0)->FormaPagto(), pagtos->Items(1)->FormaPagto());  // one instance
    EXPECT_EQ(pagtos->Items(0)->FormaPagto()->Nome(), QStringLiteral("DINHEIRO"));
    EXPECT_EQ(pagtos->Items(1)->Operacao(), venda);
}

TEST_F(PassagemJson, OfpWithTicketServiceOperationsPaymentsAndTaxes)
{
    // The whole OFP document is read with one call, and the root is then taken as TOfp.
    EntityGraph graph = reader().readObject<TOfp>(kOfp);
    const TOfp *ofp = graph.rootAs<TOfp>();
    ASSERT_NE(ofp, nullptr);
    TPassagem *p = ofp->Passagem();
    conferePassagem(p);
    // Nothing here asked for a proxy's target, so the line, user and financial entry were not
    // loaded.
    EXPECT_TRUE(loader->calls.isEmpty());

    // References to earlier objects of the document are the same instances.
    const TOperacaoPassagem *venda = p->Operacoes()->Items(1);
    // The root's "$ref" members point into objects nested inside Passagem, so ids resolve across
    // the whole document, not only within one branch.
    EXPECT_EQ(ofp->Operacao(), venda);
    EXPECT_EQ(ofp->Trajeto(), p->Trajeto());
    EXPECT_EQ(ofp->Unidade(), venda->Unidade());

    const TImpostoPassagem *imposto = ofp->Imposto();
    ASSERT_NE(imposto, nullptr);
    EXPECT_EQ(imposto->Operacao(), venda);
    EXPECT_EQ(imposto->ValorIcms(), M("5.47"));
    EXPECT_EQ(imposto->ValorPis(), M("0.30"));
    EXPECT_EQ(imposto->ValorCofins(), M("1.37"));
    EXPECT_EQ(imposto->AliquotaIcms(), 12);
    // Rates are doubles compared exactly. They hold because the document and the test use the same
    // literals.
    EXPECT_EQ(imposto->AliquotaPis(), 0.65);

    EXPECT_EQ(ofp->Telefone(), QStringLiteral("(11) 3333-4444"));
    EXPECT_EQ(ofp->Pagamentos(), QStringLiteral("DINHEIRO: 40,00 / DINHEIRO: 9,47"));
    EXPECT_EQ(ofp->Chegada(), QDateTime(QDate(2025, 3, 5), QTime(14, 45)));
    EXPECT_TRUE(ofp->ViagemExtra());
    EXPECT_EQ(ofp->SAC(), QStringLiteral("0800 000 0000"));

    // The issuer uses lower-camel member names and a plain string id, unlike the entities around
    // it.
    const TEmitenteDocumentoFiscal *emitente = ofp->Emitente();
    ASSERT_NE(emitente, nullptr);
    EXPECT_EQ(emitente->Id(), QStringLiteral("42"));
    EXPECT_EQ(emitente->RazaoSocial(), QStringLiteral("VIACAO TARSEL LTDA"));
    EXPECT_EQ(emitente->IdLocalidade(), QStringLiteral("3550308"));
    EXPECT_EQ(emitente->InscricaoEstadualSubstitutoTributario(), QStringLiteral("ISENTO"));
    EXPECT_EQ(emitente->Uf(), QStringLiteral("SP"));

    // The taxes the client computes from the same ticket agree with the server's.
    TIcms icms;
    // The client's rate table holds only RJ, the destination of this "Ida" trip.
    TAliquotaIcms rj;
    rj.SetEstado(QStringLiteral("RJ"));
    rj.SetAliquota(12);
    icms.Aliquotas()->Add(&rj);
    TPis pis;
    pis.SetAliquota(0.65);
    TCofins cofins;
    cofins.SetAliquota(3);
    TImpostoPassagem calculado;
    // SetOperacao takes a mutable pointer, but the list handed out a const one.
    calculado.SetOperacao(const_cast<TOperacaoPassagem *>(venda));
    // Here Calcular uses the sale's subtotal of 45.55 as its base. ICMS at 12% is 5.466, which
    // rounds to 5.47. PIS at 0.65% is 0.296075, which rounds to 0.30. COFINS at 3% is 1.3665,
    // which rounds to 1.37.
    calculado.Calcular(&icms, &pis, &cofins);
    EXPECT_EQ(calculado.ValorIcms(), imposto->ValorIcms());
    EXPECT_EQ(calculado.ValorPis(), imposto->ValorPis());
    EXPECT_EQ(calculado.ValorCofins(), imposto->ValorCofins());
}

TEST_F(PassagemJson, GridPathsReachComputedMembersWithoutLoading)
{
    using tarsel::entity::PathMode;
    using tarsel::entity::readPath;
    EntityGraph graph = reader().readObject<TOfp>(kOfp);
    const TPassagem *p = graph.rootAs<TOfp>()->Passagem();
    // Each path is walked member by member from the ticket. Several end in computed members:
    // NomeCompleto joins the city name and state with a hyphen, and DescricaoTipo gives the
    // display text of the enumeration.
    const std::pair<const char *, QVariant> cases[] = {
        {"Origem.Cidade.Nome", QStringLiteral("SAO PAULO")},
        {"Destino.Cidade.NomeCompleto", QStringLiteral("RIO DE JANEIRO-RJ")},
        {"OperacaoSelecionada.DescricaoTipo", QStringLiteral("VENDA")},
        {"OperacaoSelecionada.Unidade.Nome", QStringLiteral("CENTRO")},
        {"DescricaoTipo", QStringLiteral("IDOSO")},
        {"ExcessoBagCobrado", false},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(readPath(p, QString::fromLatin1(path), PathMode::Peek), expected) << path;
    // The amount comes back inside the QVariant as Money, hence value<Money>().
    EXPECT_EQ(readPath(p, u"ValorTotal", PathMode::Peek).value<Money>(), M("49.47"));
    // A grid column over the unloaded line shows nothing and asks the server nothing.
    EXPECT_EQ(readPath(p, u"Servico.Linha.Prefixo", PathMode::Peek).toString(), QString());
    EXPECT_TRUE(loader->calls.isEmpty());
}

TEST_F(PassagemJson, LineOfTheServiceArrivesAsAProxyAndLoadsOnce)
{
    EntityGraph graph = reader().readObject<TOfp>(kOfp);
    const TServico *servico = graph.rootAs<TOfp>()->Passagem()->Servico();
    ASSERT_NE(servico, nullptr);
    // Reading the service alone does not load its line.
    EXPECT_TRUE(loader->calls.isEmpty());
    // The first access to Linha resolves the proxy through the loader, which returns kLinha.
    const TLinha *linha = servico->Linha();
    ASSERT_NE(linha, nullptr);
    EXPECT_EQ(linha->Prefixo(), QStringLiteral("X"));
    EXPECT_EQ(linha->TipoServico(), TTipoServicoLinha::tslLeitoComAr);
    // A second access returns the same object. calls holds a single entry, so the line is loaded
    // once and then kept.
    EXPECT_EQ(servico->Linha(), linha);
    EXPECT_EQ(loader->calls, QStringList{QString::fromLatin1(kLinhaProxy)});
}

TEST_F(PassagemJson, WrittenBackWithoutComputedOrUnloadedMembersAndReadAgain)
{
    EntityGraph graph = reader().readObject<TOfp>(kOfp);
    const TPassagem *p = graph.rootAs<TOfp>()->Passagem();
    // Only the ticket is written, not the OFP root, so json holds the ticket's graph alone.
    const QByteArray json = EntityWriter::toJson(p);

    // Computed members never travel.
    for (const char *computado : {"ValorSubTotal", "ValorTotal", "Origem", "Destino", "OperacaoSelecionada",
                                  "ExcessoBagCobrado", "DescricaoSituacao", "DescricaoTipo"})
        EXPECT_FALSE(json.contains(QByteArray("\"") + computado + "\"")) << computado;
    // Associations the document delivered as proxies and nobody loaded are left alone,
    // never sent as null; an unloaded reference goes back as a reference.
    for (const char *naoCarregado : {"\"Linha\"", "\"Usuario\"", "\"LanctoFinanceiro\"", "\"Empresa\""})
        EXPECT_FALSE(json.contains(naoCarregado)) << naoCarregado;
    EXPECT_TRUE(json.contains("\"Empresa@xdata.ref\""));
    EXPECT_TRUE(json.contains("\"Empresa(AAAAAAAA-0000-4000-8000-000000000001)\""));
    // The integer above 2^53 is written with all its digits.
    EXPECT_TRUE(json.contains("9007199254740993"));
    // Enumerations are written by value name, the same form in which they were read.
    EXPECT_TRUE(json.contains("\"Tipo\":\"tpIdoso\""));
    EXPECT_TRUE(json.contains("\"Tipo\":\"topVenda\""));
    // Writing touched no proxy, so nothing was loaded.
    EXPECT_TRUE(loader->calls.isEmpty());

    // Reading the writer's own output passes conferePassagem again, including the shared payment
    // kind and the back pointers to the ticket.
    EntityGraph again = reader().readObject<TPassagem>(json);
    conferePassagem(again.rootAs<TPassagem>());
}

TEST_F(PassagemJson, BaseOfPisAndCofinsNeverTravels)
{
    TPis pis;
    pis.SetAliquota(0.65);
    pis.SetBaseCalculo(M("45.55"));
    // The writer puts out the PIS rate but neither BaseCalculo nor the Valor derived from it.
    const QByteArray json = EntityWriter::toJson(&pis);
    EXPECT_FALSE(json.contains("BaseCalculo"));
    EXPECT_FALSE(json.contains("\"Valor\""));
    EXPECT_TRUE(json.contains("\"Aliquota\":0.65"));

    // On reading, these members are ignored too: BaseCalculo 99.5 and Valor 1234 both leave an
    // empty Money.
    EntityGraph graph = reader().readObject<TCofins>(R"J({"Id": "E1E2E3E4-0000-4000-8000-000000000009",
        "Aliquota": 3, "BaseCalculo": 99.5, "Valor": 1234})J");
    const TCofins *cofins = graph.rootAs<TCofins>();
    ASSERT_NE(cofins, nullptr);
    EXPECT_EQ(cofins->Aliquota(), 3);
    EXPECT_EQ(cofins->BaseCalculo(), Money());
    EXPECT_EQ(cofins->Valor(), Money());
}

TEST_F(PassagemJson, IcmsWithItsRatesAndParametersWithTheirLists)
{
    // Each rate's "Icms" member holds the parent's Id as a string, not a "$ref".
    EntityGraph icmsGraph = reader().readObject<TIcms>(R"J({"$id": 1, "Id": "E1E2E3E4-0000-4000-8000-000000000010",
        "Estado": "SP", "Aliquotas": [
          {"$id": 2, "Icms": "E1E2E3E4-0000-4000-8000-000000000010", "Estado": "RJ", "Aliquota": 12},
          {"$id": 3, "Icms": "E1E2E3E4-0000-4000-8000-000000000010", "Estado": "SP", "Aliquota": 18}]})J");
    const TIcms *icms = icmsGraph.rootAs<TIcms>();
    ASSERT_NE(icms, nullptr);
    ASSERT_EQ(icms->Aliquotas()->Count(), 2);
    // The rate's Icms value equals the parent's Id.
    EXPECT_EQ(icms->Aliquotas()->Items(0)->Icms(), icms->Id());
    // This gives 18, from the only SP rate in the table. RJ's 12 comes first but does not match
    // SP.
    EXPECT_EQ(icms->ObterAliquota(QStringLiteral("SP")), 18);

    // Unidade arrives as a key only. Parametro arrives whole, with its list of allowed values and
    // an empty list of defaults.
    EntityGraph graph = reader().readObject<TParametroUnidade>(R"J({"$id": 1,
        "Id": "90000000-0000-4000-8000-000000000001",
        "Unidade@xdata.ref": "UnidadeEmpresa(A0000000-0000-4000-8000-000000000012)",
        "Parametro": {"$id": 2, "Id": "90000000-0000-4000-8000-000000000002", "Numero": 7,
           "Codigo": "TIPOBILHETEPASSAGEM", "Titulo": "Tipo de bilhete", "Descricao": "",
           "TipoValor": "tvpAlfaNumerico", "FormatoValor": "fvpOpcaoPredefinida", "Aplicacao": "apUnidade",
           "ValoresPermitidos": [{"$id": 3, "Id": "90000000-0000-4000-8000-000000000003", "Valor": "BLOCO"},
                                 {"$id": 4, "Id": "90000000-0000-4000-8000-000000000004", "Valor": "BPE"}],
           "ValorPadrao": "BPE", "ValoresPadrao": []},
        "Valor": "BLOCO", "Valores": []})J");
    const TParametroUnidade *valor = graph.rootAs<TParametroUnidade>();
    ASSERT_NE(valor, nullptr);
    EXPECT_EQ(valor->Valor(), QStringLiteral("BLOCO"));
    const TParametro *parametro = valor->Parametro();
    ASSERT_NE(parametro, nullptr);
    EXPECT_EQ(parametro->Codigo(), QString::fromLatin1(CodigoParametro::TipoBilhetePassagem));
    EXPECT_EQ(parametro->FormatoValor(), TFormatoValorParametro::fvpOpcaoPredefinida);
    EXPECT_EQ(parametro->Aplicacao(), TAplicacaoParametro::apUnidade);
    ASSERT_EQ(parametro->ValoresPermitidos()->Count(), 2);
    EXPECT_EQ(parametro->ValoresPermitidos()->Items(1)->Valor(), QStringLiteral("BPE"));
    // "ValoresPadrao": [] reads as an existing but empty list.
    EXPECT_TRUE(parametro->ValoresPadrao()->IsEmpty());
}

TEST_F(PassagemJson, RecordsAndWhatTheyLeaveOut)
{
    // The key is a plain record: every member travels.
    TChaveAutorizacao chave(TOperacaoAutorizacao::oaDescVenda, QString());
    // The writer adds a "$id" even to this record, so it is removed before the comparison.
    QJsonObject chaveJson = QJsonDocument::fromJson(EntityWriter::toJson(&chave)).object();
    chaveJson.remove(QStringLiteral("$id"));
    // Codigo is written as "" although it is empty, because every member of this record travels.
    EXPECT_EQ(chaveJson, QJsonDocument::fromJson(R"J({"Operacao": "oaDescVenda", "Codigo": ""})J").object());

    // The issuer is written only with the members that were set, and no "$id" appears.
    TEmitenteDocumentoFiscal emitente;
    emitente.SetRazaoSocial(QStringLiteral("VIACAO TARSEL LTDA"));
    emitente.SetUf(QStringLiteral("SP"));
    // QJsonObject equality ignores member order, so only names and values are compared.
    EXPECT_EQ(QJsonDocument::fromJson(EntityWriter::toJson(&emitente)).object(),
              QJsonDocument::fromJson(R"J({"razaoSocial": "VIACAO TARSEL LTDA", "uf": "SP"})J").object());

    TVinculoLinhaBlocoDto vinculo;
    vinculo.SetPrefixoLinha(QStringLiteral("X"));
    EXPECT_EQ(QJsonDocument::fromJson(EntityWriter::toJson(&vinculo)).object(),
              QJsonDocument::fromJson(R"J({"PrefixoLinha": "X"})J").object());

    // A DTO read from a document that lacks some members. CodigoUnidade is absent from the input
    // and reads as an empty string.
    EntityGraph graph = reader().readObject<TBloqueioGerencialLinhaDto>(
        R"J({"IdUnidade": "A0000000-0000-4000-8000-000000000012", "NomeUnidade": "CENTRO"})J");
    const auto *bloqueio = graph.rootAs<TBloqueioGerencialLinhaDto>();
    ASSERT_NE(bloqueio, nullptr);
    EXPECT_EQ(bloqueio->IdUnidade(), QUuid("a0000000-0000-4000-8000-000000000012"));
    EXPECT_EQ(bloqueio->CodigoUnidade(), QString());
    EXPECT_EQ(bloqueio->NomeUnidade(), QStringLiteral("CENTRO"));
}

TEST_F(PassagemJson, BlockWithTicketsAndAVoidedTicket)
{
    // Ticket 2 appears in its block's list as {"$ref": 2}, a reference back to the object still
    // being read. Ticket 5 points back at its block with {"$ref": 4}.
    EntityGraph graph = reader().readObject<TBilheteInutilizado>(R"J({"$id": 1,
        "Id": "80000000-0000-4000-8000-000000000001", "Motivo": "RASURADO", "Data": "2025-01-02T10:00:00",
        "TipoInutilizacao": "tibRemarcacao",
        "Usuario@xdata.ref": "Usuario(80000000-0000-4000-8000-000000000009)",
        "Bilhete": {"$id": 2, "Id": "80000000-0000-4000-8000-000000000002", "Numero": 101, "Situacao": "sbInutilizado",
          "Unidade": {"$id": 3, "Id": "80000000-0000-4000-8000-000000000003", "Codigo": "002", "Nome": "RODOVIARIA"},
          "Bloco": {"$id": 4, "Id": "80000000-0000-4000-8000-000000000004", "Numero": 5, "Situacao": "sblUtilizado",
            "Tipo": "tblNormal", "NumInicial": 100, "NumFinal": 149, "DtCadastro": "2024-12-01T08:00:00",
            "Empresa@xdata.proxy": "BlocoPassagem(80000000-0000-4000-8000-000000000004)/Empresa",
            "Bilhetes": [{"$id": 5, "Id": "80000000-0000-4000-8000-000000000005", "Numero": 100,
                          "Situacao": "sbUtilizado", "Bloco": {"$ref": 4},
                          "Unidade": {"$id": 6, "Id": "80000000-0000-4000-8000-000000000006", "Codigo": "001",
                                      "Nome": "CENTRO"}},
                         {"$ref": 2}]}}})J");
    const TBilheteInutilizado *inutilizado = graph.rootAs<TBilheteInutilizado>();
    ASSERT_NE(inutilizado, nullptr);
    EXPECT_EQ(inutilizado->TipoInutilizacao(), TTipoInutilizacaoBilhete::tibRemarcacao);
    const TBilheteBloco *bilhete = inutilizado->Bilhete();
    ASSERT_NE(bilhete, nullptr);
    EXPECT_EQ(bilhete->Situacao(), TSituacaoBilhete::sbInutilizado);
    const TBlocoPassagem *bloco = bilhete->Bloco();
    ASSERT_NE(bloco, nullptr);
    ASSERT_EQ(bloco->Bilhetes()->Count(), 2);
    // The "$ref" in the list yields the very instance that was voided.
    EXPECT_EQ(bloco->Bilhetes()->Items(1), bilhete);
    EXPECT_EQ(bloco->Bilhetes()->Items(0)->Bloco(), bloco);
    // UnidadeStr takes the unit of the last ticket in the list, which is ticket 2 at RODOVIARIA,
    // not ticket 5 at CENTRO.
    EXPECT_EQ(bloco->UnidadeStr(), QStringLiteral("002 - RODOVIARIA"));
    EXPECT_EQ(bloco->SituacaoStr(), QStringLiteral("UTILIZADO"));
    // Empresa stayed a proxy, and reading the block loaded nothing.
    EXPECT_TRUE(loader->calls.isEmpty());

    // Writing the block leaves out the unloaded Empresa proxy and both computed display texts.
    const QByteArray json = EntityWriter::toJson(bloco);
    EXPECT_FALSE(json.contains("\"Empresa\""));
    EXPECT_FALSE(json.contains("UnidadeStr"));
    EXPECT_FALSE(json.contains("SituacaoStr"));
}

TEST_F(PassagemJson, BoardingPassSharesThePaperTicketWithItsTicket)
{
    // The root has no "$id". Passagem's Bilhete refers to object 1, the sibling read just before
    // it.
    EntityGraph graph = reader().readObject<TBilheteEmbarque>(R"J({
        "Bilhete": {"$id": 1, "Id": "80000000-0000-4000-8000-000000000002", "Numero": 101, "Situacao": "sbUtilizado"},
        "Passagem": {"$id": 2, "Id": "6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B", "Numero": 77, "Bilhete": {"$ref": 1},
                     "Situacao": "spVendida", "Tipo": "tpNormal", "Valor": 12.5},
        "Telefone": "(11) 3333-4444", "ViagemExtra": false, "Saida": "2025-03-05T07:45:00"})J");
    const TBilheteEmbarque *cartao = graph.rootAs<TBilheteEmbarque>();
    ASSERT_NE(cartao, nullptr);
    ASSERT_NE(cartao->Bilhete(), nullptr);
    ASSERT_NE(cartao->Passagem(), nullptr);
    // The ticket and the boarding pass hold one shared paper-ticket object.
    EXPECT_EQ(cartao->Passagem()->Bilhete(), cartao->Bilhete());
    EXPECT_EQ(cartao->Bilhete()->Numero(), 101);
    EXPECT_EQ(cartao->Saida(), QDateTime(QDate(2025, 3, 5), QTime(7, 45)));
    // Associations the server did not send read as nothing.
    EXPECT_EQ(cartao->Imposto(), nullptr);
    // Linha also reads as null, since the document carries no such member.
    EXPECT_EQ(cartao->Linha(), nullptr);

    // Imposto was never set, so it is not written. ViagemExtra is false, its default, so it is
    // left out too.
    const QByteArray json = EntityWriter::toJson(cartao);
    EXPECT_FALSE(json.contains("\"Imposto\""));
    EXPECT_FALSE(json.contains("\"ViagemExtra\""));  // a default, left out
    EXPECT_TRUE(json.contains("\"Telefone\""));
}

// One bad input. trecho is text expected in the error message, such as the unknown name.
struct BadCase {
    const char *nome;
    QByteArray json;
    const char *trecho;  // part of the message, or nullptr
};

TEST_F(PassagemJson, BadDocumentsGiveAClearError)
{
    // Each case breaks a different rule: unknown enumeration names, an enumeration or amount of
    // the wrong JSON type, a seat number the reader rejects, a "$ref" to an id never defined,
    // broken JSON syntax, and an object where a list is expected.
    const BadCase cases[] = {
        {"unknown ticket state", R"J({"Id": "6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B", "Situacao": "spPerdida"})J",
         "spPerdida"},
        {"unknown operation kind", R"J({"Operacoes": [{"Tipo": "Venda"}]})J", "Venda"},
        {"unknown fare type", R"J({"Tipo": "tpEstudante"})J", "tpEstudante"},
        {"enumeration as a number", R"J({"Situacao": 1})J", nullptr},
        {"money as text", R"J({"Valor": "dez"})J", nullptr},
        {"seat out of range", R"J({"NumAssento": 300})J", nullptr},
        {"reference to nothing", R"J({"$id": 1, "Operacoes": [{"$id": 2, "Passagem": {"$ref": 7}}]})J", nullptr},
        {"truncated", R"J({"Id": "6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B", "Operacoes": [{"Tipo": "topVenda")J",
         nullptr},
        {"list as an object", R"J({"Operacoes": {"Tipo": "topVenda"}})J", nullptr},
    };
    for (const BadCase &c : cases) {
        try {
            // The read must throw. Reaching the next line counts as a failure.
            EntityGraph graph = reader().readObject<TPassagem>(c.json);
            ADD_FAILURE() << "no error for " << c.nome;
        } catch (const EEntityJsonError &e) {
            // Every error carries a non-empty message, even in the cases whose text is not
            // checked.
            EXPECT_FALSE(e.message().isEmpty()) << c.nome;
            if (c.trecho) {
                // For name errors, the message must contain the offending name.
                EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.trecho)))
                    << c.nome << ": " << e.message().toStdString();
            }
        }
    }
}

TEST_F(PassagemJson, DeeplyNestedDocumentIsRefused)
{
    // Operations that point at tickets that hold operations, far deeper than any answer.
    QByteArray json;
    // 3000 levels of ticket, list and operation are opened and then closed in reverse. The JSON is
    // well formed, and only its depth is wrong.
    const int niveis = 3000;
    for (int i = 0; i < niveis; ++i)
        json += R"J({"Operacoes": [{"Passagem": )J";
    // An empty ticket ends the chain.
    json += "{}";
    for (int i = 0; i < niveis; ++i)
        json += "}]}";
    // The reader must refuse the document with EEntityJsonError.
    EXPECT_THROW(reader().readObject<TPassagem>(json), EEntityJsonError);
}

} // namespace
