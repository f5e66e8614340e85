#pragma once
// The prepared report: pages of positioned items, in millimetres from the page's
// top-left corner. Preview, printing and the exports all paint from this model, and
// tests inspect it.

#include "ReportBarcode.h"
#include "ReportTypes.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <variant>
#include <vector>

namespace tarsel::report {

// Where an item came from: the spreadsheet leaves page headers and footers out and
// keeps bands repeated at the top of a page only once.
struct ItemOrigin {
    BandType band = BandType::MasterData;
    bool reprint = false;
};

// One line of text. `rect` is the line's box on the page (for rotated text, the box it
// covers once rotated); the text is aligned in it by `align`, its top at the box's top.
struct TextRun : ItemOrigin {
    QRectF rect;
    QString text;
    FontSpec font;
    QColor color = Qt::black;
    HAlign align = HAlign::Left;
    int rotation = 0;
    QString object;          // name of the text object, when it has one
    QVariant value;          // the number printed, when the object shows one value alone
    QString numberFormat;    // spreadsheet format of that number
};

struct LineItem : ItemOrigin {
    QPointF from;
    QPointF to;
    double width = 0.2;
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;
};

// Frames, shading and shapes.
struct BoxItem : ItemOrigin {
    QRectF rect;
    QColor fill;     // invalid: none
    Frame frame;     // sides drawn (rectangles)
    double radius = 0.0;
    bool ellipse = false;
    double lineWidth = 0.0; // outline of shapes (all sides); 0: see `frame`
    QColor lineColor;
};

struct PictureItem : ItemOrigin {
    QRectF rect;
    QImage image;
};

struct BarcodeItem : ItemOrigin {
    QRectF rect;   // where the symbol (with its quiet zone) is drawn
    QRectF box;    // the object's rectangle
    BarcodeType type = BarcodeType::QRCode;
    QString data;
    std::shared_ptr<const BarcodeSymbol> symbol;
};

using PageItem = std::variant<BoxItem, LineItem, TextRun, PictureItem, BarcodeItem>;

struct PreparedPage {
    QSizeF size; // mm
    std::vector<PageItem> items;

    std::vector<const TextRun *> textRuns() const;
    std::vector<const BarcodeItem *> barcodes() const;
    // Every run's text, in the order they were placed.
    QStringList texts() const;
    // The runs grouped into lines by their position, left to right, joined by a space.
    QStringList lines() const;
    // The first run whose text contains `needle`, or null.
    const TextRun *findText(const QString &needle) const;
};

struct PreparedReport {
    QString title;
    int copies = 1;
    std::vector<PreparedPage> pages;

    int pageCount() const { return int(pages.size()); }
    // Page indexes in the order they are printed: every page of a copy, then the next copy.
    std::vector<int> printOrder() const;
    // Every page's lines, page after page.
    QStringList lines() const;
};

} // namespace tarsel::report
