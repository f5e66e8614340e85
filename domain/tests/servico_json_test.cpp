// Services sold on a stretch as the main server sends them: inline objects, "$ref" to an
// earlier object, lazy associations by proxy and by reference, and what goes back.

#include "CountingLoader.h"
#include "Domain.Common.Tipos.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Frete.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Servico.h"
#include "Domain.Model.TabelaPreco.h"
#include "EntityErrors.h"
#include "EntityLazy.h"
#include "EntityReader.h"
#include "EntityWriter.h"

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

// Each proxy address from the record below is a key in the loader's answers, so a lazy load of the
// service's line is counted under this exact string.
const char *kServicoUrl = "Servico(6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B)/Linha";
// The address of city A's line proxy; city A is both the service's SecaoInicial and the stretch's
// CidadeA, so loading it once covers both paths.
const char *kSecaoUrl = "CidadeLinha(C0000000-0000-4000-8000-00000000000A)/Linha";

// What BuscarServicoTrajeto answers: the first section is also the stretch's city A
// ("$ref"), the line comes as a proxy twice, the company as a reference, the seats as a
// lazy list; the server's own output members are ignored and recomputed.
const QByteArray kServicoTrajetoJson = R"j({
 "Servico": {"$id": 1, "@xdata.type": "XData.Default.Servico", "Id": "6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B",
   "Codigo": 1234, "Empresa@xdata.ref": "Empresa(A0000000-0000-4000-8000-000000000001)",
   "IdCarro": "00000000-0000-0000-0000-000000000000",
   "Linha@xdata.proxy": "Servico(6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B)/Linha",
   "SentidoLinha": "Ida", "Data": "2025-03-05", "Hora": "08:00:00", "Situacao": "ssAtivo",
   "ReservaAssentoUnidade": false,
   "AssentosUnidades@xdata.proxy": "Servico(6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B)/AssentosUnidades",
   "ViagemExtra": true,
   "SecaoInicial": {"$id": 2, "@xdata.type": "XData.Default.CidadeLinha", "Id": "C0000000-0000-4000-8000-00000000000A",
     "Cidade": {"$id": 3, "Id": "D0000000-0000-4000-8000-000000000001", "Codigo": 1, "Nome": "SÃO PAULO",
                "Estado": {"$id": 4, "Id": "E0000000-0000-4000-8000-000000000001", "Nome": "SÃO PAULO", "Uf": "SP"}},
     "Linha@xdata.proxy": "CidadeLinha(C0000000-0000-4000-8000-00000000000A)/Linha",
     "Sequencia": 1, "Situacao": "Ativo", "TempoIda": 0, "TempoVolta": 210},
   "SecaoFinal@xdata.ref": "CidadeLinha(C0000000-0000-4000-8000-00000000000B)",
   "Viagem": null},
 "Trajeto": {"$id": 5, "Id": "F0000000-0000-4000-8000-000000000001",
   "Tabela@xdata.ref": "TabelaPreco(F0000000-0000-4000-8000-0000000000AA)",
   "TrajetoLinha": {"$id": 6, "Id": "F0000000-0000-4000-8000-000000000002", "CidadeA": {"$ref": 2},
     "CidadeB": {"$id": 7, "Id": "C0000000-0000-4000-8000-00000000000B",
       "Cidade": {"$id": 8, "Id": "D0000000-0000-4000-8000-000000000002", "Codigo": 2, "Nome": "MANAUS",
                  "Estado": {"$id": 9, "Id": "E0000000-0000-4000-8000-000000000002", "Nome": "AMAZONAS", "Uf": "AM"}},
       "Sequencia": 2, "Situacao": "Ativo", "TempoIda": 120, "TempoVolta": 0},
     "Situacao": "Ativo", "Distancia": 100.5},
   "ValorDescontoIda": 2.4, "ValorDescontoVolta": 1, "Situacao": "Ativo"},
 "CodigoCarro": "1020",
 "DtSaida": "2000-01-01T00:00:00", "DtChegada": "2000-01-01T00:00:00", "Duracao": "9:99",
 "Valor": 999, "ValorTarifa": 999, "TipoServico": "X", "IdLinha": "F0000000-0000-4000-8000-0000000000FF"
})j";

// The one answer given to both line proxies. Its own Empresa and Cidades stay proxies with no
// answer registered, so the tests never touch them, and the writer must leave them out.
const QByteArray kLinhaJson = R"j({"$id": 1, "@xdata.type": "XData.Default.Linha",
 "Id": "B0000000-0000-4000-8000-000000000001", "Prefixo": "SP-AM 01", "Nome": "SÃO PAULO - MANAUS",
 "Empresa@xdata.proxy": "Linha(B0000000-0000-4000-8000-000000000001)/Empresa",
 "Cidades@xdata.proxy": "Linha(B0000000-0000-4000-8000-000000000001)/Cidades",
 "DtCadastro": "2019-05-20", "Situacao": "Ativo", "ValorKm": 0.123456, "TipoServico": "Leito c/ ar",
 "Categoria": "clInterestadual", "RotaVinculada": null, "ValorPedagio": 1.5, "ValorSeguro": 0.25})j";

// Reads the main server's JSON through a counting loader, so every test can check how many GETs a
// read, an access or a write caused.
class ServicoJson : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry must be filled before any read, since the reader finds entity types by
        // class.
        RegisterDomainModel();
        // Both proxies get the same line JSON. Each access that loads a proxy shows up once per
        // address in carregador->calls.
        carregador->answers.insert(QString::fromLatin1(kServicoUrl), kLinhaJson);
        carregador->answers.insert(QString::fromLatin1(kSecaoUrl), kLinhaJson);
    }
    // Builds a new reader for each read. All readers share the fixture's loader, so the answers
    // and call counts carry over between reads within a test.
    EntityReader Leitor() const
    {
        ReadOptions options;
        options.loader = carregador;
        return EntityReader(options);
    }
    // Shared between the fixture and every reader's options. The test adds answers to it after the
    // read, and lazy loads happen long after Leitor() returns.
    std::shared_ptr<CountingLoader> carregador = std::make_shared<CountingLoader>();
};

TEST_F(ServicoJson, ReadsTheRecordAndRecomputesItsMembers)
{
    // Parsing resolves "$id"/"$ref" within the document but leaves proxies and references
    // unloaded.
    EntityGraph grafo = Leitor().readObject<TServicoTrajeto>(kServicoTrajetoJson);
    auto *st = grafo.rootAs<TServicoTrajeto>();
    ASSERT_NE(st, nullptr);
    TServico *s = st->Servico();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Codigo(), 1234);
    EXPECT_EQ(s->Situacao(), TSituacaoServico::ssAtivo);
    EXPECT_TRUE(s->ViagemExtra());
    EXPECT_EQ(s->Viagem(), nullptr);
    EXPECT_EQ(st->CodigoCarro(), QStringLiteral("1020"));
    ASSERT_NE(st->Trajeto(), nullptr);
    // CidadeA is the "$ref": 2 in the document, so it must be the very object read as
    // SecaoInicial, not a second copy.
    EXPECT_EQ(st->Trajeto()->TrajetoLinha()->CidadeA(), s->SecaoInicial());  // the same instance
    // Reading alone issues no GET. Both line proxies and the SecaoFinal and Empresa references
    // wait for first access.
    EXPECT_TRUE(carregador->calls.isEmpty());

    // Departure in São Paulo at 08:00, arrival two hours later in Manaus' time.
    EXPECT_EQ(st->DtSaida(), QDateTime(QDate(2025, 3, 5), QTime(8, 0)));
    // The server sent DtSaida and DtChegada as 2000-01-01 and Duracao as "9:99". These are
    // recomputed from Data, Hora and CidadeB's TempoIda of 120, giving 08:00 plus two hours, shown
    // as 09:00 in Manaus' time.
    EXPECT_EQ(st->DtChegada(), QDateTime(QDate(2025, 3, 5), QTime(9, 0)));
    // 120 minutes of TempoIda formatted as hours:minutes gives "2:00", replacing the server's
    // "9:99".
    EXPECT_EQ(st->Duracao(), QStringLiteral("2:00"));
    EXPECT_EQ(st->ValorTarifa(), Money::fromCents(1241));  // loads the line through city A
    // The server's 999 for Valor and ValorTarifa is ignored. Both come from the loaded line and
    // the stretch's discounts.
    EXPECT_EQ(st->Valor(), Money::fromCents(1001));
    // The display text is the line's "Leito c/ ar" in upper case, not the server's "X".
    EXPECT_EQ(st->TipoServico(), QStringLiteral("LEITO C/ AR"));  // loads the service's line
    // IdLinha is taken from the loaded line, not from the server's IdLinha member.
    EXPECT_EQ(st->IdLinha(), QUuid("B0000000-0000-4000-8000-000000000001"));
    // IdTrajeto is the TrajetoLinha's Id, not the Trajeto's own Id.
    EXPECT_EQ(st->IdTrajeto(), QUuid("F0000000-0000-4000-8000-000000000002"));
    EXPECT_EQ(s->Descricao(), QStringLiteral("Serviço: 1234 | Linha: SP-AM 01 | Saída: 05/03/2025 às 08:00"));

    // One GET per proxy, none after.
    EXPECT_EQ(carregador->calls.count(QString::fromLatin1(kServicoUrl)), 1);
    // City A's line proxy is loaded separately from the service's, even though both answers are
    // the same JSON.
    EXPECT_EQ(carregador->calls.count(QString::fromLatin1(kSecaoUrl)), 1);
    // The call count is noted here so the accesses below can prove they hit the loaded objects,
    // not the loader.
    const qsizetype chamadas = carregador->calls.size();
    EXPECT_EQ(st->Valor(), Money::fromCents(1001));
    EXPECT_EQ(s->Linha()->Categoria(), TCategoriaLinha::clInterestadual);
    EXPECT_EQ(s->Linha()->ValorPedagio(), 1.5);
    EXPECT_EQ(carregador->calls.size(), chamadas);

    // A reference loads its entity by canonical id, once.
    const QString finalUrl = QStringLiteral("CidadeLinha(C0000000-0000-4000-8000-00000000000B)");
    // The answer is registered only now, after the read. This works because SecaoFinal is a
    // reference that is resolved on its first access.
    carregador->answers.insert(finalUrl, R"j({"$id": 1, "Id": "C0000000-0000-4000-8000-00000000000B",
      "Sequencia": 9, "TempoIda": 480, "TempoVolta": 0, "Situacao": "Ativo"})j");
    ASSERT_NE(s->SecaoFinal(), nullptr);
    // 480 minutes of TempoIda reads as "08:00".
    EXPECT_EQ(s->SecaoFinal()->TempoIdaStr(), QStringLiteral("08:00"));
    EXPECT_EQ(s->SecaoFinal()->Sequencia(), 9);
    // Repeated SecaoFinal() calls above made only one request to the reference's canonical
    // address.
    EXPECT_EQ(carregador->calls.count(finalUrl), 1);
}

TEST_F(ServicoJson, WritesOutputMembersAndLeavesUnloadedAssociationsAlone)
{
    // A fresh graph, so no proxy has been loaded yet and the loader's call list is empty.
    EntityGraph grafo = Leitor().readObject<TServicoTrajeto>(kServicoTrajetoJson);
    auto *st = grafo.rootAs<TServicoTrajeto>();
    ASSERT_NE(st, nullptr);
    // Writing loads nothing: output members that need an unloaded line read as empty.
    const QJsonObject antes = QJsonDocument::fromJson(EntityWriter::toJson(st)).object();
    EXPECT_TRUE(carregador->calls.isEmpty());
    EXPECT_FALSE(antes.contains(QStringLiteral("TipoServico")));
    EXPECT_EQ(antes.value(QStringLiteral("Duracao")).toString(), QStringLiteral("2:00"));
    // An unloaded proxy is neither loaded nor written as null.
    EXPECT_FALSE(antes.value(QStringLiteral("Servico")).toObject().contains(QStringLiteral("Linha")));

    // These accesses force both line proxies to load, so the second write can recompute every
    // output member.
    ASSERT_NE(st->Servico()->Linha(), nullptr);
    ASSERT_NE(st->Trajeto()->TrajetoLinha()->CidadeA()->Linha(), nullptr);
    const QByteArray json = EntityWriter::toJson(st);
    const QJsonObject raiz = QJsonDocument::fromJson(json).object();
    // The raw JSON is streamed on failure, because an empty object means the writer output could
    // not be parsed.
    ASSERT_FALSE(raiz.isEmpty()) << json.constData();

    // Output members, recomputed from the loaded lines.
    EXPECT_EQ(raiz.value(QStringLiteral("Valor")).toDouble(), 10.01);
    // 12.41 is the 1241 cents ValorTarifa() returned after reading, written in currency units.
    EXPECT_EQ(raiz.value(QStringLiteral("ValorTarifa")).toDouble(), 12.41);
    EXPECT_EQ(raiz.value(QStringLiteral("Duracao")).toString(), QStringLiteral("2:00"));
    // Only the prefix is checked, since the written form may carry seconds or an offset after the
    // minutes.
    EXPECT_TRUE(raiz.value(QStringLiteral("DtChegada")).toString().startsWith(QStringLiteral("2025-03-05T09:00")));
    EXPECT_EQ(raiz.value(QStringLiteral("TipoServico")).toString(), QStringLiteral("LEITO C/ AR"));
    EXPECT_EQ(raiz.value(QStringLiteral("CodigoCarro")).toString(), QStringLiteral("1020"));
    EXPECT_FALSE(raiz.contains(QStringLiteral("$id")));  // defaults left out, no instance ids

    const QJsonObject servico = raiz.value(QStringLiteral("Servico")).toObject();
    ASSERT_FALSE(servico.isEmpty());
    // Computed members of an entity never travel.
    EXPECT_FALSE(servico.contains(QStringLiteral("DataHora")));
    EXPECT_FALSE(servico.contains(QStringLiteral("Descricao")));
    // Never loaded: not sent as null or [] (the server's cascades would clear them).
    EXPECT_FALSE(servico.contains(QStringLiteral("AssentosUnidades")));
    EXPECT_FALSE(servico.contains(QStringLiteral("FreteVinculado")));
    EXPECT_FALSE(servico.contains(QStringLiteral("SecaoFinal")));
    // An unloaded reference goes back as its "@xdata.ref" address, never as an inline object.
    EXPECT_EQ(servico.value(QStringLiteral("SecaoFinal@xdata.ref")).toString(),
              QStringLiteral("CidadeLinha(C0000000-0000-4000-8000-00000000000B)"));
    // Empresa came as a reference and was never accessed, so no inline object is written for it.
    EXPECT_FALSE(servico.contains(QStringLiteral("Empresa")));
    EXPECT_EQ(servico.value(QStringLiteral("SentidoLinha")).toString(), QStringLiteral("Ida"));

    const QJsonObject trajeto = raiz.value(QStringLiteral("Trajeto")).toObject();
    // ValorIda and ValorVolta are computed on the stretch and stay out, while the stored discount
    // goes back.
    EXPECT_FALSE(trajeto.contains(QStringLiteral("ValorIda")));
    EXPECT_FALSE(trajeto.contains(QStringLiteral("ValorVolta")));
    EXPECT_EQ(trajeto.value(QStringLiteral("ValorDescontoIda")).toDouble(), 2.4);
    const QJsonObject trajetoLinha = trajeto.value(QStringLiteral("TrajetoLinha")).toObject();
    // ValorTrajeto is computed and not sent.
    EXPECT_FALSE(trajetoLinha.contains(QStringLiteral("ValorTrajeto")));
    const QJsonObject cidadeB = trajetoLinha.value(QStringLiteral("CidadeB")).toObject();
    // Only the stored minutes travel. The "08:00"-style text form stays out.
    EXPECT_FALSE(cidadeB.contains(QStringLiteral("TempoIdaStr")));
    EXPECT_EQ(cidadeB.value(QStringLiteral("TempoIda")).toInt(), 120);
    // The shared first section goes out once.
    EXPECT_TRUE(trajetoLinha.value(QStringLiteral("CidadeA")).toObject().contains(QStringLiteral("$ref")));

    const QJsonObject linha = servico.value(QStringLiteral("Linha")).toObject();
    // The line's stored value goes back in its JSON spelling, not upper-cased like the output
    // member.
    EXPECT_EQ(linha.value(QStringLiteral("TipoServico")).toString(), QStringLiteral("Leito c/ ar"));
    EXPECT_FALSE(linha.contains(QStringLiteral("TipoServicoStr")));
    // Cidades was a proxy never accessed, so it is absent, just like the unloaded associations of
    // the service.
    EXPECT_FALSE(linha.contains(QStringLiteral("Cidades")));
}

// Each enumeration accepts only its own JSON names: the JSON name of a value may be its identifier
// (ssAtivo), a text with spaces (Em Embarque) or a word (Servico).
TEST_F(ServicoJson, BadEnumerationNamesAreRefused)
{
    struct Case {
        const char *nome;
        QByteArray json;
    };
    // Each case is a different wrong spelling of a Linha enumeration. "LEITO C/ AR" is refused
    // even though it is the output text the service shows.
    const Case cases[] = {
        {"database code of a coach class", R"j({"Id": "B0000000-0000-4000-8000-000000000001", "TipoServico": "LCA"})j"},
        {"display text of a coach class", R"j({"TipoServico": "LEITO C/ AR"})j"},
        {"value name instead of the JSON name", R"j({"TipoServico": "tslLeitoComAr"})j"},
        {"unknown category", R"j({"Categoria": "clNenhuma"})j"},
    };
    // A new reader per case, so one failed read cannot leave state behind for the next.
    for (const Case &c : cases)
        EXPECT_THROW(Leitor().readObject<TLinha>(c.json), EEntityJsonError) << c.nome;
    // A single-letter code is refused, while "ssAtivo" is accepted in the service record above.
    EXPECT_THROW(Leitor().readObject<TServico>(R"j({"Situacao": "A"})j"), EEntityJsonError);
    // The identifier is refused here because this enumeration's JSON name is "Em Embarque".
    EXPECT_THROW(Leitor().readObject<TViagem>(R"j({"Situacao": "svEmEmbarque"})j"), EEntityJsonError);
    EXPECT_THROW(Leitor().readObject<TFrete>(R"j({"OrigemInclusao": "S"})j"), EEntityJsonError);

    // The accepted spellings, for contrast with the refusals above.
    EntityGraph viagem = Leitor().readObject<TViagem>(R"j({"Situacao": "Em Embarque", "Servicos": []})j");
    EXPECT_EQ(viagem.rootAs<TViagem>()->Situacao(), TSituacaoViagem::svEmEmbarque);
    EntityGraph frete = Leitor().readObject<TFrete>(R"j({"OrigemInclusao": "Servico", "SentidoRota": "Volta"})j");
    // OrigemInclusao "Servico" is what FoiIncluidoPorServico tests.
    EXPECT_TRUE(frete.rootAs<TFrete>()->FoiIncluidoPorServico());
    EXPECT_EQ(frete.rootAs<TFrete>()->SentidoRota(), TSentidoLocomocao::slVolta);
}

// A list read from the "value" array, where a missing Numero reads as 0 and a default is not
// written back.
TEST_F(ServicoJson, FreeSeatsLeaveDefaultsOut)
{
    // The type is given by meta-object because the free-seat entries carry no "@xdata.type".
    EntityGraph lista = Leitor().readList(R"j({"value": [{"Numero": 3}, {"Numero": 7}, {}]})j",
                                          TAssentoLivre::staticMetaObject);
    const QList<TAssentoLivre *> assentos = lista.rootsAs<TAssentoLivre>();
    ASSERT_EQ(assentos.size(), 3);
    EXPECT_EQ(assentos.at(0)->Numero(), 3);
    EXPECT_EQ(assentos.at(1)->Numero(), 7);
    EXPECT_EQ(assentos.at(2)->Numero(), 0);
    EXPECT_EQ(EntityWriter::toJson(assentos.at(1)), QByteArray(R"j({"Numero":7})j"));
    // An empty object reads as Numero 0, and writing it gives "{}" again.
    EXPECT_EQ(EntityWriter::toJson(assentos.at(2)), QByteArray("{}"));
}

// Associations that arrive inline are read directly, so they need no loader and are written back
// as read.
TEST_F(ServicoJson, LinkedFreightAndSeatsReadFromTheDocument)
{
    // The second seat's Unidade is "$ref": 4, pointing to the first seat's unit.
    const QByteArray json = R"j({"$id": 1, "Id": "6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B", "Situacao": "ssBloqueado",
     "FreteVinculado": {"$id": 2, "Id": "90000000-0000-4000-8000-000000000001", "Codigo": 55, "Situacao": "Ativo",
                        "OrigemInclusao": "Manual", "Data": "2025-03-05", "Hora": "21:30"},
     "AssentosUnidades": [
       {"$id": 3, "Id": "91000000-0000-4000-8000-000000000001", "NumAssento": 1,
        "Unidade": {"$id": 4, "Id": "92000000-0000-4000-8000-000000000001", "Codigo": "001", "Nome": "RODOVIÁRIA"}},
       {"$id": 5, "Id": "91000000-0000-4000-8000-000000000002", "NumAssento": 2, "Unidade": {"$ref": 4}}]})j";
    EntityGraph grafo = Leitor().readObject<TServico>(json);
    auto *s = grafo.rootAs<TServico>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Situacao(), TSituacaoServico::ssBloqueado);
    ASSERT_TRUE(s->TemFreteVinculado());
    EXPECT_EQ(s->FreteVinculado()->Codigo(), 55);
    // A Hora without seconds still parses.
    EXPECT_EQ(s->FreteVinculado()->Hora(), QTime(21, 30));
    ASSERT_EQ(s->AssentosUnidades()->Count(), 2);
    EXPECT_EQ(s->AssentosUnidades()->Items(1)->NumAssento(), 2);
    // The "$ref" gives both seats the same unit instance.
    EXPECT_EQ(s->AssentosUnidades()->Items(0)->Unidade(), s->AssentosUnidades()->Items(1)->Unidade());
    // Nothing in this document is lazy, so the loader is never asked.
    EXPECT_TRUE(carregador->calls.isEmpty());

    // A linked freight that was read goes back inline; the computed members stay home.
    const QJsonObject saida = QJsonDocument::fromJson(EntityWriter::toJson(s)).object();
    EXPECT_EQ(saida.value(QStringLiteral("FreteVinculado")).toObject().value(QStringLiteral("Codigo")).toInt(), 55);
    EXPECT_EQ(saida.value(QStringLiteral("AssentosUnidades")).toArray().size(), 2);
    // Linha was not in the input at all, so nothing is written for it.
    EXPECT_FALSE(saida.contains(QStringLiteral("Linha")));
    EXPECT_FALSE(saida.contains(QStringLiteral("Descricao")));
}

} // namespace
