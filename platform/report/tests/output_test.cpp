// Printing and the preview window, on the offscreen platform.
#include "ReportEngine.h"
#include "ReportPreview.h"
#include "ReportPrint.h"
#include "ReportSamples.h"
#include "ReportTestTools.h"

#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarsel::report;
using reporttest::runPoppler;

namespace {

int pdfPages(const QString &file, bool *found)
{
    const QString info = runPoppler(QStringLiteral("pdfinfo"), {file}, found);
    return QRegularExpression(QStringLiteral("Pages:\\s*(\\d+)")).match(info).captured(1).toInt();
}

} // namespace

TEST(ReportOutput, PrintingSendsEveryCopyCollated)
{
    QTemporaryDir dir;
    SampleReport s = sampleListing(sampleListingRows(80, 2));
    s.report->copies = 2;
    const PreparedReport p = prepare(*s.report);
    ASSERT_GE(p.pageCount(), 2);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = dir.filePath(QStringLiteral("impressao.pdf"));
    printer.setOutputFileName(file);
    printPrepared(p, printer);
    bool found = false;
    const int pages = pdfPages(file, &found);
    if (!found)
        GTEST_SKIP() << "poppler-utils is not installed";
    EXPECT_EQ(pages, 2 * p.pageCount());
    const QString second = runPoppler(QStringLiteral("pdftotext"),
                                      {QStringLiteral("-f"), QString::number(p.pageCount() + 1), QStringLiteral("-l"),
                                       QString::number(p.pageCount() + 1), file, QStringLiteral("-")},
                                      &found);
    EXPECT_TRUE(second.contains(QStringLiteral("Página 1 de %1").arg(p.pageCount()))); // the second copy starts over
}

TEST(ReportOutput, AnUnknownPrinterIsNamedInTheMessage)
{
    Report r;
    r.reportTitle().addText({0, 0, 40, 5}, QStringLiteral("X"));
    try {
        printOnPrinter(prepare(r), QStringLiteral("Impressora Inexistente"));
        FAIL() << "an unknown printer must be reported";
    } catch (const ReportException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("A impressora \"Impressora Inexistente\" não foi encontrada."));
    }
}

TEST(ReportOutput, PreviewNavigatesZoomsAndExports)
{
    SampleReport s = sampleListing(sampleListingRows(120, 3));
    s.report->title = QStringLiteral("Vendas");
    ReportPreview preview(prepare(*s.report));
    preview.resize(1000, 800);
    const int count = preview.report().pageCount();
    ASSERT_GE(count, 3);
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Visualização de impressão - Vendas"));
    EXPECT_EQ(preview.currentPage(), 0);
    preview.nextPage();
    EXPECT_EQ(preview.currentPage(), 1);
    preview.lastPage();
    EXPECT_EQ(preview.currentPage(), count - 1);
    preview.nextPage(); // stays on the last page
    EXPECT_EQ(preview.currentPage(), count - 1);
    preview.firstPage();
    preview.previousPage();
    EXPECT_EQ(preview.currentPage(), 0);

    preview.setZoom(1.0);
    const QSize actual = preview.currentImage().size();
    preview.zoomIn();
    EXPECT_GT(preview.zoom(), 1.0);
    EXPECT_GT(preview.currentImage().width(), actual.width());
    preview.setZoom(0.5);
    EXPECT_NEAR(preview.currentImage().width(), actual.width() / 2.0, 2.0);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("v.pdf"));
    const QString xlsx = dir.filePath(QStringLiteral("v.xlsx"));
    preview.exportPdfTo(pdf);
    preview.exportXlsxTo(xlsx);
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    EXPECT_GT(QFileInfo(xlsx).size(), 1000);
}
