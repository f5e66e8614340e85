/*
 * Turns the millimetre page model into drawing calls on any QPainter device. A Scale maps
 * millimetres to pixels at the requested resolution, plus an origin, and paintPage walks the items
 * in order, so later items paint over earlier ones. Text, frames, lines, pictures and barcodes
 * each take their own path, with fonts and the pen colour cached across runs. renderPage wraps
 * this for an off-screen image, and pageLayoutFor gives printers and PDF writers the matching page
 * size and orientation.
 */
#include "ReportPainter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarsel::report {

namespace {

// Pixels per millimetre on each axis (dpi / 25.4) and the device offset; at 300 dpi a point 10 mm
// from the corner lands about 118 pixels from the origin.
struct Scale {
    double x;
    double y;
    QPointF origin;
    QPointF point(const QPointF &mm) const { return {origin.x() + mm.x() * x, origin.y() + mm.y() * y}; }
    QRectF rect(const QRectF &mm) const
    {
        return QRectF(origin.x() + mm.left() * x, origin.y() + mm.top() * y, mm.width() * x, mm.height() * y);
    }
};

// Only the horizontal part; paintPage adds the vertical alignment itself.
Qt::Alignment alignment(HAlign a)
{
    switch (a) {
    case HAlign::Center: return Qt::AlignHCenter;
    case HAlign::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

// Widths scale with the horizontal factor only and never go below half a pixel: a 0.1 mm line at
// 96 dpi (about 0.38 px) is drawn 0.5 px wide. Flat caps and mitre joins keep line ends at their
// exact coordinates.
QPen penFor(double widthMm, const QColor &color, Qt::PenStyle style, const Scale &s)
{
    QPen pen(color);
    pen.setWidthF(std::max(0.5, widthMm * s.x));
    pen.setStyle(style);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void paintBox(QPainter &p, const BoxItem &box, const Scale &s)
{
    const QRectF r = s.rect(box.rect);
    // Shapes (an outline width, an ellipse or rounded corners) are drawn in one call with
    // antialiasing; with no outline width or no valid outline colour they are only filled.
    // Antialiasing and the brush are reset afterwards so the next rectangles and lines are drawn
    // as paintPage set them up.
    if (box.lineWidth > 0 || box.ellipse || box.radius > 0) {
        p.setPen(box.lineWidth > 0 && box.lineColor.isValid() ? penFor(box.lineWidth, box.lineColor, Qt::SolidLine, s)
                                                              : QPen(Qt::NoPen));
        p.setBrush(box.fill.isValid() ? QBrush(box.fill) : QBrush(Qt::NoBrush));
        p.setRenderHint(QPainter::Antialiasing, true);
        if (box.ellipse)
            p.drawEllipse(r);
        else if (box.radius > 0)
            p.drawRoundedRect(r, box.radius * s.x, box.radius * s.y);
        else
            p.drawRect(r);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::NoBrush);
        return;
    }
    // Plain rectangles: fill first, then each framed side as its own line, so a frame may draw any
    // subset of its sides.
    if (box.fill.isValid())
        p.fillRect(r, box.fill);
    const Frame &f = box.frame;
    if (!f.any())
        return;
    p.setPen(penFor(f.width, f.color, f.style, s));
    if (f.top)
        p.drawLine(r.topLeft(), r.topRight());
    if (f.bottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
    if (f.left)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.right)
        p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

void paintPage(QPainter &painter, const PreparedPage &page, double dpiX, double dpiY, QPointF origin)
{
    // Millimetres to pixels, at 25.4 mm per inch.
    const Scale s{dpiX / 25.4, dpiY / 25.4, origin};
    // Point sizes are resolved by the device; scale them to the resolution painted at.
    const double deviceDpi = painter.device() ? painter.device()->logicalDpiY() : dpiY;
    // Painting at 1200 dpi on a device reporting 96 logical dpi scales a 10 pt font to 125 pt,
    // keeping text in proportion to the scaled geometry.
    const double fontScale = deviceDpi > 0 ? dpiY / deviceDpi : 1.0;

    // The painter's state is saved here and restored at the end, so the caller's settings survive
    // the page.
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A page has few fonts: found by comparing the specs, the current one first.
    std::vector<std::pair<FontSpec, QFont>> fonts;
    // Index into fonts of the font now set; currentColor is reset to invalid whenever another item
    // changes the pen, so the next text run sets its colour again.
    int currentFont = -1;
    QColor currentColor;
    for (const PageItem &item : page.items) {
        if (const auto *run = std::get_if<TextRun>(&item)) {
            // Empty runs are skipped without touching the font or pen.
            if (run->text.isEmpty())
                continue;
            if (currentFont < 0 || !(fonts[size_t(currentFont)].first == run->font)) {
                auto it = std::find_if(fonts.begin(), fonts.end(), [&](const auto &f) { return f.first == run->font; });
                if (it == fonts.end()) {
                    QFont f = run->font.toQFont();
                    f.setPointSizeF(run->font.pointSize * fontScale);
                    fonts.emplace_back(run->font, f);
                    it = fonts.end() - 1;
                }
                painter.setFont(it->second);
                currentFont = int(it - fonts.begin());
            }
            // The pen is set again when the colour differs or the current pen draws nothing.
            if (run->color != currentColor || painter.pen().style() == Qt::NoPen) {
                painter.setPen(run->color);
                currentColor = run->color;
            }
            // TextDontClip lets text run past its box; the text's top sits at the box's top.
            const int flags = int(alignment(run->align)) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
            if (run->rotation == 0) {
                painter.drawText(s.rect(run->rect), flags, run->text);
            } else {
                const QRectF r = s.rect(run->rect);
                // For quarter turns the rect is the rotated footprint, so the unrotated text box
                // swaps width and height: a 40 x 5 mm run turned 90 covers a 5 x 40 mm rect.
                const bool sideways = run->rotation == 90 || run->rotation == 270;
                const QSizeF local = sideways ? QSizeF(r.height(), r.width()) : r.size();
                painter.save();
                painter.translate(r.center());
                // The angle is negated because QPainter's positive rotation turns clockwise on a
                // y-down device.
                painter.rotate(-run->rotation);
                painter.drawText(QRectF(-local.width() / 2, -local.height() / 2, local.width(), local.height()), flags,
                                 run->text);
                painter.restore();
            }
        } else if (const auto *box = std::get_if<BoxItem>(&item)) {
            paintBox(painter, *box, s);
            // paintBox may set a pen, so the cached colour no longer matches it.
            currentColor = QColor(); // the pen changed
        } else if (const auto *line = std::get_if<LineItem>(&item)) {
            painter.setPen(penFor(line->width, line->color, line->style, s));
            painter.drawLine(s.point(line->from), s.point(line->to));
            currentColor = QColor();
        } else if (const auto *pic = std::get_if<PictureItem>(&item)) {
            painter.drawImage(s.rect(pic->rect), pic->image);
        } else if (const auto *code = std::get_if<BarcodeItem>(&item)) {
            // A barcode with no symbol draws nothing; the symbol fills its rect, quiet zone
            // included.
            if (code->symbol)
                paintBarcode(painter, *code->symbol, s.rect(code->rect));
            currentColor = QColor();
        }
    }
    painter.restore();
}

QImage renderPage(const PreparedPage &page, double dpi, const QColor &background)
{
    // Image sizes round up and are at least one pixel: a 210 mm width at 96 dpi is 793.7, giving
    // 794 pixels.
    const int w = std::max(1, int(std::ceil(page.size.width() / 25.4 * dpi)));
    const int h = std::max(1, int(std::ceil(page.size.height() / 25.4 * dpi)));
    QImage image(w, h, QImage::Format_RGB32);
    // The image records its resolution in dots per metre: 96 dpi gives 3780.
    const int dpm = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(background);
    QPainter painter(&image);
    paintPage(painter, page, dpi, dpi);
    painter.end();
    return image;
}

QPageLayout pageLayoutFor(const QSizeF &sizeMm)
{
    // The size is given in portrait with the orientation set apart, so a 297 x 210 mm page becomes
    // a 210 x 297 portrait size marked Landscape; FuzzyMatch lets a size near a standard one be
    // taken as that size, and zero margins measure the model from the page edge.
    const bool landscape = sizeMm.width() > sizeMm.height();
    const QSizeF portrait = landscape ? QSizeF(sizeMm.height(), sizeMm.width()) : sizeMm;
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

} // namespace tarsel::report
