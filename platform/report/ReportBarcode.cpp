/*
 * Turns text into a bar code's module matrix through libzint, which is loaded at run time on first
 * use, and then places and paints that matrix. encodeBarcode converts the text to UTF-8 and calls
 * encodeOnce. It does so once, or once per candidate column count when a PDF417 symbol must be
 * fitted to a box. encodeOnce copies zint's bit-packed rows into BarcodeSymbol's
 * one-byte-per-module vector and adds the quiet-zone sizes. barcodeArea picks the centred
 * rectangle the symbol takes inside a box, and paintBarcode fills that rectangle's dark runs in
 * black. The library's functions are resolved once and shared by every later call, and every
 * failure is raised as ReportException.
 */
#include "ReportBarcode.h"
#include "ReportTypes.h"

#include "LazyLibrary.h"

#include <QPainter>

#include <zint.h>

#include <cmath>

namespace tarsel::report {

namespace {

// The bar code library's functions, opened at the first bar code.
struct ZintApi {
    // Pointers typed from zint's own declarations, so calls through them are checked like direct
    // calls; `ok` is true only when all three were found, and `error` keeps the loader's message
    // for the exception thrown in encodeOnce.
    decltype(&ZBarcode_Create) create = nullptr;
    decltype(&ZBarcode_Delete) destroy = nullptr;
    decltype(&ZBarcode_Encode) encode = nullptr;
    bool ok = false;
    QString error;
};

const ZintApi &zint()
{
    // A function-local static initialised by the lambda on the first call only, so the library is
    // looked up when the first bar code is encoded and never again, whether or not that lookup
    // succeeded.
    static const ZintApi api = [] {
        ZintApi a;
        LazyLibrary lib("libzint.so.2.11");
        // The `&&` chain stops at the first symbol that cannot be resolved, leaving `ok` false and
        // the later pointers null.
        a.ok = lib.resolve(a.create, "ZBarcode_Create") && lib.resolve(a.destroy, "ZBarcode_Delete")
            && lib.resolve(a.encode, "ZBarcode_Encode");
        a.error = lib.errorString();
        return a;
    }();
    return api;
}

// Owns one zint_symbol: it is created when the member is initialised and deleted in the
// destructor, so every early throw in encodeOnce frees it. Copying is deleted so the same symbol
// is never deleted twice.
struct ZintSymbol {
    // Null when the library did not load or create returned nothing; encodeOnce checks for that
    // before touching the symbol.
    zint_symbol *s = zint().ok ? zint().create() : nullptr;
    ~ZintSymbol()
    {
        if (s)
            zint().destroy(s);
    }
    ZintSymbol() = default;
    ZintSymbol(const ZintSymbol &) = delete;
    ZintSymbol &operator=(const ZintSymbol &) = delete;
};

int zintType(BarcodeType type)
{
    switch (type) {
    case BarcodeType::PDF417: return BARCODE_PDF417;
    case BarcodeType::QRCode: return BARCODE_QRCODE;
    case BarcodeType::Code93: return BARCODE_CODE93;
    }
    // Reached only for a value outside the enum's three members; such a value falls back to QR
    // Code.
    return BARCODE_QRCODE;
}

bool moduleSet(const zint_symbol *s, int row, int col)
{
    // zint packs each row's modules eight to a byte, lowest bit first. Column 11, for example, is
    // bit 3 (11 & 7) of byte 1 (11 >> 3).
    return (s->encoded_data[row][col >> 3] >> (col & 7)) & 1;
}

// Encodes once with a given PDF417 column count, where 0 or less leaves the choice to zint. It
// throws when the library is missing, when the symbol cannot be created, or when zint reports an
// error; a return code below ZINT_ERROR (a warning) is accepted.
std::shared_ptr<BarcodeSymbol> encodeOnce(const QByteArray &utf8, const BarcodeOptions &options, int columns)
{
    if (!zint().ok)
        throw ReportException(QStringLiteral("Não foi possível gerar o código de barras: ") + zint().error);
    ZintSymbol z;
    if (!z.s)
        throw ReportException(QStringLiteral("Não foi possível gerar o código de barras: memória insuficiente."));
    z.s->symbology = zintType(options.type);
    // The bytes passed are UTF-8 text, and show_hrt = 0 asks zint for no human-readable text under
    // the bars, so only modules are produced.
    z.s->input_mode = UNICODE_MODE;
    z.s->show_hrt = 0;
    switch (options.type) {
    case BarcodeType::QRCode:
        // QR error correction is set only for 1..4; any other value leaves option_1 at zint's
        // default.
        if (options.errorCorrection >= 1 && options.errorCorrection <= 4)
            z.s->option_1 = options.errorCorrection;
        break;
    case BarcodeType::PDF417:
        // PDF417 levels 0..8 are passed as given; everything else becomes -1, zint's own choice.
        z.s->option_1 = (options.errorCorrection >= 0 && options.errorCorrection <= 8) ? options.errorCorrection : -1;
        if (columns > 0)
            z.s->option_2 = columns;
        break;
    case BarcodeType::Code93:
        break;
    }
    // The length is passed explicitly, so the data is read by size rather than up to a terminating
    // zero.
    const int rc = zint().encode(z.s, reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()));
    if (rc >= ZINT_ERROR) {
        throw ReportException(QStringLiteral("Não foi possível gerar o código de barras %1 de \"%2\": %3")
                                  .arg(barcodeTypeName(options.type), QString::fromUtf8(utf8),
                                       QString::fromLatin1(z.s->errtxt)));
    }
    auto sym = std::make_shared<BarcodeSymbol>();
    sym->type = options.type;
    sym->data = utf8;
    sym->rows = z.s->rows;
    sym->columns = z.s->width;
    // Row-major, one byte per module, matching BarcodeSymbol::dark's index `row * columns +
    // column`.
    sym->modules.resize(size_t(sym->rows) * size_t(sym->columns));
    for (int r = 0; r < sym->rows; ++r)
        for (int c = 0; c < sym->columns; ++c)
            sym->modules[size_t(r) * size_t(sym->columns) + size_t(c)] = moduleSet(z.s, r, c) ? 1 : 0;
    // Quiet zones are counted in modules: 4 on every side for QR, 2 for PDF417, and for Code 93
    // only left and right, since its bars span the full height. Without quietZone both counts stay
    // 0.
    if (options.quietZone) {
        switch (options.type) {
        case BarcodeType::QRCode: sym->quietColumns = sym->quietRows = 4; break;
        case BarcodeType::PDF417: sym->quietColumns = sym->quietRows = 2; break;
        case BarcodeType::Code93: sym->quietColumns = 10; sym->quietRows = 0; break;
        }
    }
    return sym;
}

} // namespace

// Also used in the error messages of encodeOnce and encodeBarcode; a value outside the enum gives
// an empty name.
QString barcodeTypeName(BarcodeType type)
{
    switch (type) {
    case BarcodeType::PDF417: return QStringLiteral("PDF417");
    case BarcodeType::QRCode: return QStringLiteral("QR Code");
    case BarcodeType::Code93: return QStringLiteral("Code 93");
    }
    return {};
}

// Empty text is refused before zint is called. Only PDF417 without a fixed column count and with a
// positive box is fitted; every other case encodes once.
std::shared_ptr<const BarcodeSymbol> encodeBarcode(const QString &data, const BarcodeOptions &options,
                                                   double boxWidth, double boxHeight)
{
    const QByteArray utf8 = data.toUtf8();
    if (utf8.isEmpty())
        throw ReportException(QStringLiteral("Não foi possível gerar o código de barras %1: não há dados.")
                                  .arg(barcodeTypeName(options.type)));
    if (options.type != BarcodeType::PDF417 || options.pdf417Columns > 0 || boxWidth <= 0 || boxHeight <= 0)
        return encodeOnce(utf8, options, options.pdf417Columns);

    // PDF417 fitted to a box: the column count whose rows come nearest to three module
    // widths high once stretched over the box (the shape readers expect).
    std::shared_ptr<BarcodeSymbol> best;
    double bestScore = 0;
    // Each column count from 1 to 30 is tried. Counts that zint rejects are skipped, and the loop
    // stops at the first shape whose rows are already at least three module widths high.
    for (int cols = 1; cols <= 30; ++cols) {
        std::shared_ptr<BarcodeSymbol> sym;
        try {
            sym = encodeOnce(utf8, options, cols);
        } catch (const ReportException &) {
            continue; // too many rows for so few columns
        }
        // The module width comes from spreading all columns, quiet zones included, over the box
        // width. The quiet rows then take their height in module widths and the data rows share
        // the rest. Example: box 60 × 20, 50 columns + 2 × 2 quiet gives module ≈ 1.11; 10 rows
        // give (20 − 4.44) / 10 ≈ 1.56, a ratio of about 1.4.
        const double moduleW = boxWidth / (sym->columns + 2 * sym->quietColumns);
        const double rowH = (boxHeight - 2.0 * sym->quietRows * moduleW) / sym->rows;
        const double ratio = rowH / moduleW;
        // The logarithm makes the score symmetric: a ratio of 6 and a ratio of 1.5 are both a
        // factor of 2 from 3 and score the same (about 0.69). The example's 1.4 scores about 0.76.
        const double score = std::fabs(std::log(ratio / 3.0));
        if (!best || score < bestScore) {
            best = sym;
            bestScore = score;
        }
        if (ratio >= 3.0)
            break; // more columns only make the rows taller still
    }
    // Every fitted attempt failed: one last encode with zint's own column count either returns a
    // symbol or throws zint's message.
    if (!best)
        return encodeOnce(utf8, options, 0);
    return best;
}

// Returns an empty rectangle for an empty symbol. The result is always centred in the box.
QRectF barcodeArea(const BarcodeSymbol &symbol, const QRectF &box, double moduleSize)
{
    const int totalCols = symbol.columns + 2 * symbol.quietColumns;
    if (totalCols <= 0 || symbol.rows <= 0)
        return {};
    double w = box.width();
    double h = box.height();
    switch (symbol.type) {
    case BarcodeType::QRCode: {
        const int totalRows = symbol.rows + 2 * symbol.quietRows;
        // QR keeps square modules by taking the smaller of the two fits. Example: a 30 × 20 box
        // and 25 + 8 modules each way give m = min(0.91, 0.61) = 0.61, so a 20 × 20 area starting
        // 5 units in from the left. moduleSize can only shrink m.
        double m = std::min(box.width() / totalCols, box.height() / totalRows);
        if (moduleSize > 0 && moduleSize < m)
            m = moduleSize;
        w = m * totalCols;
        h = m * totalRows;
        break;
    }
    case BarcodeType::PDF417:
    case BarcodeType::Code93:
        // PDF417 and Code 93 always keep the box's height. The width narrows to moduleSize ×
        // columns only when that is less than the box width; otherwise the full width is used.
        if (moduleSize > 0 && moduleSize * totalCols < box.width())
            w = moduleSize * totalCols;
        break;
    }
    return QRectF(box.left() + (box.width() - w) / 2, box.top() + (box.height() - h) / 2, w, h);
}

void paintBarcode(QPainter &painter, const BarcodeSymbol &symbol, const QRectF &area)
{
    const int totalCols = symbol.columns + 2 * symbol.quietColumns;
    if (totalCols <= 0 || symbol.rows <= 0 || area.isEmpty())
        return;
    // Quiet columns share the module width. Code 93 bars take the full height, while the other
    // symbologies take their quiet rows in module widths and divide the remaining height among the
    // rows.
    const double moduleW = area.width() / totalCols;
    double rowH;
    double top;
    if (symbol.type == BarcodeType::Code93) {
        rowH = area.height();
        top = area.top();
    } else {
        const double quietH = moduleW * symbol.quietRows;
        rowH = (area.height() - 2 * quietH) / symbol.rows;
        top = area.top() + quietH;
    }
    const double left = area.left() + moduleW * symbol.quietColumns;

    // save/restore keeps the pen, brush and antialiasing changes from reaching the caller's later
    // drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // A hair of overlap keeps viewers from showing seams between adjacent modules.
    const double seam = 0.02 * std::min(moduleW, rowH);
    QList<QRectF> rects;
    // Consecutive dark modules of a row are merged into one rectangle, so a run of 5 is a single 5
    // × moduleW bar. Light modules draw nothing and leave the page showing through.
    for (int r = 0; r < symbol.rows; ++r) {
        const double y = top + r * rowH;
        int c = 0;
        while (c < symbol.columns) {
            if (!symbol.dark(r, c)) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < symbol.columns && symbol.dark(r, c))
                ++c;
            rects.append(QRectF(left + start * moduleW, y, (c - start) * moduleW + seam, rowH + seam));
        }
    }
    // All runs go to one drawRects call rather than one call per module.
    painter.drawRects(rects.constData(), int(rects.size()));
    painter.restore();
}

} // namespace tarsel::report
