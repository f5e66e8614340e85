// The bar codes as painted must read back as their data: each is drawn from the page
// model onto an image and decoded with ZXing.

#include "ReportEngine.h"
#include "ReportPainter.h"

#include <ZXing/ReadBarcode.h>

#include <gtest/gtest.h>

using namespace tarsel::report;

namespace {

// What one decoding attempt found; `valid` tells whether ZXing read a symbol at all.
struct Decoded {
    bool valid = false;
    QString text;
    QString ecLevel;
};

Decoded decode(const QImage &image, ZXing::BarcodeFormat format)
{
    // The ZXing view below is built as Lum, one byte per pixel, so the image is first converted to
    // 8-bit grey.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // bytesPerLine is passed as the row stride because Qt pads each scan line, so it can be wider
    // than the image width.
    ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    // Restricting the hints to the format expected means another symbol kind can never be reported
    // as the result; try-harder makes the reader search the whole image more thoroughly.
    hints.setFormats(format);
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    Decoded d;
    d.valid = result.isValid();
    d.text = QString::fromStdString(result.text());
    d.ecLevel = QString::fromStdString(result.ecLevel());
    return d;
}

// A page holding one bar code in `box`.
PreparedReport pageWith(const BarcodeOptions &options, const QString &data, const QRectF &box)
{
    Report r;
    // The page is the box plus 10 mm on the right and below, with no margin; for the box {10, 10,
    // 30, 30} that is a 50 × 50 mm page.
    r.page = PageSetup::fixed(box.right() + 10, box.bottom() + 10, 0);
    Band &b = r.reportTitle();
    // The title band reaches down to the box's bottom edge, so the whole symbol lies inside it.
    b.height = box.bottom();
    // The data reaches the symbol through the [DATA] variable, so each case also checks that the
    // text comes through substitution unchanged.
    b.addBarcode(box, options, QStringLiteral("[DATA]"));
    r.setVariable(QStringLiteral("DATA"), data);
    return prepare(r);
}

// One painted symbol: its options (error-correction level, module size in mm, quiet zone), the box
// it is placed in, and the ZXing format it must decode as.
struct Case {
    const char *what;
    BarcodeType type;
    int ecc;
    double module;
    bool quiet;
    QRectF box;
    const char *data;
    ZXing::BarcodeFormat format;
};

} // namespace

TEST(ReportBarcode, PaintedCodesReadBackAsTheirData)
{
    const char *boardingPass = "00012345MARIA APARECIDA DOS SANTOS|23|20250315083000|CAMPO GRANDE|DOURADOS|0123456789";
    // A module size of 25.4 * 4 / 96 mm is four pixels at 96 dpi, about 1.058 mm; a size of 0 lets
    // the symbol fill its box, as the fitted cases describe.
    const Case cases[] = {
        {"label QR: numeric, level L, 4-pixel modules, no quiet zone", BarcodeType::QRCode, 1, 25.4 * 4 / 96, false,
         {10, 10, 30, 30}, "00712345", ZXing::BarcodeFormat::QRCode},
        {"BP-e QR: address with a query, level M, fitted to 25 mm", BarcodeType::QRCode, 2, 0, false, {10, 10, 25, 25},
         "https://dfe-portal.svrs.rs.gov.br/bpe/qrCode?chBPe=50250312345678000190630010000012341000012345&tpAmb=2",
         ZXing::BarcodeFormat::QRCode},
        {"QR with accented text, level H", BarcodeType::QRCode, 4, 0, true, {5, 5, 40, 40}, "Passagem emitida: João, Corumbá",
         ZXing::BarcodeFormat::QRCode},
        {"boarding-pass PDF417 fitted to 63.5 x 21 mm", BarcodeType::PDF417, -1, 0, false, {5, 5, 63.5, 21}, boardingPass,
         ZXing::BarcodeFormat::PDF417},
        {"locator PDF417 with a quiet zone", BarcodeType::PDF417, 2, 0, true, {5, 5, 60, 15}, "00012345",
         ZXing::BarcodeFormat::PDF417},
        {"label Code 93 of the locator", BarcodeType::Code93, 0, 0, false, {5, 5, 60, 12}, "00712345",
         ZXing::BarcodeFormat::Code93},
        {"Code 93 with letters and symbols", BarcodeType::Code93, 0, 0, true, {5, 5, 80, 12}, "TARSEL-93 $/+%",
         ZXing::BarcodeFormat::Code93},
    };
    for (const Case &c : cases) {
        BarcodeOptions o;
        o.type = c.type;
        o.errorCorrection = c.ecc;
        o.moduleSize = c.module;
        o.quietZone = c.quiet;
        const QString data = QString::fromUtf8(c.data);
        const PreparedReport p = pageWith(o, data, c.box);
        // Exactly one bar code must come out of the page before its data and its rendering are
        // checked.
        ASSERT_EQ(p.pages[0].barcodes().size(), 1u) << c.what;
        const BarcodeItem &item = *p.pages[0].barcodes().front();
        EXPECT_EQ(item.data, data) << c.what;
        // The page is rendered at 300 dpi, and the decoded text must equal the data exactly,
        // accented letters included.
        const Decoded d = decode(renderPage(p.pages[0], 300), c.format);
        EXPECT_TRUE(d.valid) << c.what;
        EXPECT_EQ(d.text, data) << c.what;
    }
}

TEST(ReportBarcode, QrKeepsItsLevelModuleSizeAndQuietZone)
{
    const QString data = QStringLiteral("00712345");
    const double module = 25.4 * 4 / 96;
    // Error-correction levels 1 to 4 must come back from ZXing as the names L, M, Q and H.
    for (const auto &[level, name] : {std::pair{1, "L"}, std::pair{2, "M"}, std::pair{3, "Q"}, std::pair{4, "H"}}) {
        for (bool quiet : {false, true}) {
            BarcodeOptions o;
            o.type = BarcodeType::QRCode;
            o.errorCorrection = level;
            o.moduleSize = module;
            o.quietZone = quiet;
            const PreparedReport p = pageWith(o, data, {10, 10, 40, 40});
            const BarcodeItem &item = *p.pages[0].barcodes().front();
            // A quiet zone adds four modules on each side, so 8 more columns in all; the printed
            // width is then the module count times the fixed module size.
            const int modules = item.symbol->columns + (quiet ? 8 : 0);
            EXPECT_NEAR(item.rect.width(), modules * module, 1e-6) << name << quiet;
            EXPECT_NEAR(item.rect.height(), item.rect.width(), 1e-6);
            // The box runs from x 10 to 50, so a centred symbol has its centre at x 30 whatever
            // its width.
            EXPECT_NEAR(item.rect.center().x(), 30, 1e-6); // centred in its box
            const Decoded d = decode(renderPage(p.pages[0], 300), ZXing::BarcodeFormat::QRCode);
            EXPECT_EQ(d.text, data) << name << quiet;
            EXPECT_EQ(d.ecLevel, QString::fromLatin1(name)) << quiet;
        }
    }
}

TEST(ReportBarcode, FittedPdf417RowsAreTallerThanTheirModules)
{
    BarcodeOptions o;
    o.type = BarcodeType::PDF417;
    o.quietZone = false;
    const QString data = QStringLiteral("00012345MARIA APARECIDA DOS SANTOS|23|20250315083000");
    const PreparedReport p = pageWith(o, data, {5, 5, 63.5, 21});
    const BarcodeItem &item = *p.pages[0].barcodes().front();
    EXPECT_NEAR(item.rect.width(), 63.5, 1e-6);
    EXPECT_NEAR(item.rect.height(), 21, 1e-6);
    // Module width and row height come from dividing the fitted rectangle by the symbol's columns
    // and rows; a ratio between 2 and 5 shows the rows were stretched rather than the modules left
    // square.
    const double moduleW = item.rect.width() / item.symbol->columns;
    const double rowH = item.rect.height() / item.symbol->rows;
    EXPECT_GE(rowH / moduleW, 2.0);
    EXPECT_LE(rowH / moduleW, 5.0);
}

TEST(ReportBarcode, BadDataStopsWithAMessageAndEmptyDataDrawsNothing)
{
    BarcodeOptions o;
    o.type = BarcodeType::Code93;
    try {
        // Code 93 has no accented letters, so preparing this page has to throw a ReportException
        // instead of returning a page.
        pageWith(o, QStringLiteral("ação"), {5, 5, 60, 12});
        FAIL() << "Code 93 cannot hold accented letters";
    } catch (const ReportException &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível gerar o código de barras Code 93")));
    }
    // Empty data is not an error: the page is prepared but holds no bar code.
    EXPECT_TRUE(pageWith(o, QString(), {5, 5, 60, 12}).pages[0].barcodes().empty());
}
