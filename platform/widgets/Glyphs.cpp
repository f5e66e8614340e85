/*
 * Draws each glyph with QPainter on a 16-unit grid scaled to the pixmap, then packs 16 and 32
 * pixel versions into an icon, plus grey ones for the disabled state, so Qt can pick the sharper
 * pixmap for the screen's scale.
 */
#include "Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tarsel::widgets {

namespace {

QPixmap paint(Glyph glyph, const QColor &color, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are in a 16 by 16 space; for size 32 the scale is 2, so the point (8,
    // 3) lands at (16, 6) and the 1.6 pen becomes 3.2 pixels wide.
    p.scale(size / 16.0, size / 16.0);
    QPen pen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Ellipsis:
        // Filled shapes switch to no pen and a solid brush, so the stroke does not grow their
        // edges.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(3.5 + i * 4.5, 11.0), 1.3, 1.3);
        break;
    case Glyph::Search:
        p.drawEllipse(QPointF(6.5, 6.5), 4.2, 4.2);
        p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9.6, 9.6), QPointF(13.8, 13.8));
        break;
    case Glyph::Add:
        p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 3), QPointF(8, 13));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
    case Glyph::DropDown: {
        QPainterPath arrow;
        arrow.moveTo(4, 6);
        arrow.lineTo(12, 6);
        arrow.lineTo(8, 11);
        arrow.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(arrow);
        break;
    }
    case Glyph::Calendar:
        p.drawRoundedRect(QRectF(2, 3, 12, 11), 1.5, 1.5);
        p.drawLine(QPointF(2, 6.5), QPointF(14, 6.5));
        p.drawLine(QPointF(5, 1.5), QPointF(5, 4));
        p.drawLine(QPointF(11, 1.5), QPointF(11, 4));
        // The six day squares are filled in two rows of three, the first at (4, 8) and the last at
        // (10, 11).
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawRect(QRectF(4 + c * 3, 8 + r * 3, 1.8, 1.8));
        break;
    case Glyph::Close:
        p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
        p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
        break;
    }
    return pixmap;
}

} // namespace

QIcon glyphIcon(Glyph glyph, const QColor &color)
{
    QIcon icon;
    icon.addPixmap(paint(glyph, color, 16));
    icon.addPixmap(paint(glyph, color, 32));
    icon.addPixmap(paint(glyph, QColor(170, 170, 170), 16), QIcon::Disabled);
    icon.addPixmap(paint(glyph, QColor(170, 170, 170), 32), QIcon::Disabled);
    return icon;
}

} // namespace tarsel::widgets
