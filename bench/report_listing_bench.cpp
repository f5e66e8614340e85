// A 500-row A4 listing with groups to PDF (preparation, painting and the PDF writer),
// next to painting the same text runs with a bare QPainter on QPdfWriter. The ratio of
// the two is the layer's cost over Qt's own; the goal is under 1 s for the listing.

#include "ReportEngine.h"
#include "ReportPdf.h"
#include "ReportSamples.h"

#include <QApplication>
#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

using namespace tarsel::report;

namespace {

QByteArray barePdf(const PreparedReport &prepared)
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
    bool first = true;
    for (const PreparedPage &page : prepared.pages) {
        if (!first)
            writer.newPage();
        first = false;
        for (const TextRun *run : page.textRuns()) {
            QFont font = run->font.toQFont();
            painter.setFont(font);
            const QFontMetricsF fm(font, &writer);
            painter.drawText(QPointF(run->rect.left() * px, run->rect.top() * px + fm.ascent()), run->text);
        }
    }
    painter.end();
    return bytes;
}

void BM_ReportListingToPdf(benchmark::State &state)
{
    const QList<QVariantMap> rows = sampleListingRows(500, 8);
    for (auto _ : state) {
        SampleReport s = sampleListing(rows);
        const PreparedReport prepared = prepare(*s.report);
        benchmark::DoNotOptimize(pdfDocument(prepared));
        state.counters["pages"] = prepared.pageCount();
    }
}
BENCHMARK(BM_ReportListingToPdf)->Unit(benchmark::kMillisecond);

void BM_BarePainterListingToPdf(benchmark::State &state)
{
    SampleReport s = sampleListing(sampleListingRows(500, 8));
    const PreparedReport prepared = prepare(*s.report);
    for (auto _ : state)
        benchmark::DoNotOptimize(barePdf(prepared));
}
BENCHMARK(BM_BarePainterListingToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
