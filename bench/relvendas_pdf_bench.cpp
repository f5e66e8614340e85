// Routine 002's report (the sales report) with 5,000 sales to PDF.
//   BM_RelVendasRespostaAoPdf  from the server's answer to the PDF bytes (decoding, the
//                              report's rows, preparation and the PDF writer); goal under 2 s
//   BM_RelVendasRatio          the same decoded objects, in turn (the order swapped every
//                              round) through two programs:
//     report  the template filled from the objects (its rows read from them), prepared
//             (bands, headers repeated per page, stripes, frames, lines, totals, aligned
//             texts) and written by the report's PDF writer
//     bare    the same page items, known up front as a hand-written program knows them,
//             drawn with QPainter on QPdfWriter (see BareListing.h)
//   It reports their medians ("report_ms", "bare_ms") of this thread's processor time,
//   "ratio" (printed last as well) and the range of the rounds ("ratio_min", "ratio_max").
//   The argument is the number of sales: 5,000, and 50,000 to show the cost grows alike.
//
// Run: build/bench/relvendas_pdf_bench --benchmark_filter=Ratio

#include "Domain.Model.Passagem.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Servico.h"
#include "Domain.Model.Usuario.h"
#include "EntityReader.h"
#include "Kova.Reports.Relatorios.h"
#include "ReportEngine.h"
#include "ReportPdf.h"

#include "BareListing.h"
#include "Pareado.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

using namespace tarsel::report;

namespace {

constexpr int kLinhas = 5000;

std::vector<std::pair<int, double>> g_razoes; // rows, ratio

// {"value": [...]} of sale operations as the main server writes them: each with its
// ticket and the ticket's service inline, four agents and forty services shared by "$ref".
QByteArray RespostaCom(int ALinhas)
{
    QByteArray out = "{\"value\": [";
    int id = 1;
    QHash<int, int> servicos, usuarios;
    auto guid = [](int n, char kind) {
        return QByteArray("\"") + kind + QByteArray::number(n).rightJustified(7, '0') + "-0000-4000-8000-000000000000\"";
    };
    for (int i = 0; i < ALinhas; ++i) {
        if (i)
            out += ',';
        out += "{\"$id\": " + QByteArray::number(id++) + ", \"Id\": " + guid(i, 'A') + ", \"Tipo\": \"topVenda\"";
        const int u = i % 4;
        if (usuarios.contains(u)) {
            out += ", \"Usuario\": {\"$ref\": " + QByteArray::number(usuarios.value(u)) + "}";
        } else {
            usuarios.insert(u, id);
            out += ", \"Usuario\": {\"$id\": " + QByteArray::number(id++) + ", \"Id\": " + guid(u, 'B') + ", \"Codigo\": "
                   + QByteArray::number(u + 1) + ", \"Nome\": \"AGENTE DE VENDAS " + QByteArray::number(u + 1) + "\"}";
        }
        out += ", \"Data\": \"2026-03-" + QByteArray::number(1 + i % 28).rightJustified(2, '0') + "T"
               + QByteArray::number(6 + i % 14).rightJustified(2, '0') + ":15:00\"";
        out += ", \"Passagem\": {\"$id\": " + QByteArray::number(id++) + ", \"Id\": " + guid(i, 'C') + ", \"Numero\": "
               + QByteArray::number(100000 + i) + ", \"Localizador\": \"L" + QByteArray::number(1000000 + i) + "\"";
        out += ", \"Valor\": " + QByteArray::number(80 + i % 90) + ".35, \"ValorDesconto\": " + QByteArray(i % 5 ? "0" : "8.04");
        out += ", \"TaxaEmb\": 5.25, \"ValorSeguro\": 1.1, \"ValorPedagio\": 2.4, \"Situacao\": \"spVendida\", \"Tipo\": \"tpNormal\"";
        const int s = i % 40;
        if (servicos.contains(s)) {
            out += ", \"Servico\": {\"$ref\": " + QByteArray::number(servicos.value(s)) + "}}}";
        } else {
            servicos.insert(s, id);
            out += ", \"Servico\": {\"$id\": " + QByteArray::number(id++) + ", \"Id\": " + guid(s, 'D') + ", \"Codigo\": "
                   + QByteArray::number(1010 + s) + "}}}";
        }
    }
    out += "]}";
    return out;
}

const QByteArray &Resposta()
{
    static const QByteArray json = RespostaCom(kLinhas);
    return json;
}

// The server answers at most some hundred thousand objects at a time: more rows come
// from more answers.
struct TDecodificado {
    std::vector<tarsel::entity::EntityGraph> graphs;
    QList<TOperacaoPassagem *> operacoes;
};

TDecodificado Decodificar(int ALinhas = kLinhas)
{
    TDecodificado d;
    for (int feitas = 0; feitas < ALinhas; feitas += kLinhas) {
        d.graphs.push_back(tarsel::entity::EntityReader().readList<TOperacaoPassagem>(Resposta()));
        d.operacoes += d.graphs.back().rootsAs<TOperacaoPassagem>();
    }
    return d;
}

// The report with its variables answered as the window answers them.
struct TRelatorio {
    TRepRelVendasPassagens rep;
    explicit TRelatorio(const QList<TOperacaoPassagem *> &AOperacoes)
    {
        rep.SetValueHandler([](const QString &AName) -> QVariant {
            if (AName == QLatin1String("DTINICIAL"))
                return QStringLiteral("01/03/2026");
            if (AName == QLatin1String("DTFINAL"))
                return QStringLiteral("31/03/2026");
            return QStringLiteral("TODOS");
        });
        rep.SetOperacoes(AOperacoes);
    }
};

PrepareOptions Opcoes()
{
    PrepareOptions o;
    o.now = QDateTime(QDate(2026, 4, 1), QTime(8, 30));
    return o;
}

QByteArray PdfRelatorio(const QList<TOperacaoPassagem *> &AOperacoes, int *APaginas = nullptr)
{
    TRelatorio r(AOperacoes);
    const PreparedReport prepared = prepare(r.rep.Report(), Opcoes());
    if (APaginas)
        *APaginas = prepared.pageCount();
    return pdfDocument(prepared);
}

bare::BareListing ListagemManual(const QList<TOperacaoPassagem *> &AOperacoes)
{
    TRelatorio r(AOperacoes);
    return bare::bareListing(prepare(r.rep.Report(), Opcoes()));
}


void BM_RelVendasRespostaAoPdf(benchmark::State &state)
{
    int paginas = 0;
    for (auto _ : state) {
        TDecodificado d = Decodificar();
        benchmark::DoNotOptimize(PdfRelatorio(d.operacoes, &paginas));
    }
    state.counters["rows"] = kLinhas;
    state.counters["pages"] = paginas;
}
BENCHMARK(BM_RelVendasRespostaAoPdf)->Unit(benchmark::kMillisecond);

void BM_RelVendasRatio(benchmark::State &state)
{
    const int linhas = int(state.range(0));
    TDecodificado d = Decodificar(linhas);
    const bare::BareListing manual = ListagemManual(d.operacoes);
    std::vector<double> relatorio, base;
    bool relatorioPrimeiro = true;
    auto tempo = [](auto AFazer) {
        const double t0 = pareado::ThreadSeconds();
        AFazer();
        return pareado::ThreadSeconds() - t0;
    };
    for (auto _ : state)
        pareado::Rodada(
            state, relatorioPrimeiro, relatorio, base,
            [&] { return tempo([&] { benchmark::DoNotOptimize(PdfRelatorio(d.operacoes)); }); },
            [&] { return tempo([&] { benchmark::DoNotOptimize(bare::barePdf(manual)); }); });
    state.counters["rows"] = linhas;
    state.counters["pages"] = double(manual.pages.size());
    g_razoes.emplace_back(linhas, pareado::Razao(state, relatorio, base, "report", "bare"));
}
BENCHMARK(BM_RelVendasRatio)->Arg(kLinhas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
// Ten times the rows: the report's cost grows with them as the bare program's does.
BENCHMARK(BM_RelVendasRatio)->Arg(10 * kLinhas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterDomainModel();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto &[linhas, razao] : g_razoes)
        std::printf("Sales report of %d rows to PDF / bare painter drawing the same items (medians): ratio %.2f\n",
                    linhas, razao);
    return 0;
}
