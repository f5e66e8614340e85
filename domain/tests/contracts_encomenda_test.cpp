// The parcel contracts and the financial entries through their typed proxies, against
// the stand-in's demo parcels: exact requests, decoded answers, and what postings,
// cancellations and volume movements change in later reads.

#include "ContractsTest.h"
#include "Domain.Model.Cliente.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.FormaPagto.h"
#include "Domain.Model.Frete.h"
#include "Domain.Model.Pessoa.h"
#include "Domain.Model.Registry.h"
#include "Rest.Encomenda.h"
#include "Rest.LanctoFinanceiro.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using tarsel::Money;
namespace demo = testing_support::demo;

namespace {

// Keys of the demo parcels and what they lie on.
const QUuid kEnc101 = QUuid::fromString(QStringLiteral("A13B2481-744F-5DE4-AB07-C59BFC589072"));   // SP-BH, 2 posted, paid
const QUuid kEnc102 = QUuid::fromString(QStringLiteral("42FDA561-752E-589C-9CAF-C2F77AC1146F"));   // CPS-BH, in transit on 5001
const QUuid kEnc103 = QUuid::fromString(QStringLiteral("0ECFB5A2-EA9D-5BA0-92E7-EEE18458DC9F"));   // SP-CWB, 2 awaiting, 1 posted
// The freight, route and city keys that the search queries send, each converted by upper().
const QUuid kFrete5001 = QUuid::fromString(QStringLiteral("31BB2289-1B8F-59DC-B02B-C5BD84752430"));
const QUuid kRota10 = QUuid::fromString(QStringLiteral("C5F4EECA-47D3-5AA4-8E54-96D85F8ACDD5"));
const QUuid kSaoPaulo = QUuid::fromString(QStringLiteral("A5E82B4D-CB68-7909-CF0D-FEA855FB4014"));
const QUuid kCampinas = QUuid::fromString(QStringLiteral("931EED38-46C7-09D2-8C74-B6CECCD65602"));
const QUuid kBH = QUuid::fromString(QStringLiteral("A5F188C6-AE9E-CB39-D955-8F618F7EAC48"));
const QUuid kCuritiba = QUuid::fromString(QStringLiteral("DEB927A3-896C-4953-A523-8209E333C0DD"));
const QUuid kCliente1 = QUuid::fromString(QStringLiteral("010CAB14-CC3F-5111-8DFC-F6DFE2562BF2"));   // JOSE DA SILVA
const QUuid kCliente2 = QUuid::fromString(QStringLiteral("2D4AE1C1-AC72-5CB9-88B4-905E40354610"));   // MARIA JOSÉ DE OLIVEIRA
// The payment form used by every payment built here; a stored payment reads it back with the name
// DINHEIRO.
const QUuid kDinheiro = QUuid::fromString(QStringLiteral("E4792BAA-4A6E-5D4E-A74F-DD6F0898C82F"));

// Converts a key to wire form: no braces, and upper-case hex instead of the lower case that QUuid
// prints by default.
QString upper(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// A body that is not a JSON object gives an empty object, because object() of a failed or
// non-object document is empty.
QJsonObject bodyOf(const standin::RecordedRequest &r)
{
    return QJsonDocument::fromJson(r.body).object();
}

// The body's member names in the order they were sent.
QStringList memberOrder(const QByteArray &body)
{
    QStringList names;
    const QJsonObject o = QJsonDocument::fromJson(body).object();
    // QJsonObject iterates its keys alphabetically, so each key's byte offset of "key": in the raw
    // body is recorded and the pairs are sorted by that offset. A body sent as Encomenda, Itens,
    // Pagtos yields that order, whatever the alphabet says.
    QList<QPair<qsizetype, QString>> at;
    for (auto it = o.begin(); it != o.end(); ++it)
        at.append({body.indexOf('"' + it.key().toUtf8() + "\":"), it.key()});
    std::sort(at.begin(), at.end());
    for (const auto &p : at)
        names.append(p.second);
    return names;
}

// Every member of expected is in actual with the same value (objects and arrays alike).
bool subset(const QJsonValue &expected, const QJsonValue &actual)
{
    // Extra members in actual are allowed, but even an empty expected object still requires actual
    // to be an object.
    if (expected.isObject()) {
        const QJsonObject e = expected.toObject(), a = actual.toObject();
        for (auto it = e.begin(); it != e.end(); ++it)
            if (!a.contains(it.key()) || !subset(it.value(), a.value(it.key())))
                return false;
        return actual.isObject();
    }
    if (expected.isArray()) {
        const QJsonArray e = expected.toArray(), a = actual.toArray();
        // Arrays must have the same length and match element by element, so order matters and
        // extra elements fail.
        if (!actual.isArray() || e.size() != a.size())
            return false;
        for (qsizetype i = 0; i < e.size(); ++i)
            if (!subset(e.at(i), a.at(i)))
                return false;
        return true;
    }
    // Scalars compare with QJsonValue equality, so the number 5.5 does not match the string "5.5".
    return expected == actual;
}

// An independent reading of a request body as one document: every "$id" of the whole
// body indexed, as a server that reads the body in one go does.
struct BodyIds {
    // Every $id seen, mapped to its object; a later object with the same number replaces the
    // earlier one, and that number goes into repeated.
    QHash<int, QJsonObject> objects;
    QList<int> repeated;

    // Walks the whole body once when built, so resolve can follow a $ref from one top-level
    // parameter into an object defined under another.
    explicit BodyIds(const QJsonValue &body) { walk(body); }
    // Depth-first over arrays and objects; an object is indexed before its members are visited, so
    // nested objects such as a payment's FormaPagto are indexed too.
    void walk(const QJsonValue &v)
    {
        if (v.isArray()) {
            for (const QJsonValue &e : v.toArray())
                walk(e);
            return;
        }
        if (!v.isObject())
            return;
        const QJsonObject o = v.toObject();
        if (o.contains(QStringLiteral("$id"))) {
            const int id = o.value(QStringLiteral("$id")).toInt();
            if (objects.contains(id))
                repeated.append(id);
            objects.insert(id, o);
        }
        for (auto it = o.begin(); it != o.end(); ++it)
            walk(it.value());
    }
    // The object a member names, inline or through a "$ref".
    QJsonObject resolve(const QJsonValue &member) const
    {
        // A $ref member gives the indexed object, or an empty object if that number was never
        // seen; an inline member comes back as it is.
        const QJsonObject o = member.toObject();
        return o.contains(QStringLiteral("$ref")) ? objects.value(o.value(QStringLiteral("$ref")).toInt()) : o;
    }
};

// Maps each item to a number and keeps the answer's order, so the tests compare sequences, not
// sets.
template<class T, class F>
QList<qint64> collect(const QList<T *> &items, F f)
{
    QList<qint64> out;
    for (T *i : items)
        out.append(f(i));
    return out;
}

class EncomendaContractsTest : public ContractsTest {
protected:
    EncomendaContractsTest() : ContractsTest(QLatin1String(demo::kUnidadeSaoPaulo)) {}

    // The locators of one parcel's volumes, with EncomendaAtiva always false; for example,
    // locators(id, true) sends SomenteAtivos=true&EncomendaAtiva=false.
    QList<qint64> locators(const QUuid &encomenda, bool somenteAtivos = false)
    {
        auto list = IItemEncomendaRest().Buscar(encomenda, somenteAtivos, false);
        return collect(list.items(), [](TItemEncomenda *i) { return i->Localizador(); });
    }

    // The volume in list that carries this locator, or nullptr if none does.
    TItemEncomenda *volume(tarsel::xdata::EntityListResult<TItemEncomenda> &list, qint64 localizador)
    {
        for (TItemEncomenda *i : list.items())
            if (i->Localizador() == localizador)
                return i;
        return nullptr;
    }
};

// ------------------------------------------------------------------ searches

TEST_F(EncomendaContractsTest, ParcelSearchesByVolumeStateSendTheirQueryAndAnswerTheMatchingParcels)
{
    // One parcel search: the call, the route segment after EncomendaRest/, the exact raw query,
    // and the dispatch numbers expected, in answer order.
    struct Case {
        const char *name;
        std::function<tarsel::xdata::EntityListResult<TEncomenda>(IEncomendaRest &)> call;
        QString path;
        QString query;
        QList<qint64> despachos;
    };
    // Keys converted to wire form once, for building the expected queries.
    const QString f = upper(kFrete5001), sp = upper(kSaoPaulo), cps = upper(kCampinas), bh = upper(kBH), cwb = upper(kCuritiba),
                  rota = upper(kRota10);
    // Query members follow the order of the call's arguments, and enums go by name: siePostado
    // becomes Situacao=Postado, and slIda becomes SentidoRota=Ida.
    const Case cases[] = {
        {"situacaoitem", [](IEncomendaRest &r) { return r.BuscarPorSituacaoItem(TSituacaoItemEncomenda::siePostado); },
         "situacaoitem", "Situacao=Postado", {25000101, 25000103}},
        {"situacaoitemefrete",
         [](IEncomendaRest &r) { return r.BuscarPorSituacaoItemEFrete(kFrete5001, TSituacaoItemEncomenda::sieEmTransito); },
         "situacaoitemefrete", "IdFrete=" + f + "&Situacao=EmTransito", {25000102}},
        {"situacaoitemecidades",
         [](IEncomendaRest &r) { return r.BuscarPorSituacaoItemECidades(kSaoPaulo, kCuritiba, TSituacaoItemEncomenda::sieAguardandoEntrega); },
         "situacaoitemecidades", "IdOrigem=" + sp + "&IdDestino=" + cwb + "&Situacao=AguardandoEntrega", {25000103}},
        {"situacaoitemefreteecidades",
         [](IEncomendaRest &r) {
             return r.BuscarPorSituacaoItemEFreteECidades(kFrete5001, kCampinas, kBH, TSituacaoItemEncomenda::sieEmTransito);
         },
         "situacaoitemefreteecidades", "IdFrete=" + f + "&IdOrigem=" + cps + "&IdDestino=" + bh + "&Situacao=EmTransito", {25000102}},
        {"situacaoitemerotaecidades, outbound",
         [](IEncomendaRest &r) {
             return r.BuscarPorSituacaoItemERotaECidades(kRota10, TSentidoLocomocao::slIda, kSaoPaulo, kBH, TSituacaoItemEncomenda::siePostado);
         },
         "situacaoitemerotaecidades",
         "IdRota=" + rota + "&SentidoRota=Ida&IdOrigem=" + sp + "&IdDestino=" + bh + "&Situacao=Postado", {25000101}},
        {"situacaoitemerotaecidades, return",
         [](IEncomendaRest &r) {
             // Same route, cities and state as the case before, but the return direction finds
             // nothing where the outbound one finds 25000101, so SentidoRota changes the answer.
             return r.BuscarPorSituacaoItemERotaECidades(kRota10, TSentidoLocomocao::slVolta, kSaoPaulo, kBH, TSituacaoItemEncomenda::siePostado);
         },
         "situacaoitemerotaecidades",
         "IdRota=" + rota + "&SentidoRota=Volta&IdOrigem=" + sp + "&IdDestino=" + bh + "&Situacao=Postado", {}},
    };
    // One proxy serves every case; requests are cleared per case, so onlyRequest sees one request
    // each time.
    IEncomendaRest rest;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session.server().clearRequests();
        auto list = c.call(rest);
        EXPECT_EQ(collect(list.items(), [](TEncomenda *e) { return e->Despacho(); }), c.despachos);
        const auto r = onlyRequest();
        EXPECT_EQ(r.method, QByteArray("GET"));
        EXPECT_EQ(r.path, "/tarsel/EncomendaRest/" + c.path);
        // The raw query is compared as Latin-1 text, so member order and spelling matter, not just
        // which members are present.
        EXPECT_EQ(QString::fromLatin1(r.rawQuery), c.query);
    }
}

TEST_F(EncomendaContractsTest, VolumeSearchesSendTheirQueryAndAnswerTheMatchingVolumes)
{
    // One volume search: the call, the route suffix (empty for the root), the exact raw query, and
    // the locators expected in answer order.
    struct Case {
        const char *name;
        std::function<tarsel::xdata::EntityListResult<TItemEncomenda>(IItemEncomendaRest &)> call;
        QString path;
        QString query;
        QList<qint64> localizadores;
    };
    const QString f = upper(kFrete5001), sp = upper(kSaoPaulo), cps = upper(kCampinas), bh = upper(kBH), cwb = upper(kCuritiba),
                  rota = upper(kRota10);
    // The root route has no suffix and so no trailing slash, and booleans go as true and false;
    // parcel 103's three volumes all come back, since only SomenteAtivos is set.
    const Case cases[] = {
        {"root", [](IItemEncomendaRest &r) { return r.Buscar(kEnc103, true, false); }, "",
         "IdEncomenda=" + upper(kEnc103) + "&SomenteAtivos=true&EncomendaAtiva=false", {250000000104, 250000000105, 250000000106}},
        {"situacaoeencomenda",
         [](IItemEncomendaRest &r) { return r.BuscarPorSituacaoEEncomenda(kEnc103, TSituacaoItemEncomenda::sieAguardandoEntrega); },
         "/situacaoeencomenda", "IdEncomenda=" + upper(kEnc103) + "&Situacao=AguardandoEntrega", {250000000104, 250000000105}},
        {"situacaoefrete", [](IItemEncomendaRest &r) { return r.BuscarPorSituacaoEFrete(kFrete5001, TSituacaoItemEncomenda::sieEmTransito); },
         "/situacaoefrete", "IdFrete=" + f + "&Situacao=EmTransito", {250000000103}},
        {"situacaoecidades",
         [](IItemEncomendaRest &r) { return r.BuscarPorSituacaoECidades(kSaoPaulo, kCuritiba, TSituacaoItemEncomenda::siePostado); },
         "/situacaoecidades", "IdOrigem=" + sp + "&IdDestino=" + cwb + "&Situacao=Postado", {250000000106}},
        {"situacaoefreteecidades",
         [](IItemEncomendaRest &r) {
             return r.BuscarPorSituacaoEFreteECidades(kFrete5001, kCampinas, kBH, TSituacaoItemEncomenda::sieEmTransito);
         },
         "/situacaoefreteecidades", "IdFrete=" + f + "&IdOrigem=" + cps + "&IdDestino=" + bh + "&Situacao=EmTransito", {250000000103}},
        {"situacaoerotaecidades",
         [](IItemEncomendaRest &r) {
             // The outbound search on route 10 finds both volumes of parcel 101, the posted SP-BH
             // parcel.
             return r.BuscarPorSituacaoERotaECidades(kRota10, TSentidoLocomocao::slIda, kSaoPaulo, kBH, TSituacaoItemEncomenda::siePostado);
         },
         "/situacaoerotaecidades", "IdRota=" + rota + "&SentidoRota=Ida&IdOrigem=" + sp + "&IdDestino=" + bh + "&Situacao=Postado",
         {250000000101, 250000000102}},
    };
    // A single volume proxy serves every case of the table.
    IItemEncomendaRest rest;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session.server().clearRequests();
        auto list = c.call(rest);
        EXPECT_EQ(collect(list.items(), [](TItemEncomenda *i) { return i->Localizador(); }), c.localizadores);
        const auto r = onlyRequest();
        EXPECT_EQ(r.method, QByteArray("GET"));
        EXPECT_EQ(r.path, "/tarsel/ItemEncomendaRest" + c.path);
        EXPECT_EQ(QString::fromLatin1(r.rawQuery), c.query);
    }
}

TEST_F(EncomendaContractsTest, OneParcelReadsWithItsPartiesCitiesAmountsAndStates)
{
    // The key lookup must go to the id route and bring back the parcel with its nested parties and
    // cities decoded.
    auto e = IEncomendaRest().BuscarPorId(kEnc102);
    ASSERT_TRUE(e);
    EXPECT_EQ(onlyRequest().path, QStringLiteral("/tarsel/EncomendaRest/id"));
    EXPECT_EQ(e->Id(), kEnc102);
    EXPECT_EQ(e->Despacho(), 25000102);
    EXPECT_EQ(e->Valor(), Money::fromUnits(120));
    EXPECT_EQ(e->ValorPago(), Money::fromUnits(50));
    // Value 120 with 50 paid leaves 70 open, so the financial state must be partly paid while the
    // parcel itself stays active.
    EXPECT_EQ(e->SituacaoFinanceira(), TSituacaoFinanceiraEncomenda::sfePagaParcial);
    EXPECT_EQ(e->Situacao(), TSituacaoPadrao::spAtivo);
    EXPECT_EQ(e->DtCadastro(), QDate(2025, 12, 10));
    ASSERT_NE(e->Origem(), nullptr);
    EXPECT_EQ(e->Origem()->Nome(), QStringLiteral("CAMPINAS"));
    ASSERT_NE(e->Destinatario(), nullptr);
    ASSERT_NE(e->Destinatario()->Pessoa(), nullptr);
    EXPECT_EQ(e->Destinatario()->Pessoa()->Nome(), QStringLiteral("JOÃO PEDRO D'AVILA"));
    // The deliverer is lazy on the server: it comes as a proxy and loads on the first read.
    ASSERT_NE(e->Entregador(), nullptr);
    EXPECT_EQ(e->Entregador()->Pessoa()->Nome(), QStringLiteral("COMERCIAL DAVILA LTDA"));

    // A random key gives an empty result, not an exception.
    EXPECT_FALSE(IEncomendaRest().BuscarPorId(QUuid::createUuid())) << "an unknown parcel is no object";
}

TEST_F(EncomendaContractsTest, LocalizarSendsOnlyTheCriteriaSet)
{
    TFiltroEncomenda filtro;
    filtro.SetSituacoesItem(tarsel::EnumSet<TSituacaoItemEncomenda>{TSituacaoItemEncomenda::sieEntregue});
    // The filter has only SituacoesItem set, and the whole body is compared as an object, so any
    // unset criterion that went out would fail this check.
    auto found = IEncomendaRest().Localizar(&filtro);
    EXPECT_EQ(collect(found.items(), [](TEncomenda *e) { return e->Despacho(); }), QList<qint64>{25000104});
    auto r = onlyRequest();
    EXPECT_EQ(r.method, QByteArray("POST"));
    EXPECT_EQ(r.path, QStringLiteral("/tarsel/EncomendaRest/Localizar"));
    EXPECT_EQ(bodyOf(r), QJsonDocument::fromJson(R"({"Filtro": {"SituacoesItem": ["Entregue"]}})").object());

    session.server().clearRequests();
    TFiltroEncomenda porNome;
    // The name criterion is sent just as typed, in lower case, and must find parcels 25000102 and
    // 25000104.
    porNome.SetNome(QStringLiteral("davila"));
    porNome.SetEncomendaAtiva(true);
    found = IEncomendaRest().Localizar(&porNome);
    EXPECT_EQ(collect(found.items(), [](TEncomenda *e) { return e->Despacho(); }), (QList<qint64>{25000102, 25000104}));
    r = onlyRequest();
    EXPECT_EQ(bodyOf(r), QJsonDocument::fromJson(R"({"Filtro": {"Nome": "davila", "EncomendaAtiva": true}})").object());
}

TEST_F(EncomendaContractsTest, MovementsAndPaymentsOfAParcelAreRead)
{
    // The operations of parcel 103 must be read through the encomenda route, with the parcel key
    // as the only query member.
    auto ops = IOperacaoItemEncomendaRest().BuscarPorEncomenda(kEnc103);
    auto r = onlyRequest();
    EXPECT_EQ(r.method, QByteArray("GET"));
    EXPECT_EQ(r.path, QStringLiteral("/tarsel/OperacaoItemEncomendaRest/encomenda"));
    EXPECT_EQ(QString::fromLatin1(r.rawQuery), "IdEncomenda=" + upper(kEnc103));
    // QMap keeps its keys sorted, so keys() gives the locators in ascending order whatever order
    // the operations arrive in; volume 104 must have three operations and 106 must have one.
    QMap<qint64, QStringList> porVolume;
    for (TOperacaoItemEncomenda *op : ops.items()) {
        ASSERT_NE(op->Item(), nullptr);
        porVolume[op->Item()->Localizador()].append(op->DescricaoTipo());
    }
    EXPECT_EQ(porVolume.keys(), (QList<qint64>{250000000104, 250000000105, 250000000106}));
    EXPECT_EQ(porVolume.value(250000000104).size(), 3);
    EXPECT_EQ(porVolume.value(250000000106).size(), 1);

    session.server().clearRequests();
    // Parcel 101 has exactly one payment, 80 in cash.
    auto pagtos = IPagtoEncomendaRest().Buscar(kEnc101);
    r = onlyRequest();
    EXPECT_EQ(r.path, QStringLiteral("/tarsel/PagtoEncomendaRest"));
    EXPECT_EQ(QString::fromLatin1(r.rawQuery), "IdEncomenda=" + upper(kEnc101));
    ASSERT_EQ(pagtos.size(), 1);
    EXPECT_EQ(pagtos.at(0)->Valor(), Money::fromUnits(80));
    ASSERT_NE(pagtos.at(0)->FormaPagto(), nullptr);
    EXPECT_EQ(pagtos.at(0)->FormaPagto()->Nome(), QStringLiteral("DINHEIRO"));
}

// ------------------------------------------------------------------ writes

TEST_F(EncomendaContractsTest, PostarStoresANewParcelAndPostingItAgainAddsPayments)
{
    TCliente remetente, destinatario;
    remetente.SetId(kCliente1);
    destinatario.SetId(kCliente2);
    TCidade origem, destino;
    origem.SetId(kSaoPaulo);
    destino.SetId(kCuritiba);
    TFormaPagto dinheiro;
    dinheiro.SetId(kDinheiro);

    TEncomenda nova;
    nova.SetRemetente(&remetente);
    nova.SetDestinatario(&destinatario);
    nova.SetEntregador(&remetente);
    nova.SetOrigem(&origem);
    nova.SetDestino(&destino);
    // The value, 60.3, equals the two volumes, 40.2 + 20.1; the first payment of 10.05 leaves
    // 50.25 open.
    nova.SetValor(Money::parse(QByteArrayView("60.3")));
    TItemEncomenda caixa, envelope;
    caixa.SetDescricao(QStringLiteral("CAIXA"));
    caixa.SetValor(Money::parse(QByteArrayView("40.2")));
    envelope.SetDescricao(QStringLiteral("ENVELOPE"));
    envelope.SetValor(Money::parse(QByteArrayView("20.1")));
    TPagtoEncomenda entrada;
    entrada.SetFormaPagto(&dinheiro);
    entrada.SetValor(Money::parse(QByteArrayView("10.05")));

    // Postar takes the parcel, its volumes and its payments as separate pointer lists, and they
    // must go out as body members in that order.
    auto stored = IEncomendaRest().Postar(&nova, {&caixa, &envelope}, {&entrada});
    ASSERT_TRUE(stored);
    auto r = onlyRequest();
    EXPECT_EQ(r.method, QByteArray("POST"));
    EXPECT_EQ(r.path, QStringLiteral("/tarsel/EncomendaRest/Postar"));
    EXPECT_EQ(memberOrder(r.body), (QStringList{"Encomenda", "Itens", "Pagtos"}));
    const QJsonObject sent = bodyOf(r);
    EXPECT_EQ(sent.value("Encomenda").toObject().value("Valor").toDouble(), 60.3);
    EXPECT_EQ(sent.value("Itens").toArray().size(), 2);
    EXPECT_TRUE(r.body.contains("\"Valor\":10.05")) << "amounts go out exactly";

    // The server assigns the key and a positive dispatch number; 10.05 paid of 60.3 means partly
    // paid.
    EXPECT_FALSE(stored->Id().isNull());
    EXPECT_GT(stored->Despacho(), 0);
    EXPECT_EQ(stored->ValorPago(), Money::parse(QByteArrayView("10.05")));
    EXPECT_EQ(stored->SituacaoFinanceira(), TSituacaoFinanceiraEncomenda::sfePagaParcial);
    const QUuid id = stored->Id();

    // Both flags true: only active volumes of an active parcel. Both new volumes must come back
    // posted, each with its own locator.
    auto volumes = IItemEncomendaRest().Buscar(id, true, true);
    ASSERT_EQ(volumes.size(), 2);
    for (TItemEncomenda *v : volumes.items()) {
        EXPECT_GT(v->Localizador(), 0) << "the server assigns the locators";
        EXPECT_EQ(v->Situacao(), TSituacaoItemEncomenda::siePostado);
    }
    EXPECT_NE(volumes.at(0)->Localizador(), volumes.at(1)->Localizador());

    // The form sends the whole parcel again, with the payments already booked and a new one.
    auto pagtos = IPagtoEncomendaRest().Buscar(id);
    ASSERT_EQ(pagtos.size(), 1);
    TPagtoEncomenda resto;
    resto.SetFormaPagto(&dinheiro);
    resto.SetValor(Money::parse(QByteArrayView("50.25")));
    QList<TPagtoEncomenda *> todos = pagtos.items();
    todos.append(&resto);
    // Sends back the stored parcel, the volumes read from the server, the booked payment and a new
    // one: 10.05 + 50.25 = 60.3, the full value, so the state becomes paid. Reading back two
    // payments, not three, shows the booked one is not booked again.
    auto again = IEncomendaRest().Postar(stored.get(), volumes.items(), todos);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Id(), id);
    EXPECT_EQ(again->Despacho(), stored->Despacho());
    EXPECT_EQ(again->ValorPago(), Money::parse(QByteArrayView("60.3")));
    EXPECT_EQ(again->SituacaoFinanceira(), TSituacaoFinanceiraEncomenda::sfePaga);
    EXPECT_EQ(IPagtoEncomendaRest().Buscar(id).size(), 2);
    EXPECT_EQ(locators(id).size(), 2) << "volumes sent again are not duplicated";

    // Each payment is booked as a financial entry of the cash-flow report.
    TFiltroFinanceiro filtro;
    // Only posting entries are asked for, and the history text carrying this dispatch number sets
    // them apart from other parcels' postings.
    filtro.SetCategorias(tarsel::EnumSet<TCategoriaLancto>{TCategoriaLancto::clPostagemEncomenda});
    auto lanctos = ILanctoFinanceiroRest().Buscar(&filtro);
    QList<Money> valores;
    const QString historico = QStringLiteral("POSTAGEM DA ENCOMENDA %1").arg(stored->Despacho());
    for (TLanctoFinanceiro *l : lanctos.items())
        if (l->Historico() == historico)
            valores.append(l->Valor());
    // One entry per payment, in booking order: 10.05 from the first posting, then 50.25 from the
    // second.
    EXPECT_EQ(valores, (QList<Money>{Money::parse(QByteArrayView("10.05")), Money::parse(QByteArrayView("50.25"))}));
}

TEST_F(EncomendaContractsTest, ASenderWhoDeliversIsNamedAcrossTheWholeBodyOfThePosting)
{
    TCliente remetente, destinatario;
    remetente.SetId(kCliente1);
    destinatario.SetId(kCliente2);
    TCidade origem, destino;
    origem.SetId(kSaoPaulo);
    destino.SetId(kCuritiba);
    TFormaPagto dinheiro;
    dinheiro.SetId(kDinheiro);
    TEncomenda nova;
    nova.SetRemetente(&remetente);
    nova.SetDestinatario(&destinatario);
    nova.SetEntregador(&remetente);   // the sender delivers it
    nova.SetOrigem(&origem);
    nova.SetDestino(&destino);
    nova.SetValor(Money::parse(QByteArrayView("40.2")));
    TItemEncomenda caixa;
    caixa.SetDescricao(QStringLiteral("CAIXA"));
    caixa.SetValor(Money::parse(QByteArrayView("40.2")));
    caixa.SetRecebedor(&destinatario);   // a "$ref" from one parameter into another
    TPagtoEncomenda entrada;
    entrada.SetFormaPagto(&dinheiro);
    entrada.SetValor(Money::parse(QByteArrayView("40.2")));

    // The sender object is set as both Remetente and Entregador, and the recipient as both
    // Destinatario and the volume's Recebedor, so each appears twice in the body.
    auto stored = IEncomendaRest().Postar(&nova, {&caixa}, {&entrada});
    ASSERT_TRUE(stored);
    const QJsonObject sent = bodyOf(onlyRequest());
    const BodyIds ids(sent);
    // The second occurrence of a shared object must be a $ref to the first, and $id numbers must
    // stay unique across all three parameters; the checks below resolve each reference through the
    // whole body.
    EXPECT_TRUE(ids.repeated.isEmpty()) << "no \"$id\" repeats in one body";
    const QJsonObject encomenda = sent.value("Encomenda").toObject();
    EXPECT_EQ(ids.resolve(encomenda.value("Entregador")).value("Id").toString(), upper(kCliente1));
    EXPECT_EQ(ids.resolve(encomenda.value("Remetente")).value("Id").toString(), upper(kCliente1));
    EXPECT_EQ(ids.resolve(sent.value("Pagtos").toArray().at(0).toObject().value("FormaPagto")).value("Id").toString(),
              upper(kDinheiro));
    // This reference crosses parameters: the volume's Recebedor, under Itens, must resolve to the
    // recipient defined under Encomenda.
    EXPECT_EQ(ids.resolve(sent.value("Itens").toArray().at(0).toObject().value("Recebedor")).value("Id").toString(),
              upper(kCliente2));

    // The stand-in reads the body the same way: the stored deliverer is the sender.
    auto back = IEncomendaRest().BuscarPorId(stored->Id());
    ASSERT_TRUE(back);
    ASSERT_NE(back->Entregador(), nullptr);
    // Reading the parcel back shows that the server resolved the Entregador reference to the
    // sender's key.
    EXPECT_EQ(back->Entregador()->Id(), kCliente1);
}

TEST_F(EncomendaContractsTest, CancelarCancelsTheParcelAndItsVolumesAndRefusesOneInTransit)
{
    IEncomendaRest rest;
    // Parcel 101 has both volumes posted and none in transit, so it can be cancelled.
    rest.Cancelar(kEnc101);
    auto r = onlyRequest();
    EXPECT_EQ(r.method, QByteArray("POST"));
    EXPECT_EQ(r.path, QStringLiteral("/tarsel/EncomendaRest/Cancelar"));
    // The body holds nothing but the parcel key, under IdEncomenda.
    EXPECT_EQ(bodyOf(r), QJsonObject({{"IdEncomenda", upper(kEnc101)}}));

    EXPECT_EQ(rest.BuscarPorId(kEnc101)->Situacao(), TSituacaoPadrao::spCancelado);
    EXPECT_TRUE(locators(kEnc101, true).isEmpty()) << "SomenteAtivos leaves the cancelled volumes out";
    // With both flags false, the cancelled volumes still come back, two of them, each now
    // cancelled.
    auto all = IItemEncomendaRest().Buscar(kEnc101, false, false);
    ASSERT_EQ(all.size(), 2);
    for (TItemEncomenda *v : all.items())
        EXPECT_EQ(v->Situacao(), TSituacaoItemEncomenda::sieCancelado);
    EXPECT_TRUE(IItemEncomendaRest().Buscar(kEnc101, false, true).isEmpty()) << "EncomendaAtiva: none of a cancelled parcel";

    // Parcel 102 has a volume in transit on freight 5001; the server refuses to cancel it, and the
    // refusal surfaces as EXDataOperationRequestException, so FAIL runs only if nothing was
    // thrown.
    try {
        rest.Cancelar(kEnc102);
        FAIL() << "a parcel in transit was cancelled";
    } catch (const EXDataOperationRequestException &e) {
        EXPECT_EQ(e.ErrorCode(), QStringLiteral("OperationNotAllowed"));
        EXPECT_TRUE(e.ErrorMessage().contains(QStringLiteral("TRÂNSITO"))) << e.ErrorMessage().toStdString();
    }
    // The refused cancellation left parcel 102 active.
    EXPECT_EQ(rest.BuscarPorId(kEnc102)->Situacao(), TSituacaoPadrao::spAtivo);
}

TEST_F(EncomendaContractsTest, VolumeMovementsChangeTheVolumesStatesInLaterReads)
{
    // A volume of parcel 101 that starts out posted.
    const qint64 loc = 250000000101;
    const QDateTime t0(QDate(2026, 1, 5), QTime(6, 0));
    // One move: the call, the route segment, the exact body, the state afterwards, whether the
    // volume then sits on a freight, and the operation type that must be recorded.
    struct Step {
        const char *name;
        std::function<void(IItemEncomendaRest &)> call;
        QString segment;
        QJsonObject body;
        TSituacaoItemEncomenda after;
        bool onFreight;
        TTipoOperacaoItemEncomenda recorded;
    };
    const QString frete = upper(kFrete5001);
    // Board, undo the boarding, board again, unboard, deliver: the state runs EmTransito, Postado,
    // EmTransito, AguardandoEntrega, Entregue. Only undoing the boarding clears the freight;
    // unboarding and delivery keep it.
    const Step steps[] = {
        {"Embarcar", [&](IItemEncomendaRest &r) { r.Embarcar(loc, kFrete5001); }, "Embarcar",
         QJsonObject{{"Localizador", loc}, {"IdFrete", frete}}, TSituacaoItemEncomenda::sieEmTransito, true,
         TTipoOperacaoItemEncomenda::oieEmbarque},
        {"EstornarEmbarque", [&](IItemEncomendaRest &r) { r.EstornarEmbarque(loc); }, "EstornarEmbarque", QJsonObject{{"Localizador", loc}},
         TSituacaoItemEncomenda::siePostado, false, TTipoOperacaoItemEncomenda::oieEstornoEmbarque},
        {"Embarcar again", [&](IItemEncomendaRest &r) { r.Embarcar(loc, kFrete5001); }, "Embarcar",
         QJsonObject{{"Localizador", loc}, {"IdFrete", frete}}, TSituacaoItemEncomenda::sieEmTransito, true,
         TTipoOperacaoItemEncomenda::oieEmbarque},
        {"Desembarcar", [&](IItemEncomendaRest &r) { r.Desembarcar(loc, kFrete5001); }, "Desembarcar",
         QJsonObject{{"Localizador", loc}, {"IdFrete", frete}}, TSituacaoItemEncomenda::sieAguardandoEntrega, true,
         TTipoOperacaoItemEncomenda::oieDesembarque},
        {"Entregar", [&](IItemEncomendaRest &r) { r.Entregar(loc, kCliente2); }, "Entregar",
         QJsonObject{{"Localizador", loc}, {"IdRecebedor", upper(kCliente2)}}, TSituacaoItemEncomenda::sieEntregue, true,
         TTipoOperacaoItemEncomenda::oieEntrega},
    };
    IItemEncomendaRest rest;
    int minute = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        // Each step moves the server clock one minute further, so step one stamps 06:01 and step
        // five stamps 06:05, and the latest operation can be matched to its step by date.
        session.server().setClock(t0.addSecs(60 * ++minute));
        session.server().clearRequests();
        s.call(rest);
        const auto r = onlyRequest();
        EXPECT_EQ(r.method, QByteArray("POST"));
        EXPECT_EQ(r.path, "/tarsel/ItemEncomendaRest/" + s.segment);
        EXPECT_EQ(bodyOf(r), s.body);
        // The raw body must carry the locator as an integer literal, not as a string or a float.
        EXPECT_TRUE(r.body.contains("\"Localizador\":250000000101"));

        auto list = rest.Buscar(kEnc101, false, false);
        TItemEncomenda *v = volume(list, loc);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->Situacao(), s.after);
        if (s.onFreight) {
            ASSERT_NE(v->Frete(), nullptr);
            EXPECT_EQ(v->Frete()->Codigo(), 5001);
        } else {
            EXPECT_EQ(v->Frete(), nullptr);
        }
        auto ops = IOperacaoItemEncomendaRest().BuscarPorEncomenda(kEnc101);
        TOperacaoItemEncomenda *last = nullptr;
        // The last operation found for this locator must be the step just made, with the type and
        // date that step expects.
        for (TOperacaoItemEncomenda *op : ops.items())
            if (op->Item() && op->Item()->Localizador() == loc)
                last = op;
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->Tipo(), s.recorded);
        EXPECT_EQ(last->Data(), t0.addSecs(60 * minute));
    }
    auto list = rest.Buscar(kEnc101, false, false);
    // After delivery to the second client, the volume names that client as its receiver.
    ASSERT_NE(volume(list, loc)->Recebedor(), nullptr);
    EXPECT_EQ(volume(list, loc)->Recebedor()->Id(), kCliente2);
}

TEST_F(EncomendaContractsTest, AMoveOutOfOrderIsRefusedWithTheServersCodeAndChangesNothing)
{
    IItemEncomendaRest rest;
    try {
        // Volume 250000000102 is still posted, so unboarding it is out of order; the server's code
        // and exact message must come through unchanged.
        rest.Desembarcar(250000000102, kFrete5001);
        FAIL() << "a posted volume was unboarded";
    } catch (const EXDataOperationRequestException &e) {
        EXPECT_EQ(e.ErrorCode(), QStringLiteral("OperationNotAllowed"));
        EXPECT_EQ(e.ErrorMessage(), QStringLiteral("O volume 250000000102 está POSTADO."));
    }
    auto list = rest.Buscar(kEnc101, false, false);
    EXPECT_EQ(volume(list, 250000000102)->Situacao(), TSituacaoItemEncomenda::siePostado);
    // Parcel 101 keeps just the two operations it had before, so the refusal recorded no movement.
    EXPECT_EQ(IOperacaoItemEncomendaRest().BuscarPorEncomenda(kEnc101).size(), 2) << "no movement recorded";
}

TEST_F(EncomendaContractsTest, LocatorsTravelAsExactIntegers)
{
    QByteArray body;
    // Replaces the route's answer with an empty 204 and keeps the raw body, so only the client's
    // encoding is checked.
    session.server().setHandler("POST", QStringLiteral("/tarsel/ItemEncomendaRest/EstornarEmbarque"), [&](const standin::RecordedRequest &r) {
        body = r.body;
        return standin::Reply{204, {}, {}, {}};
    });
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; routed through a double it would
    // go out as 9007199254740992, so the body must be written from the integer.
    IItemEncomendaRest().EstornarEmbarque(9007199254740993LL);
    EXPECT_EQ(body, QByteArray(R"({"Localizador":9007199254740993})"));
}

// ------------------------------------------------------------------ methods no window calls

TEST_F(EncomendaContractsTest, MethodsNoWindowCallsSendTheirRequestAndReadTheirAnswer)
{
    struct Case {
        const char *name;
        QString path;
        QByteArray answer;
        QJsonObject body;   // members that must be sent, with their values
        QStringList order;  // body members in call order
        std::function<QString()> call;   // the decoded answer, summarized
        QString decoded;
    };
    const QString enc = upper(kEnc101);
    // Each case scripts its route, makes the call, and reduces the decoded answer to one string,
    // so answer reading and request building are checked together.
    const Case cases[] = {
        {"BuscarPostagens", "OperacaoItemEncomendaRest/postagens",
         R"({"value": [{"$id": 1, "Id": "0C4C1C8E-9E1B-4F43-9D0F-0B8B3C5C1D01", "Tipo": "Postagem", "Data": "2026-01-02T10:15:00"}]})",
         QJsonObject{{"Filtros", QJsonObject{{"DtInicial", "2026-01-01"}, {"IdUnidade", QString::fromLatin1(demo::kUnidadeSaoPaulo)}}}},
         {"Filtros"},
         [] {
             TFiltroOperacaoItemEncomenda f;
             f.SetDtInicial(QDate(2026, 1, 1));
             f.SetIdUnidade(QUuid::fromString(QString::fromLatin1(demo::kUnidadeSaoPaulo)));
             auto list = IOperacaoItemEncomendaRest().BuscarPostagens(&f);
             return list.size() == 1 ? list.at(0)->DescricaoTipo() + ' ' + list.at(0)->Data().toString(Qt::ISODate) : QString();
         },
         "POSTAGEM 2026-01-02T10:15:00"},
        {"BuscarEntregas", "OperacaoItemEncomendaRest/entregas",
         R"({"value": [{"$id": 1, "Tipo": "Entrega", "Obs": "PORTARIA"}, {"$id": 2, "Tipo": "Entrega"}]})",
         QJsonObject{{"Filtros", QJsonObject{{"MostrarCanceladas", true}, {"SentidoRota", 1}}}}, {"Filtros"},
         [] {
             TFiltroOperacaoItemEncomenda f;
             f.SetMostrarCanceladas(true);
             // The direction is set as the number 1 and must go out as 1 in the filter object,
             // unlike the search queries, which send the name Ida.
             f.SetSentidoRota(1);
             auto list = IOperacaoItemEncomendaRest().BuscarEntregas(&f);
             return QString::number(list.size()) + ' ' + (list.isEmpty() ? QString() : list.at(0)->Obs());
         },
         "2 PORTARIA"},
        {"BuscarPorFiltros", "PagtoEncomendaRest/filtros", R"({"value": [{"$id": 1, "Valor": 12.34}]})",
         QJsonObject{{"Filtros", QJsonObject{{"IdOrigem", upper(kSaoPaulo)}, {"DtFinal", "2026-01-31"}}}}, {"Filtros"},
         [] {
             TFiltroPagtoEncomenda f;
             f.SetIdOrigem(kSaoPaulo);
             f.SetDtFinal(QDate(2026, 1, 31));
             auto list = IPagtoEncomendaRest().BuscarPorFiltros(&f);
             // toJsonText must give back the amount as the answer wrote it, 12.34.
             return list.size() == 1 ? QString::fromLatin1(list.at(0)->Valor().toJsonText()) : QString();
         },
         "12.34"},
        {"FinalizarPagamentos", "PagtoEncomendaRest/FinalizarPagamentos", QByteArray(),
         QJsonObject{{"AIdEncomenda", enc}, {"APagtos", QJsonArray{QJsonObject{{"Valor", 5.5}, {"FormaPagto", QJsonObject{{"Id", upper(kDinheiro)}}}}}}},
         {"AIdEncomenda", "APagtos"},
         [] {
             // An empty answer is scripted as a 204; the payment's form must go out nested, with
             // at least its Id.
             TFormaPagto dinheiro;
             dinheiro.SetId(kDinheiro);
             TPagtoEncomenda p;
             p.SetFormaPagto(&dinheiro);
             p.SetValor(Money::parse(QByteArrayView("5.5")));
             IPagtoEncomendaRest().FinalizarPagamentos(kEnc101, {&p});
             return QStringLiteral("ok");
         },
         "ok"},
        {"BuscarPorCategoria", "LanctoFinanceiroRest/BuscarPorCategoria",
         R"({"value": [{"Categoria": "clPostagemEncomenda", "Total": 160.05}, {"Categoria": "clCancelEncomenda", "Total": 0.1}]})",
         QJsonObject{{"Params", QJsonObject{{"IdUsuario", QString::fromLatin1(demo::kAna)}, {"Categorias", QJsonArray{"clVendaPassagem", "clCancelEncomenda"}}}}},
         {"Params"},
         [] {
             // Category names go as enum identifiers such as clVendaPassagem, and the answer rows
             // are untyped, read by member through AsString and AsMoney.
             TFiltroFinanceiro f;
             f.SetIdUsuario(QUuid::fromString(QString::fromLatin1(demo::kAna)));
             f.SetCategorias(tarsel::EnumSet<TCategoriaLancto>{TCategoriaLancto::clVendaPassagem, TCategoriaLancto::clCancelEncomenda});
             const auto rows = ILanctoFinanceiroRest().BuscarPorCategoria(&f);
             QStringList out;
             for (const auto &row : rows)
                 out.append(row.AsString("Categoria") + '=' + QString::fromLatin1(row.AsMoney("Total").toJsonText()));
             return out.join(',');
         },
         "clPostagemEncomenda=160.05,clCancelEncomenda=0.1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = "/tarsel/" + c.path;
        session.server().clearRequests();
        // Each case overrides its own route; the answer is captured by value, so the handler does
        // not depend on the loop's Case. An empty answer becomes a 204 with no body, anything else
        // a 200 JSON reply.
        session.server().setHandler("POST", path, [answer = c.answer](const standin::RecordedRequest &) {
            return answer.isEmpty() ? standin::Reply{204, {}, {}, {}} : standin::Reply{200, answer, "application/json", {}};
        });
        // The call runs before the request is inspected, and its summary must equal the decoded
        // string the case expects.
        EXPECT_EQ(c.call(), c.decoded);
        const auto r = onlyRequest();
        EXPECT_EQ(r.method, QByteArray("POST"));
        EXPECT_EQ(r.path, path);
        // Member order is checked on the raw body; values are checked by subset, so members the
        // case does not list are allowed.
        EXPECT_EQ(memberOrder(r.body), c.order);
        EXPECT_TRUE(subset(c.body, bodyOf(r))) << r.body.constData();
    }
}

TEST_F(EncomendaContractsTest, TheCashFlowSearchSendsEveryCriterionAndReadsTheEntriesInOrder)
{
    TFiltroFinanceiro filtro;
    filtro.SetDtInicial(QDateTime(QDate(2025, 12, 1), QTime(0, 0)));
    filtro.SetDtFinal(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
    auto lanctos = ILanctoFinanceiroRest().Buscar(&filtro);
    const auto r = onlyRequest();
    EXPECT_EQ(r.method, QByteArray("POST"));
    EXPECT_EQ(r.path, QStringLiteral("/tarsel/LanctoFinanceiroRest/Buscar"));
    const QJsonObject params = bodyOf(r).value("Params").toObject();
    // Every criterion must be present, even IdUnidade, IdUsuario and Categorias, which were never
    // set; Localizar, by contrast, sends only what is set.
    for (const char *member : {"DtInicial", "DtFinal", "IdUnidade", "IdUsuario", "Categorias"})
        EXPECT_TRUE(params.contains(QLatin1String(member))) << member;
    // Only the prefix is checked, so whatever follows the seconds is left free.
    EXPECT_TRUE(params.value("DtFinal").toString().startsWith("2025-12-31T23:59:59"));

    // Entries must come back in the answer's order, 100, 101, 103, and the first is the cash
    // posting of parcel 25000101.
    EXPECT_EQ(collect(lanctos.items(), [](TLanctoFinanceiro *l) { return qint64(l->NumLancto()); }), (QList<qint64>{100, 101, 103}));
    TLanctoFinanceiro *first = lanctos.at(0);
    EXPECT_EQ(first->Categoria(), TCategoriaLancto::clPostagemEncomenda);
    EXPECT_EQ(first->Operacao(), TOperacaoFinanceira::ofCredito);
    EXPECT_EQ(first->Valor(), Money::fromUnits(80));
    EXPECT_EQ(first->Historico(), QStringLiteral("POSTAGEM DA ENCOMENDA 25000101"));
    EXPECT_EQ(first->Data(), QDateTime(QDate(2025, 12, 10), QTime(10, 0)));
    ASSERT_NE(first->FormaPagto(), nullptr);
    EXPECT_EQ(first->FormaPagto()->Nome(), QStringLiteral("DINHEIRO"));
}

// ------------------------------------------------------------------ answers that cannot be read

TEST_F(EncomendaContractsTest, NoObjectAnswersGiveAnEmptyResultButA404IsAnError)
{
    const QString path = QStringLiteral("/tarsel/EncomendaRest/id");
    // An empty body, a bare null and a null value must each read as no object rather than an
    // error.
    const QByteArray noObject[] = {QByteArray(), "null", R"({"value": null})"};
    for (const QByteArray &body : noObject) {
        session.server().setHandler("GET", path, [body](const standin::RecordedRequest &) {
            return standin::Reply{200, body, "application/json", {}};
        });
        EXPECT_FALSE(IEncomendaRest().BuscarPorId(kEnc101)) << body.constData();
    }
    // Drops the scripted 200 handler first, so that the error set up next is what answers.
    session.server().clearHandlers();
    session.server().failWithError(path, 404, QStringLiteral("EntityNotFound"), QStringLiteral("Encomenda não encontrada."), 1);
    // A 404 must throw with the server's code and message instead of reading as an empty result.
    try {
        IEncomendaRest().BuscarPorId(kEnc101);
        FAIL() << "a 404 was read as no object";
    } catch (const EXDataOperationRequestException &e) {
        EXPECT_EQ(e.ErrorCode(), QStringLiteral("EntityNotFound"));
        EXPECT_EQ(e.ErrorMessage(), QStringLiteral("Encomenda não encontrada."));
    }
}

TEST_F(EncomendaContractsTest, AnEntityAnswerThatDoesNotFitIsRefusedWithItsReason)
{
    struct Case {
        QByteArray body;
        QString reasonHas;
    };
    // An unknown state name, a string where a locator number belongs, and a single object where a
    // list is expected must each be refused.
    const Case cases[] = {
        {R"({"value": [{"$id": 1, "Localizador": 1, "Situacao": "Perdido"}]})", "Perdido"},
        {R"({"value": [{"$id": 1, "Localizador": "abc"}]})", "Localizador"},
        {R"({"value": {"Localizador": 1}})", QString()},
    };
    const QString path = QStringLiteral("/tarsel/ItemEncomendaRest");
    for (const Case &c : cases) {
        session.server().setHandler("GET", path, [body = c.body](const standin::RecordedRequest &) {
            return standin::Reply{200, body, "application/json", {}};
        });
        try {
            IItemEncomendaRest().Buscar(kEnc101, false, false);
            // ADD_FAILURE rather than FAIL, so an answer read by mistake does not stop the
            // remaining cases.
            ADD_FAILURE() << "read: " << c.body.constData();
        } catch (const tarsel::xdata::EXDataInvalidResponse &e) {
            EXPECT_TRUE(e.message().contains(c.reasonHas)) << e.message().toStdString();
            // The error must also carry the URL of the request whose answer could not be read.
            EXPECT_TRUE(e.url().endsWith(QStringLiteral("ItemEncomendaRest"))) << e.url().toStdString();
        }
    }
}

} // namespace
