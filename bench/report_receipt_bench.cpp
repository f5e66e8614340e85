// A 79 mm receipt with a PDF417 and a QR code to PDF (preparation with both encodings,
// painting and the PDF writer), next to painting the same text runs with a bare
// QPainter on QPdfWriter. Goal: under 100 ms for the receipt.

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

void BM_ReportReceiptToPdf(benchmark::State &state)
{
    for (auto _ : state) {
        SampleReport s = sampleReceipt(5);
        const PreparedReport prepared = prepare(*s.report);
        benchmark::DoNotOptimize(pdfDocument(prepared));
    }
}
BENCHMARK(BM_ReportReceiptToPdf)->Unit(benchmark::kMillisecond);

void BM_BarePainterReceiptToPdf(benchmark::State &state)
{
    SampleReport s = sampleReceipt(5);
    const PreparedReport prepared = prepare(*s.report);
    const PreparedPage &page = prepared.pages.front();
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setPageSize(QPageSize(page.size, QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        const double px = 1200 / 25.4;
        for (const TextRun *run : page.textRuns()) {
            QFont font = run->font.toQFont();
            painter.setFont(font);
            const QFontMetricsF fm(font, &writer);
            painter.drawText(QPointF(run->rect.left() * px, run->rect.top() * px + fm.ascent()), run->text);
        }
        painter.end();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_BarePainterReceiptToPdf)->Unit(benchmark::kMillisecond);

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
