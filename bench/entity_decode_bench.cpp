// Decoding a list of 10,000 tickets with their operations and payments into the domain's
// entities, next to QJsonDocument::fromJson of the same bytes. Both sides do the same
// work: parse the whole document and free what it built (the entity graph, the JSON
// document), timed on the wall clock, in the program's environment (the application
// object of the client, which names the time zone). BM_DecodeRatio runs one of each in
// turn, the order swapped every round, and reports their medians ("entity_ms",
// "fromJson_ms") and "ratio", printed last as well.
//
// Run: build-<dir>/bench/entity_decode_bench --benchmark_min_time=2

#include "Core.Common.Application.h"
#include "Domain.Model.FormaPagto.h"
#include "Domain.Model.Passageiro.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Pessoa.h"
#include "Domain.Model.Registry.h"
#include "EntityList.h"
#include "EntityReader.h"
#include "EntityWriter.h"

#include <QJsonDocument>

#include "Pareado.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace bench {

void registerAll()
{
    RegisterDomainModel();
}

// The decoded list is the one the server sent: every ticket with three operations of
// two payments each, the payment kinds shared.
bool decodedAsSent(const tarsel::entity::EntityGraph &graph)
{
    const QList<TPassagem *> passagens = graph.rootsAs<TPassagem>();
    if (passagens.size() != 10000)
        return false;
    TPassagem *last = passagens.last();
    tarsel::NoLoadScope noLoads;
    const auto *ops = last->Operacoes();
    if (ops->Count() != 3 || last->Numero() != 9007199254740993LL + 9999)
        return false;
    for (TOperacaoPassagem *op : *ops) {
        if (op->Passagem() != last || op->Pagamentos()->Count() != 2)
            return false;
        for (TPagtoPassagem *p : *op->Pagamentos())
            if (!p->FormaPagto() || p->Operacao() != op)
                return false;
    }
    return last->Passageiro() && last->Passageiro()->Pessoa() && last->Passageiro()->Pessoa()->Nome() == QStringLiteral("MARIA DA SILVA");
}

// {"value": [...]} of 10,000 tickets as the main server writes them: one service shared
// by "$ref", a lazy line, three operations of two payments each, three payment kinds.
const QByteArray &tickets()
{
    static const QByteArray json = [] {
        std::mt19937_64 rng(42);
        auto guid = [&] {
            QByteArray g = QByteArray::number(rng(), 16).rightJustified(16, '0') + QByteArray::number(rng(), 16).rightJustified(16, '0');
            return '"' + (g.mid(0, 8) + '-' + g.mid(8, 4) + "-4" + g.mid(13, 3) + "-8" + g.mid(17, 3) + '-' + g.mid(20, 12)).toUpper() + '"';
        };
        QByteArray out = R"({"value":[)";
        out.reserve(28 * 1024 * 1024);
        qint64 id = 0;
        const char *kinds[] = {"DINHEIRO", "CARTAO", "PIX"};
        qint64 kindIds[3] = {0, 0, 0};
        qint64 servicoId = 0;
        for (int t = 0; t < 10000; ++t) {
            if (t)
                out += ',';
            const qint64 tid = ++id;
            out += R"({"$id":)" + QByteArray::number(tid) + R"(,"@xdata.type":"XData.Default.Passagem","Id":)" + guid();
            if (servicoId) {
                out += R"(,"Servico":{"$ref":)" + QByteArray::number(servicoId) + '}';
            } else {
                servicoId = ++id;
                out += R"(,"Servico":{"$id":)" + QByteArray::number(servicoId) + R"(,"Id":)" + guid()
                    + R"(,"Codigo":1234,"Data":"2025-03-05","Hora":"07:00:00","Linha@xdata.proxy":"Servico(1)/Linha"})";
            }
            out += R"(,"Numero":)" + QByteArray::number(9007199254740993LL + t) + R"(,"Valor":45.55,"ValorDesconto":0.125)"
                   R"(,"NumAssento":)" + QByteArray::number(t % 46 + 1) + R"(,"Situacao":"spVendida","Tipo":"tpNormal","TaxaEmb":4.5,"Operacoes":[)";
            for (int o = 0; o < 3; ++o) {
                if (o)
                    out += ',';
                const qint64 oid = ++id;
                out += R"({"$id":)" + QByteArray::number(oid) + R"(,"Id":)" + guid() + R"(,"Passagem":{"$ref":)"
                    + QByteArray::number(tid) + R"(},"Tipo":"topVenda","Data":"2024-03-15T14:05:07.250","Obs":"observação qualquer","ValorTaxa":1.25,"Pagamentos":[)";
                for (int p = 0; p < 2; ++p) {
                    if (p)
                        out += ',';
                    const int k = int(rng() % 3);
                    out += R"({"$id":)" + QByteArray::number(++id) + R"(,"Id":)" + guid() + R"(,"FormaPagto":)";
                    if (kindIds[k]) {
                        out += R"({"$ref":)" + QByteArray::number(kindIds[k]) + '}';
                    } else {
                        kindIds[k] = ++id;
                        out += R"({"$id":)" + QByteArray::number(kindIds[k]) + R"(,"Id":)" + guid() + R"(,"Nome":")" + kinds[k] + R"("})";
                    }
                    out += R"(,"Valor":)" + QByteArray::number(double(rng() % 10000) / 100, 'f', 2) + R"(,"Operacao":{"$ref":)"
                        + QByteArray::number(oid) + R"(},"LanctoFinanceiro@xdata.proxy":"PagtoPassagem(1)/LanctoFinanceiro"})";
                }
                out += "]}";
            }
            const int idPassageiro = ++id;
            const int idPessoa = ++id;
            out += R"(],"Emitida":true,"DtEmbarque":"2024-03-15T14:05:00","Localizador":"ABCD1234",)"
                   R"("Passageiro":{"$id":)" + QByteArray::number(idPassageiro) + R"(,"Id":)" + guid() + R"(,"Pessoa":{"$id":)"
                + QByteArray::number(idPessoa) + R"(,"Nome":"MARIA DA SILVA","CpfCnpj":null}},"DataValidade":"2025-03-15"})";
        }
        out += "]}";
        return out;
    }();
    return json;
}

using Clock = std::chrono::steady_clock;

// The list holds 28 objects per ticket ("$ref" stubs included), above the reader's
// default bound for one answer: the benchmark raises the bound, it measures speed.
tarsel::entity::ReadOptions bigDocument()
{
    tarsel::entity::ReadOptions options;
    options.maxObjects = 1000000;
    return options;
}

double g_ratio = 0;

using pareado::median;

// One parse of the document and the freeing of what it built.
double secondsOfFromJson(const QByteArray &json)
{
    const auto t0 = Clock::now();
    {
        const QJsonDocument document = QJsonDocument::fromJson(json);
        benchmark::DoNotOptimize(document.isObject());
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double secondsOfEntityDecode(const tarsel::entity::EntityReader &reader, const QByteArray &json)
{
    const auto t0 = Clock::now();
    {
        const tarsel::entity::EntityGraph graph = reader.readList<TPassagem>(json);
        benchmark::DoNotOptimize(graph.roots().size());
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

bool decodesAsSent(const tarsel::entity::EntityReader &reader, const QByteArray &json)
{
    return decodedAsSent(reader.readList<TPassagem>(json));
}

void BM_QJsonDocumentFromJson(benchmark::State &state)
{
    const QByteArray &json = tickets();
    for (auto _ : state)
        state.SetIterationTime(secondsOfFromJson(json));
    state.SetBytesProcessed(qint64(state.iterations()) * json.size());
}
BENCHMARK(BM_QJsonDocumentFromJson)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EntityDecodeTickets(benchmark::State &state)
{
    registerAll();
    const QByteArray &json = tickets();
    const tarsel::entity::EntityReader reader(bigDocument());
    if (!decodesAsSent(reader, json)) {
        state.SkipWithError("the decoded tickets differ from the document");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(secondsOfEntityDecode(reader, json));
    state.SetBytesProcessed(qint64(state.iterations()) * json.size());
}
BENCHMARK(BM_EntityDecodeTickets)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DecodeRatio(benchmark::State &state)
{
    registerAll();
    const QByteArray &json = tickets();
    const tarsel::entity::EntityReader reader(bigDocument());
    if (!decodesAsSent(reader, json)) {
        state.SkipWithError("the decoded tickets differ from the document");
        return;
    }
    std::vector<double> entity, fromJson;
    bool entityFirst = true;
    for (auto _ : state)
        pareado::Rodada(state, entityFirst, entity, fromJson, [&] { return secondsOfEntityDecode(reader, json); },
                        [&] { return secondsOfFromJson(json); });
    g_ratio = pareado::Razao(state, entity, fromJson, "entity", "fromJson");
}
BENCHMARK(BM_DecodeRatio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

void BM_EntityEncodeTickets(benchmark::State &state)
{
    registerAll();
    const tarsel::entity::EntityGraph graph = tarsel::entity::EntityReader(bigDocument()).readList<TPassagem>(tickets());
    for (auto _ : state)
        benchmark::DoNotOptimize(tarsel::entity::EntityWriter::toJson(graph.roots()));
}
BENCHMARK(BM_EntityEncodeTickets)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace bench

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (bench::g_ratio > 0)
        std::printf("entity decode of tickets / QJsonDocument::fromJson (medians, freeing included): ratio %.2f\n", bench::g_ratio);
    return 0;
}
