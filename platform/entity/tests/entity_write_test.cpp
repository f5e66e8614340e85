// Writing entity JSON: what goes out, what never does, and round trips through the reader.

#include "CountingLoader.h"
#include "EntityReader.h"
#include "EntityWriter.h"
#include "SampleEntities.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace sample;
using tarsel::Money;
using tarsel::entity::EEntityJsonError;
using tarsel::entity::EntityGraph;
using tarsel::entity::EntityReader;
using tarsel::entity::EntityWriter;
using tarsel::entity::ReadOptions;

namespace {

// Each test gets registered sample classes, its own CountingLoader and readers that route proxy
// fetches through it, so loader->calls records every lazy load the test triggers.
class EntityWrite : public ::testing::Test {
protected:
    void SetUp() override { registerSamples(); }

    // Builds a new reader on each call; all readers in one test share the same loader, so its
    // answers and call log span a whole write-then-read round trip.
    EntityReader reader() const
    {
        ReadOptions options;
        options.loader = loader;
        return EntityReader(options);
    }
    // Records a test failure showing the bytes when they are not valid JSON; a document that is
    // not an object yields an empty QJsonObject, which the later expectations then catch.
    static QJsonObject parsed(const QByteArray &json)
    {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << json.constData();
        return doc.object();
    }

    std::shared_ptr<CountingLoader> loader = std::make_shared<CountingLoader>();
};

// Exercises what the writer must handle after a read: $id/$ref sharing (the operation points back
// at the ticket, both payments share one kind), proxies for Linha, LanctoFinanceiro and Passageiro
// that are never fetched, an @xdata.type annotation, a Numero above 2^53, money at four decimals
// up to the largest raw value, a date-time without seconds and the 1899-12-30 zero date.
const QByteArray kTicket = R"j({"$id": 1, "@xdata.type": "XData.Default.Passagem",
 "Id": "6f2a9c1e-3b4d-4e5f-8a9b-0c1d2e3f4a5b",
 "Servico": {"$id": 2, "Codigo": 1234, "Linha@xdata.proxy": "Servico(1)/Linha"},
 "Numero": 9007199254740993, "Valor": 10.125, "ValorDesconto": 0.0001, "Situacao": "spCancelada",
 "Operacoes": [{"$id": 3, "Passagem": {"$ref": 1}, "Tipo": "topDevolucao", "Data": "2024-03-15T14:05:07.25",
   "Pagamentos": [
     {"$id": 4, "FormaPagto": {"$id": 5, "Nome": "PIX"}, "Valor": -3.5, "Operacao": {"$ref": 3},
      "LanctoFinanceiro@xdata.proxy": "PagtoPassagem(4)/LanctoFinanceiro"},
     {"$id": 6, "FormaPagto": {"$ref": 5}, "Valor": 922337203685477.5807, "Operacao": {"$ref": 3}}]}],
 "DtEmbarque": "2024-03-15T14:05", "DataValidade": "1899-12-30", "Passageiro@xdata.proxy": "Passagem(1)/Passageiro"})j";

TEST_F(EntityWrite, TicketRoundTripKeepsSharingAndLeavesUnloadedAssociationsOut)
{
    EntityGraph graph = reader().readObject<TPassagem>(kTicket);
    const QByteArray out = EntityWriter::toJson(graph.root());

    // Annotations, unfetched proxies and the computed ValorSubTotal and DescricaoServico never go
    // out, and nothing in this graph is written as null.
    EXPECT_FALSE(out.contains("@xdata.type"));
    EXPECT_FALSE(out.contains("Linha"));
    EXPECT_FALSE(out.contains("LanctoFinanceiro"));
    EXPECT_FALSE(out.contains("Passageiro"));
    EXPECT_FALSE(out.contains("ValorSubTotal"));
    EXPECT_FALSE(out.contains("DescricaoServico"));
    EXPECT_FALSE(out.contains("null"));
    // The root keeps $id 1 and it is the first member written.
    EXPECT_TRUE(out.startsWith(R"({"$id":1,)"));
    EXPECT_TRUE(out.contains(R"("Numero":9007199254740993)"));
    EXPECT_TRUE(out.contains(R"("Valor":10.125)"));
    EXPECT_TRUE(out.contains(R"("ValorDesconto":0.0001)"));
    EXPECT_TRUE(out.contains(R"("Valor":-3.5)"));
    EXPECT_TRUE(out.contains(R"("Valor":922337203685477.5807)"));
    // Date-times gain seconds and milliseconds even where the input had none; the date-only member
    // keeps date form, and the GUID comes out in upper case.
    EXPECT_TRUE(out.contains(R"("DtEmbarque":"2024-03-15T14:05:00.000")"));
    EXPECT_TRUE(out.contains(R"("Data":"2024-03-15T14:05:07.250")"));
    EXPECT_TRUE(out.contains(R"("DataValidade":"1899-12-30")"));
    EXPECT_TRUE(out.contains(R"("Id":"6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B")"));
    EXPECT_TRUE(out.contains(R"("Situacao":"spCancelada")"));

    const QJsonObject root = parsed(out);
    const QJsonObject op = root.value("Operacoes").toArray().at(0).toObject();
    // A repeated object goes out as {"$ref": n} with the number given at its first occurrence, so
    // sharing survives without writing the object twice.
    EXPECT_EQ(op.value("Passagem").toObject(), QJsonObject({{"$ref", root.value("$id")}}));
    const QJsonArray pays = op.value("Pagamentos").toArray();
    const QJsonObject kind = pays.at(0).toObject().value("FormaPagto").toObject();
    EXPECT_EQ(pays.at(1).toObject().value("FormaPagto").toObject(), QJsonObject({{"$ref", kind.value("$id")}}));

    // Read back what was written: the same values and the same sharing.
    EntityGraph again = reader().readObject<TPassagem>(out);
    auto *a = graph.rootAs<TPassagem>();
    auto *b = again.rootAs<TPassagem>();
    EXPECT_EQ(b->FNumero, a->FNumero);
    EXPECT_EQ(b->FValor, a->FValor);
    EXPECT_EQ(b->FValorDesconto, a->FValorDesconto);
    EXPECT_EQ(b->FSituacao, a->FSituacao);
    EXPECT_EQ(b->FDtEmbarque, a->FDtEmbarque);
    // The zero date read from the input became an invalid QDate, written back as 1899-12-30 and
    // read as invalid again.
    EXPECT_FALSE(b->FDataValidade.isValid());
    TOperacaoPassagem *op2 = b->Operacoes()->Items(0);
    EXPECT_EQ(op2->Passagem(), b);
    EXPECT_EQ(op2->Pagamentos()->Items(0)->FormaPagto(), op2->Pagamentos()->Items(1)->FormaPagto());
    // 922337203685477.5807 equals the largest qint64 raw value, so Money's raw value is the amount
    // times 10000.
    EXPECT_EQ(op2->Pagamentos()->Items(1)->FValor, Money::fromRaw(std::numeric_limits<qint64>::max()));
    // Writing the re-read graph reproduces the bytes exactly: read-then-write settles on the same
    // output.
    EXPECT_EQ(EntityWriter::toJson(b), out);
}

TEST_F(EntityWrite, UnloadedAssociationsNeverGoOutAsNullOrEmptyList)
{
    // Only Unidades has an answer; fetching Endereco's proxy would throw CountingLoader's 404
    // Exception.
    loader->answers.insert(QStringLiteral("Empresa(1)/Unidades"), R"({"value": []})");
    const QByteArray json = R"({"$id": 1, "NomeFantasia": "A", "Unidades@xdata.proxy": "Empresa(1)/Unidades",
        "Endereco@xdata.proxy": "Empresa(1)/Endereco", "Contatos": []})";
    EntityGraph graph = reader().readObject<TEmpresa>(json);
    auto *e = graph.rootAs<TEmpresa>();

    QJsonObject out = parsed(EntityWriter::toJson(e));
    EXPECT_FALSE(out.contains("Unidades"));
    EXPECT_FALSE(out.contains("Endereco"));
    // Contatos arrived as [] in the document, so it is loaded and goes out as [].
    EXPECT_EQ(out.value("Contatos"), QJsonArray());  // delivered empty: a real empty list

    // Once read, a list is the agent's to change; writing an association marks it loaded.
    ASSERT_TRUE(e->Unidades()->IsEmpty());
    // Setting the reference replaces the proxy without fetching it and makes Endereco go out, as
    // null.
    e->SetEndereco(nullptr);
    out = parsed(EntityWriter::toJson(e));
    EXPECT_EQ(out.value("Unidades"), QJsonArray());
    EXPECT_TRUE(out.contains("Endereco"));
    EXPECT_TRUE(out.value("Endereco").isNull());
    EXPECT_EQ(loader->calls.size(), 1);
}

TEST_F(EntityWrite, AssociationsTheDocumentDidNotMentionStayOut)
{
    // With neither key nor proxy, reading Endereco and Unidades returns null and an empty list
    // without any loader call, and neither is then written.
    EntityGraph graph = reader().readObject<TEmpresa>(R"({"$id": 1, "NomeFantasia": "A"})");
    auto *e = graph.rootAs<TEmpresa>();
    EXPECT_EQ(e->Endereco(), nullptr);
    EXPECT_TRUE(e->Unidades()->IsEmpty());
    QJsonObject out = parsed(EntityWriter::toJson(e));
    EXPECT_FALSE(out.contains("Endereco"));
    EXPECT_FALSE(out.contains("Unidades"));

    // The unit lives on the stack until the write; once the list has an element, Unidades goes out
    // with it.
    TUnidadeEmpresa unit;
    unit.FCodigo = QStringLiteral("009");
    e->Unidades()->Add(&unit);
    out = parsed(EntityWriter::toJson(e));
    ASSERT_EQ(out.value("Unidades").toArray().size(), 1);
    EXPECT_EQ(out.value("Unidades").toArray().at(0).toObject().value("Codigo").toString(), QStringLiteral("009"));
    EXPECT_TRUE(loader->calls.isEmpty());
}

TEST_F(EntityWrite, UnloadedReferenceIsSentBackAsItsReference)
{
    // Estado arrives only as an @xdata.ref, so the writer echoes the same reference key instead of
    // an Estado object.
    const QByteArray json = R"j({"Nome": "CAMPINAS", "Estado@xdata.ref": "Estado(11111111-2222-4333-8444-555555555555)"})j";
    EntityGraph graph = reader().readObject<TCidade>(json);
    const QJsonObject out = parsed(EntityWriter::toJson(graph.root()));
    EXPECT_EQ(out.value("Estado@xdata.ref").toString(), QStringLiteral("Estado(11111111-2222-4333-8444-555555555555)"));
    EXPECT_FALSE(out.contains("Estado"));
    // NomeCompleto would read Estado; the empty call log shows writing resolved nothing.
    EXPECT_FALSE(out.contains("NomeCompleto"));
    EXPECT_TRUE(loader->calls.isEmpty());
}

TEST_F(EntityWrite, ExcludedComputedMaskedAndNullableMembers)
{
    TUsuario user;
    user.FNome = QStringLiteral("JOAO");
    user.FSenha = QStringLiteral("segredo");
    user.FNovaSenha = QStringLiteral("outro");
    const QByteArray userJson = EntityWriter::toJson(&user);
    // Senha and NovaSenha are dropped by XDataExcludeProperty, values included, and the computed
    // SituacaoStr is not written.
    EXPECT_FALSE(userJson.contains(R"("Senha")"));
    EXPECT_FALSE(userJson.contains(R"("NovaSenha")"));
    EXPECT_FALSE(userJson.contains("segredo"));
    EXPECT_FALSE(userJson.contains("SituacaoStr"));
    EXPECT_TRUE(userJson.contains(R"("Empresa":null)"));  // a new object's association is loaded (empty)

    TEmpresa company;
    // SetCnpj strips the mask; the key Cnpj then carries the digit string, not the masked getter's
    // text.
    company.SetCnpj(QStringLiteral("12.345.678/0001-99"));
    QJsonObject out = parsed(EntityWriter::toJson(&company));
    EXPECT_EQ(out.value("Cnpj").toString(), QStringLiteral("12345678000199"));
    EXPECT_FALSE(out.contains("CnpjDigitos"));
    // A Nullable with no value writes null; assigning an empty QString gives it a value, written
    // as an empty string.
    EXPECT_TRUE(out.value("InscEstadual").isNull());
    company.FInscEstadual = QString();
    out = parsed(EntityWriter::toJson(&company));
    EXPECT_EQ(out.value("InscEstadual"), QJsonValue(QString()));

    TContatoEmpresa contact;
    // Quote, backslash and tab must be escaped for the text to parse back unchanged.
    contact.FNome = QStringLiteral("Aspas \" e \\ e\ttab");
    const QByteArray c = EntityWriter::toJson(&contact);
    EXPECT_EQ(parsed(c).value("Nome").toString(), contact.FNome);
}

TEST_F(EntityWrite, DefaultsLeftOutWhereTheClassSaysSo)
{
    TFiltroEncomenda filter;
    // NonDefault with every member at its default writes an empty object with no $id.
    EXPECT_EQ(EntityWriter::toJson(&filter), QByteArray("{}"));
    filter.FLocalizador = Q_INT64_C(123456789012);
    EXPECT_EQ(EntityWriter::toJson(&filter), QByteArray(R"({"Localizador":123456789012})"));
    filter.FEncomendaAtiva = true;
    filter.FCategorias = {TCategoriaLancto::clPostagemEncomenda, TCategoriaLancto::clCancelPassagem};
    filter.FSentidoRota = TSentidoLocomocao::slVolta;
    // Members follow property declaration order; the set lists names in enumerator order although
    // assigned the other way round.
    EXPECT_EQ(EntityWriter::toJson(&filter),
              QByteArray(R"({"Localizador":123456789012,"Categorias":["clCancelPassagem","clPostagemEncomenda"],)"
                         R"("EncomendaAtiva":true,"SentidoRota":"Volta"})"));

    // Every member of an XData plain object goes out, zero dates and the empty set too.
    TFiltroFinanceiro all;
    // Without JsonInclude, $id 1 comes first and every member is written, defaults included.
    EXPECT_EQ(EntityWriter::toJson(&all),
              QByteArray(R"({"$id":1,"DtInicial":"1899-12-30T00:00:00.000","DtFinal":"1899-12-30T00:00:00.000",)"
                         R"("IdUnidade":"00000000-0000-0000-0000-000000000000","Categorias":[]})"));
    EntityGraph back = reader().readObject<TFiltroFinanceiro>(EntityWriter::toJson(&all));
    EXPECT_FALSE(back.rootAs<TFiltroFinanceiro>()->FDtInicial.isValid());
}

TEST_F(EntityWrite, CamelCaseNamesAndOutputMembers)
{
    TEmitente e;
    e.FCnpj = QStringLiteral("1");
    e.FRazaoSocial = QStringLiteral("X");
    e.FIdLocalidade = QStringLiteral("5");
    e.FUf = QStringLiteral("SP");
    const QByteArray out = EntityWriter::toJson(&e);
    EXPECT_EQ(out, QByteArray(R"({"cnpj":"1","razaoSocial":"X","idLocalidade":"5","UF":"SP","resumo":"X/SP"})"));
    EntityGraph back = reader().readObject<TEmitente>(R"({"cnpj":"2","UF":"RJ","resumo":"ignorado","Cnpj":"3"})");
    auto *b = back.rootAs<TEmitente>();
    EXPECT_EQ(b->FCnpj, QStringLiteral("2"));
    EXPECT_EQ(b->Resumo(), QStringLiteral("/RJ"));
}

TEST_F(EntityWrite, NewerStyleHasNoInstanceIdsSoACycleIsRefused)
{
    TNo a, b;
    a.FNome = QStringLiteral("A");
    b.FNome = QStringLiteral("B");
    // a and b point at each other, and without $ids there is no $ref to close the loop, so the
    // writer throws.
    a.FProximo.Set(&b);
    b.FProximo.Set(&a);
    EXPECT_THROW(EntityWriter::toJson(&a), EEntityJsonError);
    b.FProximo.Set(nullptr);
    // Clearing b's pointer ends the chain; the null association is a default and B's Proximo stays
    // out.
    EXPECT_EQ(EntityWriter::toJson(&a), QByteArray(R"({"Nome":"A","Proximo":{"Nome":"B"}})"));

    TFiltroUsuario owner;
    owner.Situacoes()->Add(new TFiltroSituacao);
    // Owner and element are numbered 1 and 2 in write order, and the default Situacao still goes
    // out.
    EXPECT_EQ(EntityWriter::toJson(&owner), QByteArray(R"({"$id":1,"Situacoes":[{"$id":2,"Situacao":"Ativo"}]})"));
}

TEST_F(EntityWrite, BodyMembersShareOneNumbering)
{
    TEstado sp;
    sp.FUf = QStringLiteral("SP");
    TCidade a;
    a.SetEstado(&sp);
    // Builds a body by hand: name() precedes each value, and take() returns the bytes once
    // endObject has closed the object.
    EntityWriter w;
    w.beginObject();
    w.name(QStringLiteral("Cidade"));
    // The city is numbered 1 and its Estado 2, so the later top-level Estado shares that numbering
    // and goes out as {"$ref":2}.
    w.writeObject(&a);
    w.name(QStringLiteral("Estado"));
    w.writeObject(&sp);
    w.name(QStringLiteral("Valor"));
    // Raw 125000 at four decimal places writes as 12.5.
    w.writeValue(QVariant::fromValue(Money::fromRaw(125000)));
    w.name(QStringLiteral("Documento"));
    w.writeValue(QVariant::fromValue(tarsel::Nullable<QString>()));
    w.name(QStringLiteral("Sentido"));
    w.writeValue(QVariant::fromValue(TSentidoLocomocao::slVolta));
    w.name(QStringLiteral("Data"));
    // A QDate writes in date-only form, "2024-01-02".
    w.writeValue(QDate(2024, 1, 2));
    w.endObject();
    const QByteArray body = w.take();
    EXPECT_TRUE(body.contains(R"("Estado":{"$ref":2})")) << body.constData();
    EXPECT_TRUE(body.contains(R"("Valor":12.5)"));
    EXPECT_TRUE(body.contains(R"("Documento":null)"));
    EXPECT_TRUE(body.contains(R"("Sentido":"Volta")"));
    EXPECT_TRUE(body.contains(R"("Data":"2024-01-02")"));
    EXPECT_FALSE(parsed(body).isEmpty());
}

TEST_F(EntityWrite, ValueWithoutANameIsAnError)
{
    TPassagem t;
    // 9 is past the four registered TSituacaoPassagem names, so the writer has no name for it and
    // throws.
    t.FSituacao = static_cast<TSituacaoPassagem>(9);
    EXPECT_THROW(EntityWriter::toJson(&t), EEntityJsonError);
}

} // namespace
