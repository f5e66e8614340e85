// A 500-row A4 listing with groups to PDF, next to a bare Qt program drawing the same
// page items with QPainter on QPdfWriter at the same resolution:
//   report  the listing prepared from its rows (bands, groups, stripes, frames, lines,
//           totals, aligned texts) and written by the report's PDF writer
//   bare    the same items, known up front as a hand-written program knows them: the
//           stripes and boxes filled and framed, the lines, every text (totals too) in
//           its rectangle with its alignment and font
// BM_ListingRatio runs the sides in turn, the order swapped every round, and reports
// their medians of this thread's processor time ("report_ms", "bare_ms"), "ratio"
// (printed last as well) and the range of the rounds ("ratio_min", "ratio_max").

#include "ReportEngine.h"
#include "ReportPdf.h"
#include "ReportSamples.h"

#include "BareListing.h"

#include <QApplication>

#include "Pareado.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace tarsel::report;
using bare::BareListing;

namespace {


double g_ratio = 0;

using pareado::median;

double reportSeconds(const QList<QVariantMap> &rows, int *pages = nullptr)
{
    const double t0 = pareado::ThreadSeconds();
    SampleReport s = sampleListing(rows);
    const PreparedReport prepared = prepare(*s.report);
    benchmark::DoNotOptimize(pdfDocument(prepared));
    if (pages)
        *pages = prepared.pageCount();
    return pareado::ThreadSeconds() - t0;
}

double bareSeconds(const BareListing &listing)
{
    const double t0 = pareado::ThreadSeconds();
    benchmark::DoNotOptimize(bare::barePdf(listing));
    return pareado::ThreadSeconds() - t0;
}

BareListing listingOf(const QList<QVariantMap> &rows)
{
    SampleReport s = sampleListing(rows);
    return bare::bareListing(prepare(*s.report));
}

void BM_ReportListingToPdf(benchmark::State &state)
{
    const QList<QVariantMap> rows = sampleListingRows(500, 8);
    int pages = 0;
    for (auto _ : state)
        state.SetIterationTime(reportSeconds(rows, &pages));
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ReportListingToPdf)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BarePainterListingToPdf(benchmark::State &state)
{
    const BareListing listing = listingOf(sampleListingRows(500, 8));
    for (auto _ : state)
        state.SetIterationTime(bareSeconds(listing));
}
BENCHMARK(BM_BarePainterListingToPdf)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ListingRatio(benchmark::State &state)
{
    const QList<QVariantMap> rows = sampleListingRows(500, 8);
    const BareListing listing = listingOf(rows);
    std::vector<double> report, bare;
    bool reportFirst = true;
    for (auto _ : state)
        pareado::Rodada(state, reportFirst, report, bare, [&] { return reportSeconds(rows); },
                        [&] { return bareSeconds(listing); });
    g_ratio = pareado::Razao(state, report, bare, "report", "bare");
}
BENCHMARK(BM_ListingRatio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(31);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_ratio > 0)
        std::printf("500-row listing to PDF / bare painter drawing the same items (medians): ratio %.2f\n", g_ratio);
    return 0;
}
