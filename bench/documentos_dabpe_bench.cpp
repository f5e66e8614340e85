// The BP-e auxiliary document with ten payment rows, from the API's JSON to the PDF
// (reading the BP-e, filling the value tables, preparing with both codes, writing the
// PDF) and to the first page of the preview. Goal: under 100 ms to the PDF.

#include "../tickets/tests/documentos_amostras.h"

#include "Kova.Reports.Dabpe.h"
#include "ReportEngine.h"
#include "ReportPdf.h"
#include "ReportPreview.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace tarsel::report;

namespace {

// The shared sample BP-e with its payment array replaced by ten entries: nine of 25.50 alternating
// between two codes, then one of 50.00, for a total of 279.50.
QJsonObject DezPagamentos()
{
    QJsonObject doc = documentos::BpeBase();
    QJsonObject inf = doc.value(QStringLiteral("infBPe")).toObject();
    QJsonArray pag;
    for (int i = 0; i < 9; ++i)
        pag.append(QJsonObject{{"tPag", i % 2 ? "03" : "04"}, {"vPag", "25.50"}});
    pag.append(QJsonObject{{"tPag", "01"}, {"vPag", "50.00"}});
    inf.insert(QStringLiteral("pag"), pag);
    // toObject returned a copy, so the edited object must be written back.
    doc.insert(QStringLiteral("infBPe"), inf);
    return doc;
}

// rpt gets only a raw pointer to the read BP-e, and the caller's unique_ptr keeps it alive after
// this call. The BP-e is set, then the rights flag, then the data, before the report is prepared.
PreparedReport Preparar(const QByteArray &json, TRptDabpe &rpt, std::unique_ptr<TBpe> &bpe)
{
    bpe = documentos::TLeitorBpe::ReadDocument<TBpe>(json);
    rpt.SetBpe(bpe.get());
    rpt.SetImprimeDireitos(true);
    rpt.PrepararDadosDabpe();
    return prepare(rpt.Report());
}

void BM_DabpeDezPagamentosAtePdf(benchmark::State &state)
{
    RegisterBpeModel();
    const QByteArray json = QJsonDocument(DezPagamentos()).toJson(QJsonDocument::Compact);
    // The JSON is serialized once, outside the loop, and each iteration builds a new report and
    // BP-e, so reading the JSON is part of the timed work.
    for (auto _ : state) {
        TRptDabpe rpt;
        std::unique_ptr<TBpe> bpe;
        benchmark::DoNotOptimize(pdfDocument(Preparar(json, rpt, bpe)));
    }
}
BENCHMARK(BM_DabpeDezPagamentosAtePdf)->Unit(benchmark::kMillisecond);

void BM_DabpeDezPagamentosAtePrimeiraPaginaDaVisualizacao(benchmark::State &state)
{
    RegisterBpeModel();
    const QByteArray json = QJsonDocument(DezPagamentos()).toJson(QJsonDocument::Compact);
    for (auto _ : state) {
        TRptDabpe rpt;
        std::unique_ptr<TBpe> bpe;
        ReportPreview preview(Preparar(json, rpt, bpe));
        // The preview is sized before its first page image is taken.
        preview.resize(800, 900);
        benchmark::DoNotOptimize(preview.currentImage());
    }
}
BENCHMARK(BM_DabpeDezPagamentosAtePrimeiraPaginaDaVisualizacao)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets QApplication start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The Brazilian locale is set before any report is built, so locale-dependent formatting uses
    // it.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
