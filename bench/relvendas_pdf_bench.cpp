// Routine 002's report with 5,000 sales, from the server's answer to the PDF bytes
// (decoding, the report's rows, preparation and the PDF writer); goal under 2 s. Next
// to it the same rows from the decoded objects, once through the report layer and once
// painted as a bare QPainter listing on QPdfWriter (the same texts, the same pages):
// the goal for "ratio_to_bare" is 1.5 or less.
//
// Run: build/bench/relvendas_pdf_bench --benchmark_min_time=2

#include "Domain.Model.Passagem.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Servico.h"
#include "Domain.Model.Usuario.h"
#include "EntityReader.h"
#include "Kova.Reports.Relatorios.h"
#include "ReportEngine.h"
#include "ReportFormat.h"
#include "ReportPdf.h"

#include <QApplication>
#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace tarsel::report;

namespace {

constexpr int kLinhas = 5000;

// {"value": [...]} of sale operations as the main server writes them: each with its
// ticket and the ticket's service inline, four agents and forty services shared by "$ref".
const QByteArray &Resposta()
{
    static const QByteArray json = [] {
        QByteArray out = "{\"value\": [";
        int id = 1;
        QHash<int, int> servicos, usuarios;
        auto guid = [](int n, char kind) {
            return QByteArray("\"") + kind + QByteArray::number(n).rightJustified(7, '0') + "-0000-4000-8000-000000000000\"";
        };
        for (int i = 0; i < kLinhas; ++i) {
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
    }();
    return json;
}

struct TDecodificado {
    tarsel::entity::EntityGraph graph;
    QList<TOperacaoPassagem *> operacoes;
};

TDecodificado Decodificar()
{
    TDecodificado d;
    d.graph = tarsel::entity::EntityReader().readList<TOperacaoPassagem>(Resposta());
    d.operacoes = d.graph.rootsAs<TOperacaoPassagem>();
    return d;
}

QByteArray PdfRelatorio(const QList<TOperacaoPassagem *> &AOperacoes, int *APaginas = nullptr)
{
    TRepRelVendasPassagens rep;
    rep.SetValueHandler([](const QString &AName) -> QVariant {
        if (AName == QLatin1String("DTINICIAL"))
            return QStringLiteral("01/03/2026");
        if (AName == QLatin1String("DTFINAL"))
            return QStringLiteral("31/03/2026");
        return QStringLiteral("TODOS");
    });
    rep.SetOperacoes(AOperacoes);
    const PreparedReport prepared = prepare(rep.Report());
    if (APaginas)
        *APaginas = prepared.pageCount();
    return pdfDocument(prepared);
}

// The same fifteen texts of every row, painted line by line on A4 landscape pages with
// a heading per page: what a hand-written listing would do.
QByteArray PdfManual(const QList<TOperacaoPassagem *> &AOperacoes)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    const double px = 1200 / 25.4;
    const QFont font = FontSpec(QStringLiteral("Arial"), 7).toQFont();
    painter.setFont(font);
    const QFontMetricsF fm(font, &writer);
    const double larguras[] = {18, 14, 22, 18, 17, 14, 20, 16, 16, 17, 19, 34, 22, 13, 17};
    const DisplayFormat dinheiro = DisplayFormat::money();
    const DisplayFormat data = DisplayFormat::dateTime(QStringLiteral("dd/MM/yyyy hh:mm"));
    double y = 1000;
    for (TOperacaoPassagem *op : AOperacoes) {
        if (y > 180) {
            if (y < 1000)
                writer.newPage();
            painter.drawText(QPointF(10 * px, 10 * px + fm.ascent()), QStringLiteral("RELATÓRIO DE VENDAS DE PASSAGENS"));
            y = 20;
        }
        TPassagem *p = op->Passagem();
        const QString textos[] = {p->Localizador(), QString::number(p->Numero()), p->DescricaoTipo(),
                                  dinheiro.apply(QVariant::fromValue(p->Valor())), dinheiro.apply(QVariant::fromValue(p->ValorDesconto())),
                                  QStringLiteral("0,00 %"), dinheiro.apply(QVariant::fromValue(p->ValorSubTotal())),
                                  dinheiro.apply(QVariant::fromValue(p->TaxaEmb())), dinheiro.apply(QVariant::fromValue(p->ValorSeguro())),
                                  dinheiro.apply(QVariant::fromValue(p->ValorPedagio())), dinheiro.apply(QVariant::fromValue(p->ValorTotal())),
                                  op->Usuario()->Nome(), data.apply(op->Data()), QString::number(p->Servico()->Codigo()),
                                  p->DescricaoSituacao()};
        double x = 10;
        for (int c = 0; c < 15; ++c) {
            painter.drawText(QPointF(x * px, y * px + fm.ascent()), textos[c]);
            x += larguras[c];
        }
        y += 4.2;
    }
    painter.end();
    return bytes;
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

void BM_RelVendasObjetosAoPdf(benchmark::State &state)
{
    TDecodificado d = Decodificar();
    // The bare listing of the same objects runs beside each pass (interleaved, so a
    // busy machine slows both alike) and gives the ratio.
    double relatorio = 0, manual = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PdfRelatorio(d.operacoes));
        relatorio += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
        state.PauseTiming();
        t = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PdfManual(d.operacoes));
        manual += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
        state.ResumeTiming();
    }
    state.counters["bare_ms"] = manual * 1000 / double(state.iterations());
    state.counters["ratio_to_bare"] = manual > 0 ? relatorio / manual : 0;
}
BENCHMARK(BM_RelVendasObjetosAoPdf)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_ListagemManualAoPdf(benchmark::State &state)
{
    TDecodificado d = Decodificar();
    for (auto _ : state)
        benchmark::DoNotOptimize(PdfManual(d.operacoes));
}
BENCHMARK(BM_ListagemManualAoPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterDomainModel();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
