/*
 * Paints and sizes a sliding on/off switch built on a checkable button: a rounded track coloured
 * by state, a white knob at its left when off and its right when on, the state text in the part of
 * the track the knob leaves free, and the caption to the right of the track. trackRect and
 * sizeHint work the track out from the font the same way, so the track is always wide enough for
 * the longer of the two state texts plus the knob. paintEvent draws from trackRect, which is why a
 * change of state texts asks for new geometry and a repaint.
 */
#include "ToggleSwitch.h"
#include "Theme.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace tarsel::widgets {

namespace {

const QColor OffColour(200, 200, 200);
constexpr int Gap = 6;

} // namespace

ToggleSwitch::ToggleSwitch(const QString &caption, QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setText(caption);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ToggleSwitch::setStateTexts(const QString &off, const QString &on)
{
    m_off = off;
    m_on = on;
    updateGeometry();
    update();
}

// The track is the font height plus 6 tall, and as wide as the longer state text plus a knob-sized
// square (h) plus 12 of padding. It starts at x = 1 and is centred vertically. For a 14-pixel font
// and a 22-pixel "Não", that gives a track 20 tall and 54 wide.
QRect ToggleSwitch::trackRect() const
{
    const QFontMetrics fm(font());
    const int h = fm.height() + 6;
    const int textWidth = qMax(fm.horizontalAdvance(m_off), fm.horizontalAdvance(m_on));
    const int w = textWidth + h + 12;
    return QRect(1, (height() - h) / 2, w, h);
}

QSize ToggleSwitch::sizeHint() const
{
    const QFontMetrics fm(font());
    const int h = fm.height() + 6;
    const int textWidth = qMax(fm.horizontalAdvance(m_off), fm.horizontalAdvance(m_on));
    // Two pixels wider than the track, covering its one-pixel left offset and one pixel on its
    // right.
    int w = textWidth + h + 14;
    if (!text().isEmpty())
        w += Gap + fm.horizontalAdvance(text()) + 4;
    // Four more than the track height, leaving 2 pixels above and below the centred track.
    return QSize(w, h + 4);
}

bool ToggleSwitch::hitButton(const QPoint &pos) const
{
    // The whole widget, caption included, takes the click, not only the track.
    return rect().contains(pos);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect track = trackRect();
    const bool on = isChecked();
    const qreal radius = track.height() / 2.0;
    QColor trackColour = on ? tarsel::theme::TitleStrip() : OffColour;
    // A disabled switch keeps its state colour, only lighter.
    if (!isEnabled())
        trackColour = trackColour.lighter(140);
    p.setPen(Qt::NoPen);
    p.setBrush(trackColour);
    p.drawRoundedRect(QRectF(track), radius, radius);

    const int knobSize = track.height() - 4;
    // The knob is the track height minus 4 and sits 2 pixels inside the track on whichever side
    // marks the state. With a 20-pixel track the knob is 16 pixels.
    const QRect knob(on ? track.right() - knobSize - 1 : track.left() + 2, track.top() + 2, knobSize, knobSize);
    p.setBrush(Qt::white);
    p.drawEllipse(knob);

    // The state text goes in the track's free side: 6 pixels of padding, cut off 2 pixels short of
    // the knob.
    QRect stateArea = track.adjusted(6, 0, -6, 0);
    if (on)
        stateArea.setRight(knob.left() - 2);
    else
        stateArea.setLeft(knob.right() + 2);
    p.setPen(on ? Qt::white : QColor(40, 40, 40));
    p.drawText(stateArea, Qt::AlignCenter, stateText());

    if (!text().isEmpty()) {
        // The caption runs from Gap pixels past the track to the widget's right edge, over the
        // full height.
        const QRect caption(track.right() + Gap, 0, width() - track.right() - Gap, height());
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, text());
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // The focus frame surrounds the whole widget, not just the track.
        option.rect = rect().adjusted(0, 0, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

} // namespace tarsel::widgets
