/*
 * Paints and drives the vertical floor bars. The constructor makes each bar a Tab stop with a
 * pointing cursor and a bold font. paintEvent fills the bar in one of two colours, chosen by
 * whether the pointer is over it, and draws the text in a painter turned about the bar's centre.
 * It adds a dotted frame while the bar has the focus. Pointer and focus events only change state
 * and repaint, while a left release or an unmodified Space or Enter calls OnClick when it is set.
 */
#include "Modules.Kova.MapaServico.LabelVertical.h"

#include <QColor>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

namespace {

const QColor CorBarraPiso(0x11, 0x16, 0x51);
const QColor CorBarraPisoSobPonteiro(0x69, 0x72, 0xE0);

} // namespace

TLabelVertical::TLabelVertical(int AAngulo, QWidget *AParent) : QWidget(AParent), FAngulo(AAngulo)
{
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab; a click leaves the keys where they were (on the seats).
    setFocusPolicy(Qt::TabFocus);
    QFont fonte = font();
    fonte.setBold(true);
    setFont(fonte);
}

void TLabelVertical::SetText(const QString &AValue)
{
    FTexto = AValue;
    update();
}

void TLabelVertical::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), FSobPonteiro ? CorBarraPisoSobPonteiro : CorBarraPiso);
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.translate(width() / 2.0, height() / 2.0);
    // An AAngulo of 90 turns the text back a quarter, so it reads bottom to top; any other value
    // turns it forward.
    painter.rotate(FAngulo == 90 ? -90 : 90);
    // After the quarter turn the bar's height runs along the text, so width and height swap. For a
    // 20x120 bar the area is (-60, -10, 120, 20), centred on the origin.
    const QRect area(-height() / 2, -width() / 2, height(), width());
    painter.drawText(area, Qt::AlignCenter, FTexto);
    if (hasFocus()) {
        // The frame is drawn in the widget's own coordinates, not the turned ones.
        painter.resetTransform();
        QPen caneta(Qt::white);
        caneta.setStyle(Qt::DotLine);
        painter.setPen(caneta);
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

void TLabelVertical::keyPressEvent(QKeyEvent *AEvent)
{
    const int tecla = AEvent->key();
    const bool aciona = tecla == Qt::Key_Space || tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    // The keypad flag is ignored so that the keypad's Enter acts. Any other modifier, such as
    // Ctrl+Enter, goes to the base class.
    if (!aciona || (AEvent->modifiers() & ~Qt::KeypadModifier)) {
        QWidget::keyPressEvent(AEvent);
        return;
    }
    AEvent->accept();
    if (OnClick)
        OnClick();
}

void TLabelVertical::focusInEvent(QFocusEvent *AEvent)
{
    QWidget::focusInEvent(AEvent);
    update();
}

void TLabelVertical::focusOutEvent(QFocusEvent *AEvent)
{
    QWidget::focusOutEvent(AEvent);
    update();
}

void TLabelVertical::mouseReleaseEvent(QMouseEvent *AEvent)
{
    // Only the release is checked. A release dragged off the bar does not click.
    if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()) && OnClick)
        OnClick();
}

void TLabelVertical::enterEvent(QEnterEvent *)
{
    FSobPonteiro = true;
    update();
}

void TLabelVertical::leaveEvent(QEvent *)
{
    FSobPonteiro = false;
    update();
}
