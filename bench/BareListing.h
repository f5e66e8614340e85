/*
 * Turns a prepared report into per-page lists of fills, lines, texts and images in device units
 * (bareListing), then paints those lists into PDF bytes held in memory (barePdf), so that the
 * conversion happens before, and apart from, the painting. Every incoming measure is in
 * millimetres and is scaled by kPx. Fonts are stored once in BareListing::fonts, and texts refer
 * to them by index. A box becomes a fill plus one line per framed side, so the painter draws only
 * plain items.
 */
#pragma once
// The bare side of the report comparisons: a hand-written Qt program drawing a report's
// page items with QPainter on QPdfWriter at the report writer's resolution. The items
// are taken from a prepared report beforehand, as such a program knows them up front:
// the stripes and boxes filled and framed, the lines, every text in its rectangle with
// its alignment and font; font and pen are set only when they change.

#include "ReportPageModel.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <variant>
#include <vector>

namespace bare {

using namespace tarsel::report;

constexpr int kResolution = 1200;
// Device units per millimetre at 1200 dpi, about 47.24: a 10 mm width becomes about 472.4 units.
constexpr double kPx = kResolution / 25.4;

// The page's items in device units, fonts and pens made once.
struct BareText {
    QRectF rect;
    // Index into BareListing::fonts, so that barePdf can compare indices to skip setFont.
    int font = 0;
    QColor color;
    int flags = 0;
    int rotation = 0;
    QString text;
};
struct BareLine {
    QLineF line;
    QPen pen;
};
struct BareFill {
    QRectF rect;
    QColor color;
};
struct BareImage {
    QRectF rect;
    QImage image;
};
using BareItem = std::variant<BareFill, BareLine, BareText, BareImage>;
struct BarePage {
    QSizeF size;
    std::vector<BareItem> items;
};
struct BareListing {
    std::vector<QFont> fonts;
    std::vector<BarePage> pages;
};

// Scales the origin as well, which fits a page laid out with no margins.
inline QRectF device(const QRectF &mm)
{
    return QRectF(mm.left() * kPx, mm.top() * kPx, mm.width() * kPx, mm.height() * kPx);
}

inline QPen pen(double widthMm, const QColor &color, Qt::PenStyle style)
{
    QPen p(color, widthMm * kPx, style);
    // Flat caps stop a stroke at its end points, while square caps would reach half the pen width
    // past them and make framed sides overshoot the box's corners.
    p.setCapStyle(Qt::FlatCap);
    return p;
}

inline BareListing bareListing(const PreparedReport &prepared)
{
    BareListing out;
    // Linear search by QFont equality returns the index of an equal font already stored, or
    // appends the font and returns the new last index, so the first distinct font gets 0 and the
    // second gets 1.
    auto fontIndex = [&](const QFont &f) {
        for (size_t i = 0; i < out.fonts.size(); ++i)
            if (out.fonts[i] == f)
                return int(i);
        out.fonts.push_back(f);
        return int(out.fonts.size() - 1);
    };
    for (const PreparedPage &page : prepared.pages) {
        BarePage bare;
        bare.size = page.size;
        for (const PageItem &item : page.items) {
            if (const auto *box = std::get_if<BoxItem>(&item)) {
                const QRectF r = device(box->rect);
                // The fill is listed before the frame lines so that they paint over it. An invalid
                // colour adds no fill.
                if (box->fill.isValid())
                    bare.items.emplace_back(BareFill{r, box->fill});
                const Frame &f = box->frame;
                const QPen p = pen(f.width, f.color, f.style);
                if (f.left)
                    bare.items.emplace_back(BareLine{QLineF(r.topLeft(), r.bottomLeft()), p});
                if (f.top)
                    bare.items.emplace_back(BareLine{QLineF(r.topLeft(), r.topRight()), p});
                if (f.right)
                    bare.items.emplace_back(BareLine{QLineF(r.topRight(), r.bottomRight()), p});
                if (f.bottom)
                    bare.items.emplace_back(BareLine{QLineF(r.bottomLeft(), r.bottomRight()), p});
            } else if (const auto *line = std::get_if<LineItem>(&item)) {
                bare.items.emplace_back(
                    BareLine{QLineF(line->from * kPx, line->to * kPx), pen(line->width, line->color, line->style)});
            } else if (const auto *run = std::get_if<TextRun>(&item)) {
                const int h = run->align == HAlign::Right ? Qt::AlignRight : run->align == HAlign::Center ? Qt::AlignHCenter : Qt::AlignLeft;
                // The text sits at the top of its rectangle, stays on one line and may spill past
                // the rectangle rather than be cut.
                bare.items.emplace_back(BareText{device(run->rect), fontIndex(run->font.toQFont()), run->color,
                                                 h | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, run->rotation, run->text});
            } else if (const auto *picture = std::get_if<PictureItem>(&item)) {
                bare.items.emplace_back(BareImage{device(picture->rect), picture->image});
            }
        }
        out.pages.push_back(std::move(bare));
    }
    return out;
}

inline QByteArray barePdf(const BareListing &listing)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kResolution);
    auto layout = [](const QSizeF &mm) {
        return QPageLayout(QPageSize(mm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    };
    // The first page's size must be set before the painter begins. Each later page sets its size
    // just before newPage so that the size applies to the page being opened.
    if (!listing.pages.empty())
        writer.setPageLayout(layout(listing.pages.front().size));
    QPainter painter(&writer);
    bool first = true;
    for (const BarePage &page : listing.pages) {
        if (!first) {
            writer.setPageLayout(layout(page.size));
            writer.newPage();
        }
        first = false;
        // Font and pen set only when they change, as any careful program does (and the
        // report's own painter).
        int currentFont = -1;
        QColor currentColor;
        for (const BareItem &item : page.items) {
            if (const auto *fill = std::get_if<BareFill>(&item)) {
                painter.fillRect(fill->rect, fill->color);
            } else if (const auto *line = std::get_if<BareLine>(&item)) {
                painter.setPen(line->pen);
                painter.drawLine(line->line);
                // The line's pen replaced the text colour, and an invalid colour equals no valid
                // one, so the next text sets its pen again. Fills leave the pen alone and need no
                // reset.
                currentColor = QColor();
            } else if (const auto *text = std::get_if<BareText>(&item)) {
                if (text->font != currentFont) {
                    painter.setFont(listing.fonts[size_t(text->font)]);
                    currentFont = text->font;
                }
                if (text->color != currentColor) {
                    painter.setPen(text->color);
                    currentColor = text->color;
                }
                if (text->rotation == 0) {
                    painter.drawText(text->rect, text->flags, text->text);
                } else {
                    painter.save();
                    painter.translate(text->rect.center());
                    // Width and height are swapped around the origin: a 100 by 400 box rotated 90
                    // degrees is laid out as 400 by 100, then turned so that it covers the
                    // original box. save and restore keep the transform from reaching later items.
                    painter.rotate(-text->rotation);
                    painter.drawText(QRectF(-text->rect.height() / 2, -text->rect.width() / 2, text->rect.height(), text->rect.width()),
                                     text->flags, text->text);
                    painter.restore();
                }
            } else if (const auto *image = std::get_if<BareImage>(&item)) {
                painter.drawImage(image->rect, image->image);
            }
        }
    }
    // Ending the painter finishes the PDF into the buffer, and the bytes are not complete before
    // that.
    painter.end();
    return bytes;
}

} // namespace bare
