// Decoding a list of 10,000 tickets with their operations and payments into the domain's
// entities, next to QJsonDocument::fromJson of the same bytes. The entity layer's goal
// is to add less than that parse costs: "ratio_to_fromJson" below 2.
//
// Run: build-<dir>/bench/entity_decode_bench --benchmark_min_time=2

#include "Domain.Model.FormaPagto.h"
#include "Domain.Model.Passageiro.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Pessoa.h"
#include "Domain.Model.Registry.h"
#include "EntityList.h"
#include "EntityReader.h"
#include "EntityWriter.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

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
            out += R"(],"Emitida":true,"DtEmbarque":"2024-03-15T14:05:00","Localizador":"ABCD1234",)"
                   R"("Passageiro":{"$id":)" + QByteArray::number(++id) + R"(,"Id":)" + guid() + R"(,"Pessoa":{"$id":)"
                + QByteArray::number(++id) + R"(,"Nome":"MARIA DA SILVA","CpfCnpj":null}},"DataValidade":"2025-03-15"})";
        }
        out += "]}";
        return out;
    }();
    return json;
}

double secondsOfFromJson()
{
    static const double seconds = [] {
        double best = 1e9;
        for (int i = 0; i < 3; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(QJsonDocument::fromJson(tickets()));
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        return best;
    }();
    return seconds;
}

void BM_QJsonDocumentFromJson(benchmark::State &state)
{
    const QByteArray &json = tickets();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(json));
    state.SetBytesProcessed(qint64(state.iterations()) * json.size());
}
BENCHMARK(BM_QJsonDocumentFromJson)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EntityDecodeTickets(benchmark::State &state)
{
    registerAll();
    const QByteArray &json = tickets();
    const tarsel::entity::EntityReader reader;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        tarsel::entity::EntityGraph graph = reader.readList<TPassagem>(json);
        benchmark::DoNotOptimize(graph.roots().size());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        if (!decodedAsSent(graph)) {
            state.SkipWithError("the decoded tickets differ from the document");
            break;
        }
        graph = tarsel::entity::EntityGraph();  // freeing is not decoding
        state.ResumeTiming();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * json.size());
    state.counters["ratio_to_fromJson"] = total / double(state.iterations()) / secondsOfFromJson();
}
BENCHMARK(BM_EntityDecodeTickets)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EntityEncodeTickets(benchmark::State &state)
{
    registerAll();
    const tarsel::entity::EntityGraph graph = tarsel::entity::EntityReader().readList<TPassagem>(tickets());
    for (auto _ : state)
        benchmark::DoNotOptimize(tarsel::entity::EntityWriter::toJson(graph.roots()));
}
BENCHMARK(BM_EntityEncodeTickets)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace bench

BENCHMARK_MAIN();
