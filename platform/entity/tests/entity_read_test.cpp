// Reading entity JSON written by hand in the forms the main server sends.

#include "CountingLoader.h"
#include "EntityReader.h"
#include "EntityReflection.h"
#include "EntityWriter.h"
#include "SampleEntities.h"

#include <gtest/gtest.h>

#include <memory>

using namespace sample;
using tarsel::Money;
using tarsel::entity::EEntityJsonError;
using tarsel::entity::EEntityLoadError;
using tarsel::entity::EntityGraph;
using tarsel::entity::EntityReader;
using tarsel::entity::ReadOptions;

namespace {

// Same value as the "Id" member of kTicketJson, so a match shows the braceless mixed-case text was
// read into the root.
const QUuid kTicket("6f2a9c1e-3b4d-4e5f-8a9b-0c1d2e3f4a5b");
// Same key as the "Estado(...)" reference URLs below; the stub must carry it before any load.
const QUuid kEstado("11111111-2222-4333-8444-555555555555");

// Each test gets a new fixture object, so it starts with its own CountingLoader and no recorded
// calls. SetUp registers the sample entity classes first, so names such as
// "XData.Default.Passagem" can be resolved during a read.
class EntityRead : public ::testing::Test {
protected:
    void SetUp() override { registerSamples(); }

    // Builds a reader that shares the fixture's loader. Any proxy or reference stub created while
    // reading then loads through the same object whose answers the test fills in and whose calls
    // it counts.
    EntityReader reader() const
    {
        ReadOptions options;
        options.loader = loader;
        return EntityReader(options);
    }

    // The tests put an answer for a URL into loader->answers before the association is first
    // touched. Afterwards they check loader->count(url) or loader->calls to see how many fetches
    // happened.
    std::shared_ptr<CountingLoader> loader = std::make_shared<CountingLoader>();
};

// A ticket with its service, operations and payments: a back-reference to the ticket,
// a payment kind shared by "$ref", amounts, a 64-bit number, a lazy line and a lazy entry.
const QByteArray kTicketJson = R"({
 "$id": 1, "@xdata.type": "XData.Default.Passagem", "Id": "6f2a9c1e-3b4d-4e5f-8a9b-0c1d2e3f4a5b",
 "Servico": {"$id": 2, "@xdata.type": "XData.Default.Servico", "Id": "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9",
             "Codigo": 1234, "Linha@xdata.proxy": "Servico(0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9)/Linha",
             "Data": "2025-03-05", "Hora": "07:45:00"},
 "Numero": 9007199254740993, "Valor": 10.125, "ValorDesconto": 0, "NumAssento": 12,
 "Situacao": "spVendida", "TaxaEmb": 1.125,
 "Operacoes": [
   {"$id": 3, "Id": "B1B2C3D4-0000-4000-8000-000000000001", "Passagem": {"$ref": 1}, "Tipo": "topVenda",
    "Data": "2024-03-15T14:05:07.250", "Obs": "", "ValorTaxa": 0,
    "Pagamentos": [
      {"$id": 4, "Id": "C1C2C3C4-0000-4000-8000-000000000001",
       "FormaPagto": {"$id": 5, "Id": "D1D2D3D4-0000-4000-8000-000000000001", "Nome": "DINHEIRO"},
       "Valor": 10.12, "Operacao": {"$ref": 3},
       "LanctoFinanceiro@xdata.proxy": "PagtoPassagem(C1C2C3C4-0000-4000-8000-000000000001)/LanctoFinanceiro"},
      {"$id": 6, "Id": "C1C2C3C4-0000-4000-8000-000000000002", "FormaPagto": {"$ref": 5},
       "Valor": 1.12, "Operacao": {"$ref": 3}}]},
   {"$id": 7, "Id": "B1B2C3D4-0000-4000-8000-000000000002", "Passagem": {"$ref": 1}, "Tipo": "topReserva",
    "Data": "2024-03-14T09:00", "Pagamentos": []}],
 "Emitida": false, "DtEmbarque": "2024-03-15T14:05", "Localizador": "ABCD1234", "Passageiro": null,
 "DataValidade": "2025-03-15", "Desconhecido": {"ignorado": true}
})";

TEST_F(EntityRead, TicketWithNestedAssociationsListsAndMoney)
{
    // The ticket's "Servico" and its operations are inline objects, so this read builds them all
    // at once. The "@xdata.proxy" members for Linha and LanctoFinanceiro are only recorded.
    EntityGraph graph = reader().readObject<TPassagem>(kTicketJson);
    auto *t = graph.rootAs<TPassagem>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->FId, kTicket);
    // 9007199254740993 is 2^53 + 1. Parsed through a double it would round to 2^53, so equality
    // shows the integer path.
    EXPECT_EQ(t->FNumero, Q_INT64_C(9007199254740993));  // beyond 2^53: never through double
    // Money keeps four decimals as a raw integer: 10.125 becomes 101250 and 1.125 becomes 11250,
    // with nothing lost on read.
    EXPECT_EQ(t->FValor, Money::fromRaw(101250));
    EXPECT_EQ(t->FTaxaEmb, Money::fromRaw(11250));
    EXPECT_EQ(t->FNumAssento, 12);
    EXPECT_EQ(t->FSituacao, TSituacaoPassagem::spVendida);
    EXPECT_EQ(t->FDtEmbarque, QDateTime(QDate(2024, 3, 15), QTime(14, 5)));
    EXPECT_EQ(t->FDataValidade, QDate(2025, 3, 15));
    EXPECT_EQ(t->Passageiro(), nullptr);
    // Half to even on each part: 10.125 -> 10.12, 1.125 -> 1.12.
    EXPECT_EQ(t->ValorSubTotal(), Money::fromCents(1012));
    // The total is the two rounded parts added: 1012 + 112 = 1124 cents.
    EXPECT_EQ(t->ValorTotal(), Money::fromCents(1124));

    // Servico came inline rather than by proxy, so this access needs no load.
    TServico *s = t->Servico();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->FCodigo, 1234);
    EXPECT_EQ(s->FHora, QTime(7, 45));

    ASSERT_EQ(t->Operacoes()->Count(), 2);
    TOperacaoPassagem *venda = t->Operacoes()->Items(0);
    // "Passagem": {"$ref": 1} points at the root, which is still being read when the reference is
    // met. The back-pointer must still equal the finished root.
    EXPECT_EQ(venda->Passagem(), t);
    EXPECT_EQ(venda->FData, QDateTime(QDate(2024, 3, 15), QTime(14, 5, 7, 250)));
    ASSERT_EQ(venda->Pagamentos()->Count(), 2);
    TPagtoPassagem *p1 = venda->Pagamentos()->Items(0);
    TPagtoPassagem *p2 = venda->Pagamentos()->Items(1);
    EXPECT_EQ(p1->FormaPagto(), p2->FormaPagto());  // one shared instance
    EXPECT_EQ(p1->FormaPagto()->FNome, QStringLiteral("DINHEIRO"));
    EXPECT_EQ(p1->Operacao(), venda);
    EXPECT_EQ(p2->FValor, Money::fromCents(112));
    EXPECT_EQ(t->Operacoes()->Items(1)->FTipo, TTipoOperacaoPassagem::topReserva);
    // "Pagamentos": [] gives an empty list that is loaded, as opposed to one never mentioned.
    EXPECT_TRUE(t->Operacoes()->Items(1)->Pagamentos()->IsEmpty());

    // Ticket, service, two operations, two payments, one payment kind.
    EXPECT_EQ(graph.size(), 7);
    // Reading alone never follows a proxy: the two proxies in the document are left untouched.
    EXPECT_TRUE(loader->calls.isEmpty());
}

// A company whose units refer back to it, with contacts of a subclass picked by
// "@xdata.type" and nullable texts that keep null apart from "".
const QByteArray kCompanyJson = R"({
 "$id": 1, "Id": "A0000000-0000-4000-8000-000000000001", "Codigo": 7, "NomeFantasia": "VIAÇÃO TESTE",
 "Cnpj": "12345678000199", "InscEstadual": null,
 "Endereco@xdata.proxy": "Empresa(A0000000-0000-4000-8000-000000000001)/Endereco",
 "Unidades": [
   {"$id": 2, "Id": "A0000000-0000-4000-8000-000000000002", "Empresa": {"$ref": 1}, "Codigo": "001", "Nome": "RODOVIÁRIA"},
   {"$id": 3, "Id": "A0000000-0000-4000-8000-000000000003", "Empresa": {"$ref": 1}, "Codigo": "002", "Nome": "CENTRO"}],
 "Contatos": [
   {"$id": 4, "@xdata.type": "XData.Default.ContatoEmpresa", "Nome": "ANA", "FonePref": "", "Email": null,
    "Departamento": "VENDAS"},
   {"$id": 5, "@xdata.type": "Tarsel.Contato", "Nome": "BIA", "FonePref": "19 3333-0000"},
   {"$id": 6, "@xdata.type": "XData.Default.ContatoEmpresa", "Nome": "CAIO", "Departamento": "FROTA"}],
 "Situacao": "Ativo", "DtCadastro": "2020-01-31"
})";

TEST_F(EntityRead, CycleOfCompanyAndUnitsAndSubclassByType)
{
    EntityGraph graph = reader().readObject<TEmpresa>(kCompanyJson);
    auto *e = graph.rootAs<TEmpresa>();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->Unidades()->Count(), 2);
    // Each unit's "Empresa": {"$ref": 1} closes a cycle back to the root.
    for (TUnidadeEmpresa *u : *e->Unidades())
        EXPECT_EQ(u->Empresa(), e);
    EXPECT_EQ(e->Unidades()->Items(0)->FNome, QStringLiteral("RODOVIÁRIA"));
    EXPECT_EQ(e->FNomeFantasia, QStringLiteral("VIAÇÃO TESTE"));
    EXPECT_EQ(e->FCnpj, QStringLiteral("12345678000199"));
    // FCnpj keeps the 14 digits as sent, while Cnpj() returns them formatted as
    // 12.345.678/0001-99.
    EXPECT_EQ(e->Cnpj(), QStringLiteral("12.345.678/0001-99"));
    // JSON null for a nullable text gives a null value, not an empty string.
    EXPECT_TRUE(e->FInscEstadual.isNull());
    EXPECT_EQ(e->FDtCadastro, QDate(2020, 1, 31));

    ASSERT_EQ(e->Contatos()->Count(), 3);
    // The "@xdata.type" member picks the subclass to create, so the cast to TContatoEmpresa
    // succeeds for ANA.
    auto *ana = qobject_cast<TContatoEmpresa *>(e->Contatos()->Items(0));
    ASSERT_NE(ana, nullptr);
    EXPECT_EQ(ana->FDepartamento.valueOr(), QStringLiteral("VENDAS"));
    // "FonePref": "" has a value that is an empty string, while "Email": null has no value; the
    // two stay apart.
    EXPECT_TRUE(ana->FFonePref.hasValue());
    EXPECT_EQ(ana->FFonePref.value(), QString());
    EXPECT_TRUE(ana->FEmail.isNull());
    // BIA's type string does not pick TContatoEmpresa, so the cast fails. Her members from the
    // base class are still read.
    EXPECT_EQ(qobject_cast<TContatoEmpresa *>(e->Contatos()->Items(1)), nullptr);
    EXPECT_EQ(e->Contatos()->Items(1)->FFonePref.valueOr(), QStringLiteral("19 3333-0000"));
    // CAIO gives no FonePref, yet the subclass is still chosen from his type member.
    auto *caio = qobject_cast<TContatoEmpresa *>(e->Contatos()->Items(2));
    ASSERT_NE(caio, nullptr);
    EXPECT_EQ(caio->FDepartamento.valueOr(), QStringLiteral("FROTA"));
}

TEST_F(EntityRead, ReferenceToAnObjectDefinedLaterInTheDocument)
{
    // A writer with sorted member names can put a "$ref" before the "$id" it names.
    const QByteArray json = R"({"value": [
        {"$id": 1, "Estado": {"$ref": 3}, "Nome": "CAMPINAS"},
        {"$id": 2, "Estado": {"$id": 3, "Id": "11111111-2222-4333-8444-555555555555", "Uf": "SP"}, "Nome": "SANTOS"},
        {"$ref": 1}]})";
    // readList unwraps the top-level {"value": [...]} object and returns its elements as roots.
    EntityGraph graph = reader().readList<TCidade>(json);
    const QList<TCidade *> cities = graph.rootsAs<TCidade>();
    ASSERT_EQ(cities.size(), 3);
    // The first city's "$ref": 3 is met before "$id": 3 is defined. It is resolved once the second
    // city defines the state.
    ASSERT_NE(cities[0]->Estado(), nullptr);
    EXPECT_EQ(cities[0]->Estado(), cities[1]->Estado());
    EXPECT_EQ(cities[0]->Estado()->FUf, QStringLiteral("SP"));
    // A root that is only {"$ref": 1} yields the same pointer as the first root, so roots may
    // repeat.
    EXPECT_EQ(cities[2], cities[0]);
    // Two cities and one state: the repeated root and the shared state add no objects.
    EXPECT_EQ(graph.size(), 3);
}

TEST_F(EntityRead, LazyAssociationLoadsOnceOnFirstRead)
{
    const QString url = QStringLiteral("Empresa(A0000000-0000-4000-8000-000000000001)/Endereco");
    // The answer holds the address with its city and state inline, so one fetch is enough for
    // EnderecoCompleto below.
    loader->answers.insert(url, R"({"$id": 1, "Logradouro": "RUA A", "Numero": 10, "Cep": "13010000",
        "Cidade": {"$id": 2, "Nome": "CAMPINAS", "Estado": {"$id": 3, "Uf": "SP"}}})");
    EntityGraph graph = reader().readObject<TEmpresa>(kCompanyJson);
    auto *e = graph.rootAs<TEmpresa>();

    // Reading the company only recorded its Endereco proxy URL.
    EXPECT_TRUE(loader->calls.isEmpty());
    // The first access fetches the URL through the loader and reads the answer into an address.
    TEndereco *a = e->Endereco();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(loader->count(url), 1);
    // Later accesses return the cached object without calling the loader again.
    EXPECT_EQ(e->Endereco(), a);
    EXPECT_EQ(a->EnderecoCompleto(), QStringLiteral("RUA A, 10, CAMPINAS-SP"));
    // Cep() formats the stored digits 13010000 as 13010-000.
    EXPECT_EQ(a->Cep(), QStringLiteral("13010-000"));
    EXPECT_EQ(loader->calls.size(), 1);
}

TEST_F(EntityRead, LazyListAndEmptyAnswers)
{
    const QByteArray json = R"({"$id": 1, "Id": "A0000000-0000-4000-8000-000000000001",
        "Unidades@xdata.proxy": "Empresa(1)/Unidades", "Endereco@xdata.proxy": "Empresa(1)/Endereco"})";
    loader->answers.insert(QStringLiteral("Empresa(1)/Unidades"),
                           R"({"value": [{"$id": 1, "Codigo": "001", "Empresa@xdata.proxy": "Unidade(1)/Empresa"}]})");
    // An empty body is taken as "no object", so the association reads as null.
    loader->answers.insert(QStringLiteral("Empresa(1)/Endereco"), QByteArray());  // 204
    EntityGraph graph = reader().readObject<TEmpresa>(json);
    auto *e = graph.rootAs<TEmpresa>();
    ASSERT_EQ(e->Unidades()->Count(), 1);
    EXPECT_EQ(e->Unidades()->Items(0)->FCodigo, QStringLiteral("001"));
    // Counting again does not reload the list.
    EXPECT_EQ(e->Unidades()->Count(), 1);
    EXPECT_EQ(loader->count(QStringLiteral("Empresa(1)/Unidades")), 1);
    EXPECT_EQ(e->Endereco(), nullptr);
    // The null result is cached like any other, so the second access makes no second fetch.
    EXPECT_EQ(e->Endereco(), nullptr);
    EXPECT_EQ(loader->count(QStringLiteral("Empresa(1)/Endereco")), 1);
}

TEST_F(EntityRead, ProxyOfTheServiceLineInsideTheTicket)
{
    const QString url = QStringLiteral("Servico(0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9)/Linha");
    // The TipoServico text "Leito c/ ar" is what the reader must map to tslLeitoComAr.
    loader->answers.insert(url, R"({"$id": 1, "Prefixo": "X", "TipoServico": "Leito c/ ar", "ValorKm": 0.123456})");
    EntityGraph graph = reader().readObject<TPassagem>(kTicketJson);
    auto *t = graph.rootAs<TPassagem>();
    // DescricaoServico reaches Linha through the service's proxy, so this call triggers the load.
    EXPECT_EQ(t->DescricaoServico(), QStringLiteral("Serviço: 1234 | Linha: X"));
    EXPECT_EQ(t->Servico()->Linha()->FTipoServico, TTipoServicoLinha::tslLeitoComAr);
    EXPECT_DOUBLE_EQ(t->Servico()->Linha()->FValorKm, 0.123456);
    // A second description call reuses the loaded line; the count stays at one.
    t->DescricaoServico();
    EXPECT_EQ(loader->count(url), 1);
}

TEST_F(EntityRead, ReferenceStubCarriesItsKeyAndLoadsOnceForAllWhoShareIt)
{
    const QString url = QStringLiteral("Estado(11111111-2222-4333-8444-555555555555)");
    loader->answers.insert(url, R"({"$id": 1, "Id": "11111111-2222-4333-8444-555555555555", "Nome": "SÃO PAULO", "Uf": "SP"})");
    // The custom delimiter j is needed because the text contains `)"` right after each
    // "Estado(...)" URL, which would end a plain R"(...)" string. The top level is a bare array
    // rather than a "value" wrapper.
    const QByteArray json = R"j([
        {"$id": 1, "Nome": "CAMPINAS", "Estado@xdata.ref": "Estado(11111111-2222-4333-8444-555555555555)"},
        {"$id": 2, "Nome": "SANTOS", "Estado@xdata.ref": "Estado(11111111-2222-4333-8444-555555555555)"}])j";
    EntityGraph graph = reader().readList<TCidade>(json);
    const QList<TCidade *> cities = graph.rootsAs<TCidade>();
    ASSERT_EQ(cities.size(), 2);

    {
        // Inside a NoLoadScope, touching Estado() returns the stub without fetching. The stub has
        // only the key taken from the "@xdata.ref" URL, and its other fields stay empty.
        tarsel::NoLoadScope noLoads;
        TEstado *stub = cities[0]->Estado();
        ASSERT_NE(stub, nullptr);
        EXPECT_EQ(stub->FId, kEstado);
        EXPECT_TRUE(stub->FUf.isEmpty());
    }
    EXPECT_TRUE(loader->calls.isEmpty());

    // NomeCompleto needs the state's Uf, so outside the scope the stub loads. Both cities share
    // the one stub, so SANTOS causes no second fetch.
    EXPECT_EQ(cities[0]->NomeCompleto(), QStringLiteral("CAMPINAS-SP"));
    EXPECT_EQ(cities[1]->NomeCompleto(), QStringLiteral("SANTOS-SP"));
    EXPECT_EQ(cities[0]->Estado(), cities[1]->Estado());
    EXPECT_EQ(cities[0]->Estado()->FNome, QStringLiteral("SÃO PAULO"));
    EXPECT_EQ(loader->count(url), 1);
}

TEST_F(EntityRead, LoaderGoneOrMissingGivesAClearError)
{
    const QByteArray json = R"({"$id": 1, "Endereco@xdata.proxy": "Empresa(1)/Endereco"})";
    {
        // A default-constructed reader has no loader, so touching the proxy raises
        // EEntityLoadError rather than fetching.
        EntityGraph graph = EntityReader().readObject<TEmpresa>(json);
        EXPECT_THROW(graph.rootAs<TEmpresa>()->Endereco(), EEntityLoadError);
    }
    EntityGraph graph = reader().readObject<TEmpresa>(json);
    // The fixture drops its pointer to the loader, and the test expects each later load attempt to
    // raise EEntityLoadError.
    loader.reset();  // the connection that delivered the graph is gone
    auto *e = graph.rootAs<TEmpresa>();
    EXPECT_THROW(e->Endereco(), EEntityLoadError);
    // A failed load leaves the association unloaded, not broken.
    EXPECT_THROW(e->Endereco(), EEntityLoadError);
}

TEST_F(EntityRead, ServerErrorDuringLoadLeavesTheAssociationUnloaded)
{
    const QByteArray json = R"({"$id": 1, "Endereco@xdata.proxy": "Empresa(1)/Endereco"})";
    EntityGraph graph = reader().readObject<TEmpresa>(json);
    auto *e = graph.rootAs<TEmpresa>();
    // No answer is in the table for this URL, so the load throws.
    EXPECT_THROW(e->Endereco(), tarsel::Exception);  // the table has no answer: "404"
    // The answer is supplied after the failure; the next access tries again because the failed one
    // left the proxy unloaded.
    loader->answers.insert(QStringLiteral("Empresa(1)/Endereco"), R"({"Logradouro": "RUA B"})");
    ASSERT_NE(e->Endereco(), nullptr);
    EXPECT_EQ(e->Endereco()->FLogradouro, QStringLiteral("RUA B"));
    // One failed call plus one successful one. The access at the EXPECT above used the cached
    // address.
    EXPECT_EQ(loader->calls.size(), 2);
}

TEST_F(EntityRead, NoObjectForms)
{
    // Empty body, whitespace only, JSON null and a "value" of null all mean no object: no root and
    // an empty graph.
    for (const QByteArray &body : {QByteArray(), QByteArray("  "), QByteArray("null"), QByteArray(R"({"value": null})")}) {
        EntityGraph graph = reader().readObject<TEmpresa>(body);
        EXPECT_EQ(graph.root(), nullptr) << body.constData();
        EXPECT_EQ(graph.size(), 0);
    }
    // A single object may also come wrapped in {"value": ...}.
    EntityGraph wrapped = reader().readObject<TEstado>(R"({"value": {"Uf": "MG"}})");
    ASSERT_NE(wrapped.rootAs<TEstado>(), nullptr);
    EXPECT_EQ(wrapped.rootAs<TEstado>()->FUf, QStringLiteral("MG"));
    // An empty "value" list yields no roots and no error.
    EXPECT_TRUE(reader().readList<TEstado>(R"({"value": []})").roots().isEmpty());
}

struct DateCase {
    const char *text;
    QDateTime expected;
};

TEST_F(EntityRead, DateTimeForms)
{
    // Rules covered by these cases: a date alone means midnight, and fractions are cut to
    // milliseconds, so ".0501234" gives 50 ms and ".05" also gives 50. Offsets move to UTC and
    // then to local time, for example "12:12:20+02:00" is 10:12:20 UTC and "12:12-0300" is 15:12
    // UTC. The date 1899-12-30, with or without a time, reads as an invalid QDateTime.
    const DateCase cases[] = {
        {"2013-12-25", QDateTime(QDate(2013, 12, 25), QTime(0, 0))},
        {"2013-12-25T12:12", QDateTime(QDate(2013, 12, 25), QTime(12, 12))},
        {"2013-12-25T12:12:20", QDateTime(QDate(2013, 12, 25), QTime(12, 12, 20))},
        {"2013-12-25T12:12:20.050", QDateTime(QDate(2013, 12, 25), QTime(12, 12, 20, 50))},
        {"2013-12-25T12:12:20.05", QDateTime(QDate(2013, 12, 25), QTime(12, 12, 20, 50))},
        {"2013-12-25T12:12:20.0501234", QDateTime(QDate(2013, 12, 25), QTime(12, 12, 20, 50))},
        {"2013-12-25T12:12:20Z", QDateTime(QDate(2013, 12, 25), QTime(12, 12, 20), Qt::UTC).toLocalTime()},
        {"2013-12-25T12:12:20+02:00", QDateTime(QDate(2013, 12, 25), QTime(10, 12, 20), Qt::UTC).toLocalTime()},
        {"2013-12-25T12:12-0300", QDateTime(QDate(2013, 12, 25), QTime(15, 12), Qt::UTC).toLocalTime()},
        {"1899-12-30T00:00:00", QDateTime()},
        {"1899-12-30", QDateTime()},
    };
    for (const DateCase &c : cases) {
        // Builds {"DtEmbarque": "<text>"} and reads it as a ticket, leaving all other members out.
        const QByteArray json = QByteArray(R"({"DtEmbarque": ")") + c.text + "\"}";
        EntityGraph graph = reader().readObject<TPassagem>(json);
        const QDateTime got = graph.rootAs<TPassagem>()->FDtEmbarque;
        // Validity is checked first so that the instant is compared only when a value is expected.
        EXPECT_EQ(got.isValid(), c.expected.isValid()) << c.text;
        if (c.expected.isValid()) {
            // Comparing milliseconds since the epoch makes a UTC-built expectation equal to the
            // reader's local result for the same instant.
            EXPECT_EQ(got.toMSecsSinceEpoch(), c.expected.toMSecsSinceEpoch()) << c.text;
        }
    }
}

TEST_F(EntityRead, ScalarForms)
{
    // One record covers a braced GUID, both 64-bit extremes, an enumeration set given as an array
    // of names, an enumeration by name, a leap-day date and string escapes.
    EntityGraph graph = reader().readObject<TFiltroEncomenda>(R"({
        "IdFrete": "{a0b1c2d3-e4f5-4a6b-8c7d-9e0f1a2b3c4d}", "Despacho": 9223372036854775807,
        "Localizador": -9223372036854775808, "Categorias": ["clPostagemEncomenda", "clVendaPassagem"],
        "SentidoRota": "Volta", "EncomendaAtiva": true, "DtInicial": "2024-02-29", "Nome": "Jos\u00e9 \"Z\"\n"})");
    auto *f = graph.rootAs<TFiltroEncomenda>();
    // The expected GUID is upper case and the JSON lower case inside braces; QUuid compares
    // values, not text.
    EXPECT_EQ(f->FIdFrete, QUuid("A0B1C2D3-E4F5-4A6B-8C7D-9E0F1A2B3C4D"));
    EXPECT_EQ(f->FDespacho, std::numeric_limits<qint64>::max());
    EXPECT_EQ(f->FLocalizador, std::numeric_limits<qint64>::min());
    // The "Categorias" array becomes a set: the names listed are members and any other enumeration
    // value is not.
    EXPECT_TRUE(f->FCategorias.contains(TCategoriaLancto::clPostagemEncomenda));
    EXPECT_TRUE(f->FCategorias.contains(TCategoriaLancto::clVendaPassagem));
    EXPECT_FALSE(f->FCategorias.contains(TCategoriaLancto::clDevolPassagem));
    EXPECT_EQ(f->FSentidoRota, TSentidoLocomocao::slVolta);
    EXPECT_TRUE(f->FEncomendaAtiva);
    EXPECT_EQ(f->FDtInicial, QDate(2024, 2, 29));
    EXPECT_EQ(f->FNome, QStringLiteral("José \"Z\"\n"));

    // Amounts come from their decimal text: exponents, and more than four decimals
    // rounded half to even.
    struct { const char *text; qint64 raw; } amounts[] = {
        {"1.015", 10150}, {"1e2", 1000000}, {"-0.5", -5000}, {"0.00005", 0}, {"0.00015", 2},
        {"0.000151", 2}, {"922337203685477.5807", std::numeric_limits<qint64>::max()},
    };
    // Worked cases from the table: "1.015" gives 10150 exactly; "1e2" is 100, times 10^4, giving
    // 1000000. "0.00005" is half a raw unit, a tie rounded to even, giving 0. "0.00015" is 1.5 raw
    // units, giving 2, and "0.000151" is just above half, also giving 2. 922337203685477.5807 is
    // the largest qint64 divided by 10^4.
    for (const auto &a : amounts) {
        // The amount text is spliced in unquoted, so it is read as a JSON number.
        EntityGraph g = reader().readObject<TPassagem>(QByteArray(R"({"Valor": )") + a.text + "}");
        EXPECT_EQ(g.rootAs<TPassagem>()->FValor.raw(), a.raw) << a.text;
    }
}

TEST_F(EntityRead, ExcludedPropertiesNeverRead)
{
    // Senha, NovaSenha and SituacaoStr are present in the JSON but are excluded properties. They
    // are skipped without error, and only Nome and Situacao are taken.
    EntityGraph graph = reader().readObject<TUsuario>(
        R"({"Nome": "JOAO", "Senha": "segredo", "NovaSenha": "outro", "SituacaoStr": "X", "Situacao": "Cancelado"})");
    auto *u = graph.rootAs<TUsuario>();
    EXPECT_EQ(u->FNome, QStringLiteral("JOAO"));
    EXPECT_TRUE(u->FSenha.isEmpty());
    EXPECT_TRUE(u->FNovaSenha.isEmpty());
    // SituacaoStr() is derived from Situacao "Cancelado", not from the "X" sent for it.
    EXPECT_EQ(u->SituacaoStr(), QStringLiteral("CANCELADO"));
}

TEST_F(EntityRead, OwningListOfARecord)
{
    // An empty object {} still becomes an element, with default values.
    EntityGraph graph = reader().readObject<TFiltroUsuario>(R"({"Situacoes": [{"Situacao": "Cancelado"}, {}]})");
    auto *f = graph.rootAs<TFiltroUsuario>();
    ASSERT_EQ(f->Situacoes()->Count(), 2);
    EXPECT_EQ(f->Situacoes()->Items(0)->FSituacao, TSituacaoPadrao::spCancelado);
    // Only the root is counted, because elements of an owning list are not separate graph objects.
    EXPECT_EQ(graph.size(), 1);  // the list owns its elements
    // Elements of an owning list cannot be shared, so "$id" or "$ref" inside such a list is
    // refused.
    EXPECT_THROW(reader().readObject<TFiltroUsuario>(R"({"Situacoes": [{"$id": 1}, {"$ref": 1}]})"), EEntityJsonError);
}

struct BadCase {
    const char *why;
    const char *json;
};

TEST_F(EntityRead, BadInputGivesAClearErrorAndLeavesNothingBehind)
{
    // Every case is read as a TPassagem root. NumAssento is an unsigned 8-bit field, so 256 and -1
    // are out of range. In "$ref of another class", "$id" 1 is the ticket itself and cannot stand
    // for a service. In "type of the owner in a member", Servico cannot be typed as a ticket.
    const BadCase cases[] = {
        {"unknown enumeration name", R"({"Situacao": "spPerdida"})"},
        {"enumeration as a number", R"({"Situacao": 1})"},
        {"text for a number", R"({"Numero": "12"})"},
        {"number for a text", R"({"Localizador": 12})"},
        {"object for a scalar", R"({"Valor": {}})"},
        {"array for an object", R"({"Servico": []})"},
        {"scalar for a list", R"({"Operacoes": 3})"},
        {"fraction for an integer", R"({"NumAssento": 1.5})"},
        {"8-bit overflow", R"({"NumAssento": 256})"},
        {"negative unsigned", R"({"NumAssento": -1})"},
        {"64-bit overflow", R"({"Numero": 9223372036854775808})"},
        {"amount overflow", R"({"Valor": 1e30})"},
        {"invalid GUID", R"({"Id": "6f2a9c1e-3b4d-4e5f-8a9b-0c1d2e3f4a5"})"},
        {"invalid date", R"({"DataValidade": "2023-02-29"})"},
        {"invalid time part", R"({"DtEmbarque": "2024-01-01T25:00"})"},
        {"boolean as text", R"({"Emitida": "true"})"},
        {"$ref to nothing", R"({"$id": 1, "Servico": {"$ref": 9}})"},
        {"$ref not an integer", R"({"Servico": {"$ref": "1"}})"},
        {"$ref of another class", R"({"$id": 1, "Servico": {"$ref": 1}})"},
        {"repeated $id", R"({"$id": 1, "Servico": {"$id": 1}})"},
        {"unknown type", R"({"@xdata.type": "XData.Default.Nave"})"},
        {"type of another class", R"({"Servico": {"@xdata.type": "XData.Default.Estado"}})"},
        {"type of the owner in a member", R"({"@xdata.type": "XData.Default.Passagem", "Servico": {"@xdata.type": "XData.Default.Passagem"}})"},
        {"proxy that is not text", R"({"Servico@xdata.proxy": 5})"},
        {"truncated", "{\"Id\": \"6f2a9c1e-3b4d"},
        {"truncated after member", R"({"Numero": 1,)"},
        {"trailing garbage", R"({} x)"},
        {"invalid UTF-8", "{\"Localizador\": \"\xC3\x28\"}"},
        {"lone surrogate", R"({"Localizador": "\ud800"})"},
        {"control character", "{\"Localizador\": \"a\x01\"}"},
        {"leading zero", R"({"Numero": 012})"},
        {"not JSON", R"(NaN)"},
        {"root is a list", R"([])"},
    };
    for (const BadCase &c : cases)
        EXPECT_THROW(reader().readObject<TPassagem>(QByteArray(c.json)), EEntityJsonError) << c.why;
}

TEST_F(EntityRead, DeepNestingIsBoundedNotACrash)
{
    // One hundred thousand unclosed arrays must hit the depth limit and raise a JSON error before
    // nesting goes any deeper.
    QByteArray arrays(100000, '[');
    EXPECT_THROW(reader().readObject<TPassagem>(arrays), EEntityJsonError);

    // Tickets nested through their service's line beyond the limit.
    QByteArray deep;
    // Each round opens an object, an object and an array, so 60 rounds plus the inner {} reach 181
    // levels. That is past the default limit but within the 400 set below.
    for (int i = 0; i < 60; ++i)
        deep += R"({"Passagem": {"Operacoes": [)";
    deep += "{}";
    for (int i = 0; i < 60; ++i)
        deep += "]}}";
    EXPECT_THROW(reader().readObject<TOperacaoPassagem>(deep), EEntityJsonError);
    ReadOptions generous;
    generous.maxDepth = 400;
    // With maxDepth 400 the same 181-level document reads without error.
    EXPECT_NO_THROW(EntityReader(generous).readObject<TOperacaoPassagem>(deep));
}

} // namespace

TEST(EntityReadBound, ADocumentPastTheObjectCountIsRefusedWhateverItsNesting)
{
    // Four objects each: the list's wrapper, two cities and a state ("$ref" objects count too).
    const QByteArray json = R"({"value": [{"$id": 1, "Estado": {"$id": 2, "Uf": "SP"}}, {"$ref": 1}]})";
    struct Case {
        quint32 bound;
        bool refused;
    };
    // The document has exactly four objects, so a bound of 4 accepts it, while 3 or 1 refuses it.
    for (const Case c : {Case{4, false}, Case{3, true}, Case{1, true}}) {
        ReadOptions options;
        options.maxObjects = c.bound;
        if (c.refused) {
            // Exceeding maxObjects raises its own exception type, separate from EEntityJsonError.
            EXPECT_THROW(EntityReader(options).readList<TCidade>(json), tarsel::entity::EEntityTooManyObjects) << c.bound;
        } else {
            EXPECT_EQ(EntityReader(options).readList<TCidade>(json).roots().size(), 2) << c.bound;
        }
    }
}

namespace {

// Finds the property description for the JSON member name on the object's class and returns that
// property's lazy holder. The name must exist on the class.
tarsel::LazyHolder *holder(QObject *object, const char *name)
{
    return tarsel::entity::holderOf(object, *tarsel::entity::describe(object->metaObject()).byJsonName(name));
}

// An association the document leaves out reads as empty, loads nothing and is not sent
// back; once written, or mentioned by a later document for the same object, it is an
// association like any other.
TEST_F(EntityRead, AnAssociationLeftOutIsUnknownUntilWritten)
{
    // "Servico": null is stated, so it is known and null. Passageiro and Operacoes are absent, so
    // they stay unknown.
    EntityGraph graph = reader().readObject<TPassagem>(R"({"$id": 1, "Numero": 5, "Servico": null})");
    auto *p = graph.rootAs<TPassagem>();
    ASSERT_NE(p, nullptr);
    using State = tarsel::LazyHolder::State;
    EXPECT_EQ(holder(p, "Servico")->state(), State::Loaded);
    EXPECT_EQ(holder(p, "Passageiro")->state(), State::Unknown);
    EXPECT_EQ(holder(p, "Operacoes")->state(), State::Unknown);
    EXPECT_EQ(p->Passageiro(), nullptr);
    // Unknown associations read as null or as an empty list without calling the loader.
    EXPECT_EQ(p->Operacoes()->Count(), 0);
    // An unknown association has neither a pending proxy URL nor a reference stub.
    EXPECT_TRUE(holder(p, "Passageiro")->pendingUrl().isEmpty());
    EXPECT_EQ(holder(p, "Passageiro")->stubState(), nullptr);
    EXPECT_TRUE(loader->calls.isEmpty());
    // The writer emits Servico, which is known even though null, and leaves the unknown
    // associations out.
    const QByteArray sent = tarsel::entity::EntityWriter::toJson(p);
    EXPECT_TRUE(sent.contains("\"Servico\"")) << sent.constData();
    EXPECT_FALSE(sent.contains("Passageiro")) << sent.constData();
    EXPECT_FALSE(sent.contains("Operacoes")) << sent.constData();

    // The copy keeps it unknown.
    std::unique_ptr<QObject> copy(tarsel::entity::cloneGraph(p));
    // cloneGraph carries the unknown state over to the copy.
    EXPECT_EQ(holder(copy.get(), "Passageiro")->state(), State::Unknown);

    // Writing an association, even with null, makes it loaded, so the writer sends it back.
    holder(p, "Passageiro")->setObject(nullptr);
    EXPECT_EQ(holder(p, "Passageiro")->state(), State::Loaded);
    EXPECT_TRUE(tarsel::entity::EntityWriter::toJson(p).contains("\"Passageiro\""));

    // setProxy records a URL and a loader, moving the holder to the Proxy state without fetching.
    holder(p, "Operacoes")->setProxy(QStringLiteral("Passagem(1)/Operacoes"), loader);
    EXPECT_EQ(holder(p, "Operacoes")->state(), State::Proxy);
    // markUnknown returns the holder to Unknown and drops the pending URL.
    holder(p, "Operacoes")->markUnknown();
    EXPECT_EQ(holder(p, "Operacoes")->state(), State::Unknown);
    EXPECT_TRUE(holder(p, "Operacoes")->pendingUrl().isEmpty());
    // markLoaded makes the empty list count as known, so the writer now emits "Operacoes".
    holder(p, "Operacoes")->markLoaded();
    EXPECT_EQ(holder(p, "Operacoes")->state(), State::Loaded);
    EXPECT_TRUE(tarsel::entity::EntityWriter::toJson(p).contains("\"Operacoes\""));
    // None of these state changes fetched anything.
    EXPECT_TRUE(loader->calls.isEmpty());
}

} // namespace
