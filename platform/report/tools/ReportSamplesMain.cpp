// Writes the sample receipt and the sample listing as PNG pages and PDF files into the
// folder given, so their look can be reviewed: report_samples <folder>.

#include "ReportEngine.h"
#include "ReportPainter.h"
#include "ReportPdf.h"
#include "ReportSamples.h"

#include <QApplication>
#include <QDir>
#include <QLocale>

#include <cstdio>

using namespace tarsel::report;

int main(int argc, char **argv)
{
    // Uses the offscreen platform unless the caller picked one, so pages render without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Sets the Brazilian Portuguese locale before anything is formatted, so numbers and dates read
    // as in the program.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication app(argc, argv);
    // Exits with 2 for wrong usage and 1 for failures.
    if (argc < 2) {
        std::fprintf(stderr, "uso: report_samples <pasta>\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    // Creates the folder and its parents, and also succeeds when it already exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "não foi possível criar a pasta %s\n", argv[1]);
        return 1;
    }
    PrepareOptions options;
    // Uses the same fixed instant as the tests, so repeated runs produce the same header text.
    options.now = QDateTime(QDate(2025, 3, 15), QTime(8, 5, 30));
    try {
        SampleReport receipt = sampleReceipt(5);
        const PreparedReport r = prepare(*receipt.report, options);
        // Only the receipt's first page becomes an image; the listing's first and last pages are
        // saved below.
        renderPage(r.pages.front(), 300).save(dir.filePath(QStringLiteral("report-receipt.png")));
        writePdf(r, dir.filePath(QStringLiteral("report-receipt.pdf")));

        SampleReport listing = sampleListing(sampleListingRows(120, 5));
        const PreparedReport l = prepare(*listing.report, options);
        renderPage(l.pages.front(), 110).save(dir.filePath(QStringLiteral("report-listing.png")));
        renderPage(l.pages.back(), 110).save(dir.filePath(QStringLiteral("report-listing-last.png")));
        writePdf(l, dir.filePath(QStringLiteral("report-listing.pdf")));
        std::printf("recibo: %d página(s); listagem: %d página(s)\n", r.pageCount(), l.pageCount());
    } catch (const tarsel::Exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
