#pragma once
// Bar codes of the documents (PDF417, QR, Code 93), encoded with libzint and kept as
// their module matrix, so that every device paints them as sharp rectangles.

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

namespace tarsel::report {

enum class BarcodeType { PDF417, QRCode, Code93 };

QString barcodeTypeName(BarcodeType type);

struct BarcodeOptions {
    BarcodeType type = BarcodeType::QRCode;
    // QR: 1..4 for L, M, Q, H (0: the library's choice). PDF417: 0..8 (-1: the library's).
    int errorCorrection = 0;
    // Module width in mm; 0 fits the symbol into the object's rectangle.
    double moduleSize = 0.0;
    // Quiet zone of the symbology around the symbol (inside the rectangle).
    bool quietZone = true;
    // PDF417 data columns (1..30); 0 picks the count whose shape best fills the rectangle.
    int pdf417Columns = 0;
    // Code 93: bars fill the height; the check characters are always encoded.

    bool operator==(const BarcodeOptions &) const = default;
};

// The encoded symbol: `rows` x `columns` modules, dark where set.
struct BarcodeSymbol {
    BarcodeType type = BarcodeType::QRCode;
    QByteArray data;  // UTF-8 text encoded
    int rows = 0;
    int columns = 0;
    std::vector<unsigned char> modules; // rows * columns, 1 = dark
    int quietColumns = 0; // modules of quiet zone left and right
    int quietRows = 0;    // rows of quiet zone above and below (in module widths)

    bool dark(int row, int column) const { return modules[size_t(row) * size_t(columns) + size_t(column)] != 0; }
};

// Encodes `data` (UTF-8) with libzint; raises ReportException with a Portuguese message
// when the data cannot be encoded.
std::shared_ptr<const BarcodeSymbol> encodeBarcode(const QString &data, const BarcodeOptions &options,
                                                   double boxWidth = 0.0, double boxHeight = 0.0);

// The area (in the units of `box`) the symbol takes when placed in `box`, centred:
// square modules for QR, the box's height for Code 93 bars, rows stretched to fill the
// box for PDF417. `moduleSize` > 0 asks for that module width, shrunk to fit.
QRectF barcodeArea(const BarcodeSymbol &symbol, const QRectF &box, double moduleSize);

// Paints the symbol into `area` (device units) as filled rectangles, black on the
// page (no background is painted).
void paintBarcode(QPainter &painter, const BarcodeSymbol &symbol, const QRectF &area);

} // namespace tarsel::report
