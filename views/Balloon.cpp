/*
 * Shows tooltip-like balloons with an icon, a bold title and text, pointing at a control or at a
 * screen point. TBalloon lays out its labels, picks which side of the point it sits on, flips to
 * the other side when that fits the screen better, clamps itself inside the screen and shapes its
 * window as a rounded body with an arrow. ScreenBalloon keeps the live balloons newest first; an
 * application-wide watcher, present while TBalloonControl has balloons registered, hides armed
 * ones on any click, key press or deactivation. TBalloonControl owns one balloon at a time and
 * replaces it on each show; a hidden balloon deletes itself.
 */
#include "Balloon.h"
#include "Theme.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>

// The one registry of live balloons; the watcher, TBalloon's destructor and HideBalloon all work
// through it.
TScreenBalloon ScreenBalloon;

namespace {

// Used both in the palette and for the fill in paintEvent.
const QColor kBackground(0xFF, 0xFF, 0xE1);
const QColor kText(Qt::black);

// The texts break lines with a lone carriage return; a label wants line feeds.
QString displayText(const QString &text)
{
    // CRLF pairs go first: "a\r\nb" becomes "a\nb", while replacing lone carriage returns first
    // would give "a\n\nb".
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

QString trimmedText(const QString &text)
{
    // Drops leading and trailing blanks and line breaks; used for the body text, not the title.
    return displayText(text).trimmed();
}

// Information, custom and any value outside the enum all get the information icon.
QStyle::StandardPixmap iconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QStyle::SP_MessageBoxWarning;
    case TMsgDlgType::mtError:
        return QStyle::SP_MessageBoxCritical;
    case TMsgDlgType::mtConfirmation:
        return QStyle::SP_MessageBoxQuestion;
    case TMsgDlgType::mtInformation:
    case TMsgDlgType::mtCustom:
        break;
    }
    return QStyle::SP_MessageBoxInformation;
}

// The bottom positions place the balloon below its point, with the arrow on its top edge.
bool isBelow(TBalloonPosition position)
{
    return position == TBalloonPosition::blnArrowBottomLeft || position == TBalloonPosition::blnArrowBottomRight;
}

// Hides every visible balloon on the next click, key press or deactivation anywhere in
// the program. The event itself goes on unchanged.
class TBalloonWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        Q_UNUSED(AWatched);
        // BalloonCount also drops deleted balloons, so with none left every event passes at the
        // cost of this check.
        if (ScreenBalloon.BalloonCount() == 0)
            return false;
        switch (AEvent->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::ApplicationDeactivate:
            // HideVisible skips balloons not yet armed, so the click or key that opened a balloon
            // does not close it.
            ScreenBalloon.HideVisible();
            break;
        case QEvent::ApplicationStateChange:
            // Going inactive, hidden or suspended also hides balloons.
            if (static_cast<QApplicationStateChangeEvent *>(AEvent)->applicationState() != Qt::ApplicationActive)
                ScreenBalloon.HideVisible();
            break;
        default:
            break;
        }
        return false;
    }
};

// A QPointer becomes null once the watcher is deleted, whether by removeWatcher or with the
// application, so installWatcher can make a new one.
QPointer<TBalloonWatcher> g_watcher;

void installWatcher()
{
    // At most one watcher at a time; without an application object none is made.
    if (g_watcher || !qApp)
        return;
    g_watcher = new TBalloonWatcher(qApp);
    // An application filter sees events for every object in the program.
    qApp->installEventFilter(g_watcher);
}

// Only once no registered balloon is left: another holder's balloon may still be showing.
void removeWatcher()
{
    // Deleting a QObject that is an installed event filter takes it out of the application's
    // filter list.
    if (g_watcher && ScreenBalloon.BalloonCount() == 0)
        delete g_watcher.data();
}

} // namespace

bool BalloonWatcherInstalled()
{
    return !g_watcher.isNull();
}

// --- TBalloon --------------------------------------------------------------

TBalloon::TBalloon(QWidget *AOwner)
    : QWidget(AOwner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    // With these and the window flags the balloon never takes focus from the field being typed in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    QPalette p = palette();
    p.setColor(QPalette::Window, kBackground);
    p.setColor(QPalette::WindowText, kText);
    setPalette(p);
    // paintEvent fills the background itself.
    setAutoFillBackground(false);
    const QFont f = tarsel::theme::UiFont(11);
    setFont(f);

    LblTitle = new QLabel(this);
    QFont bold = f;
    bold.setBold(true);
    LblTitle->setFont(bold);
    // Starting places only: ShowBalloon moves each label again once it knows the arrow side.
    LblTitle->move(45, 5);
    LblText = new QLabel(this);
    LblText->move(45, 5);
    ImgIcon = new QLabel(this);
    ImgIcon->move(5, 5);
    ImgIcon->setFixedSize(32, 32);
    for (QLabel *label : {LblTitle, LblText, ImgIcon}) {
        label->setTextFormat(Qt::PlainText);
        label->setFocusPolicy(Qt::NoFocus);
        // A click on any part reaches the balloon and hides it.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Single shot: its one timeout hides the balloon, which also deletes it.
    TmrExit = new QTimer(this);
    TmrExit->setSingleShot(true);
    connect(TmrExit, &QTimer::timeout, this, &TBalloon::HideBalloon);
}

TBalloon::~TBalloon()
{
    // Removes it from the registry even when deleted directly, as TBalloonControl does with its
    // previous balloon.
    ScreenBalloon.Remove(this);
}

// Middle rounds half the width to even: width 7 gives half 3, odd, so 4 (3.5 to 4); width 5 gives
// 2 (2.5 to 2). blnRight anchors 10 pixels in from the rect's left edge. Vertically the point is
// the top, the middle or the bottom edge.
QPoint TBalloon::AnchorOf(const QRect &R, TBalloonHoriz AHoriz, TBalloonVert AVert)
{
    const int left = R.left();
    const int width = R.width();
    int x = left;
    switch (AHoriz) {
    case TBalloonHoriz::blnLeft:
        x = left;
        break;
    case TBalloonHoriz::blnMiddle: {
        // width / 2 rounded to the nearest integer, ties to even
        int half = width / 2;
        if (width % 2 != 0 && half % 2 != 0)
            ++half;
        x = left + half;
        break;
    }
    case TBalloonHoriz::blnRight:
        x = left + 10;
        break;
    }
    int y = R.top();
    switch (AVert) {
    case TBalloonVert::blnTop:
        y = R.top();
        break;
    case TBalloonVert::blnCenter:
        y = R.top() + R.height() / 2;
        break;
    case TBalloonVert::blnBottom:
        y = R.top() + R.height();
        break;
    }
    return QPoint(x, y);
}

// The horizontal side picks where the balloon body extends: a Left position puts the arrow near
// the balloon's right end, so the body lies left of the point.
TBalloonPosition TBalloon::PositionOf(TBalloonHoriz AHoriz, TBalloonVert AVert)
{
    if (AVert == TBalloonVert::blnBottom)
        return AHoriz == TBalloonHoriz::blnLeft ? TBalloonPosition::blnArrowBottomLeft
                                                 : TBalloonPosition::blnArrowBottomRight;
    // Top, and the middle of the height, which no caller asks for: above the point.
    return AHoriz == TBalloonHoriz::blnRight ? TBalloonPosition::blnArrowTopRight : TBalloonPosition::blnArrowTopLeft;
}

// Puts the arrow's tip on ATip. For a 200 by 80 balloon at tip (500, 300) above the point: y = 300
// - 80 = 220, so the bottom edge lands on the tip. Below the point y = 298, matching the arrow's
// peak at y = 2 in ShapeFor.
QPoint TBalloon::TopLeftFor(TBalloonPosition APosition, const QPoint &ATip, const QSize &ASize)
{
    const int W = ASize.width();
    const int H = ASize.height();
    switch (APosition) {
    case TBalloonPosition::blnArrowTopLeft:
        return QPoint(ATip.x() - W + ArrowWidth, ATip.y() - H);
    case TBalloonPosition::blnArrowTopRight:
        return QPoint(ATip.x() - ArrowWidth, ATip.y() - H);
    case TBalloonPosition::blnArrowBottomLeft:
        return QPoint(ATip.x() - W + ArrowWidth, ATip.y() - 2);
    case TBalloonPosition::blnArrowBottomRight:
        break;
    }
    return QPoint(ATip.x() - ArrowWidth, ATip.y() - 2);
}

// Above the point the body leaves an 18-pixel strip at the bottom and the arrow reaches from H -
// 20 to H, overlapping the body by 2 pixels; below it the body starts at 22 and the arrow rises to
// y = 2.
QRegion TBalloon::ShapeFor(TBalloonPosition APosition, const QSize &ASize)
{
    const int W = ASize.width();
    const int H = ASize.height();
    QRectF body;
    QPolygon arrow;
    switch (APosition) {
    case TBalloonPosition::blnArrowTopLeft:
        body = QRectF(0, 0, W, H - 18);
        arrow << QPoint(W - 40, H - 20) << QPoint(W - 20, H) << QPoint(W - 20, H - 20);
        break;
    case TBalloonPosition::blnArrowTopRight:
        body = QRectF(0, 0, W, H - 18);
        arrow << QPoint(20, H - 20) << QPoint(20, H) << QPoint(40, H - 20);
        break;
    case TBalloonPosition::blnArrowBottomLeft:
        body = QRectF(0, 22, W, H - 22);
        arrow << QPoint(W - 20, 2) << QPoint(W - 20, 22) << QPoint(W - 40, 22);
        break;
    case TBalloonPosition::blnArrowBottomRight:
        body = QRectF(0, 22, W, H - 22);
        arrow << QPoint(20, 2) << QPoint(20, 22) << QPoint(40, 22);
        break;
    }
    QPainterPath rounded;
    rounded.addRoundedRect(body, 3.5, 3.5); // corner ellipse 7 × 7
    // The rounded rect is flattened to a polygon because QRegion takes polygons, not curves.
    return QRegion(rounded.toFillPolygon().toPolygon(), Qt::WindingFill) + QRegion(arrow, Qt::WindingFill);
}

void TBalloon::ShowControlBalloon(QWidget *blnControl, TBalloonHoriz blnHoriz, TBalloonVert blnVert,
                                  const QString &blnTitle, const QString &blnText, TMsgDlgType blnType,
                                  int blnDuration)
{
    // The earlier control stops being watched, so its later show does not place this balloon.
    if (FTarget)
        FTarget->removeEventFilter(this);
    FTarget = blnControl;
    // A null control leaves FTarget null; TBalloonControl then sees Target() empty and hides the
    // balloon.
    if (!blnControl)
        return;
    // UniqueConnection keeps repeated calls for one control from stacking connections; the control
    // going away hides the balloon.
    connect(blnControl, &QObject::destroyed, this, &TBalloon::HideBalloon, Qt::UniqueConnection);
    // Kept until the control has a place on screen; ShowAtTarget consumes it.
    FPending = {true, blnHoriz, blnVert, blnTitle, blnText, blnType, blnDuration};
    if (blnControl->isVisible()) {
        ShowAtTarget();
    } else {
        // Not showing yet: its place is known only once it shows.
        blnControl->installEventFilter(this);
    }
}

void TBalloon::ShowAtTarget()
{
    // Runs once per pending request; a hidden balloon is on its way to deletion and never shows
    // again.
    if (!FPending.Active || !FTarget || FHidden)
        return;
    FPending.Active = false;
    FTarget->removeEventFilter(this);
    // Let pending layouts give the control its place first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The control's rectangle in global coordinates, the same space as the screen geometry used by
    // ShowBalloon.
    const QRect R(FTarget->mapToGlobal(QPoint(0, 0)), FTarget->size());
    const QPoint anchor = AnchorOf(R, FPending.Horiz, FPending.Vert);
    ShowBalloon(anchor.x(), anchor.y(), FPending.Title, FPending.Text, FPending.Type, FPending.Duration,
                PositionOf(FPending.Horiz, FPending.Vert));
}

void TBalloon::ShowBalloon(int ALeft, int ATop, const QString &blnTitle, const QString &blnText,
                           TMsgDlgType blnType, int blnDuration, TBalloonPosition blnPosition)
{
    if (FHidden)
        return;
    FPosition = blnPosition;
    // Below the point the arrow takes the top 20 pixels, so every label moves down by that much.
    const int shift = isBelow(blnPosition) ? 20 : 0; // room for the arrow on top

    LblTitle->setText(displayText(blnTitle));
    LblTitle->adjustSize();
    LblTitle->move(45, 5 + shift);
    ImgIcon->move(5, 5 + shift);
    // The text starts 8 pixels below the title's bottom.
    LblText->move(45, LblTitle->y() + LblTitle->height() + 8);
    LblText->setText(displayText(blnText));
    LblText->adjustSize();

    ImgIcon->setPixmap(style()->standardIcon(iconOf(blnType), nullptr, this).pixmap(32, 32));

    // Above the point the 30-pixel bottom margin leaves the arrow's 18-pixel strip under the text;
    // below it 10 is enough since the shift already made room on top. For text at y 25, 40 high
    // and no shift: H = 95, body 77.
    const int H = LblText->y() + LblText->height() + (shift ? 10 : 30);
    // The wider of the two labels plus a 10-pixel right margin.
    const int W = std::max(LblText->x() + LblText->width(), LblTitle->x() + LblTitle->width()) + 10;
    const QSize size(W, H);
    // A balloon that would run off the screen goes to the other side of its point (below
    // a field at the top, to the left of one at the right edge), when it fits there.
    if (const QScreen *screen = QGuiApplication::screenAt(QPoint(ALeft, ATop)) ? QGuiApplication::screenAt(QPoint(ALeft, ATop))
                                                                              : this->screen()) {
        const QRect area = screen->availableGeometry();
        const QRect placed(TopLeftFor(blnPosition, QPoint(ALeft, ATop), size), size);
        if (!area.contains(placed)) {
            bool below = isBelow(blnPosition);
            bool leftward = blnPosition == TBalloonPosition::blnArrowTopLeft ||
                            blnPosition == TBalloonPosition::blnArrowBottomLeft;
            // Example: a balloon above a field at the top starts above the screen, so it goes
            // below; if its left edge is off screen too it turns rightward, giving
            // blnArrowBottomRight.
            if (placed.top() < area.top())
                below = true;
            else if (placed.bottom() > area.bottom())
                below = false;
            if (placed.left() < area.left())
                leftward = false;
            else if (placed.right() > area.right())
                leftward = true;
            const TBalloonPosition fitted = below ? (leftward ? TBalloonPosition::blnArrowBottomLeft
                                                               : TBalloonPosition::blnArrowBottomRight)
                                                  : (leftward ? TBalloonPosition::blnArrowTopLeft
                                                              : TBalloonPosition::blnArrowTopRight);
            // The recursive call only happens when the new side fits entirely, so that call passes
            // the check and never recurses again.
            if (fitted != blnPosition &&
                area.contains(QRect(TopLeftFor(fitted, QPoint(ALeft, ATop), size), size))) {
                ShowBalloon(ALeft, ATop, blnTitle, blnText, blnType, blnDuration, fitted);
                return;
            }
        }
    }
    resize(size);
    FTip = QPoint(ALeft, ATop);
    QPoint topLeft = TopLeftFor(blnPosition, FTip, size);
    // Neither side fits (a field at the very edge): the balloon is pushed inside the screen,
    // its arrow a little beside the point rather than its text off the screen.
    if (const QScreen *screen = QGuiApplication::screenAt(FTip) ? QGuiApplication::screenAt(FTip) : this->screen()) {
        const QRect area = screen->availableGeometry();
        // The max keeps the upper bound no lower than the lower one when the balloon is wider than
        // the area, which std::clamp needs; it then sits at the left edge. Example: area 0 to
        // 1919, width 300, x 1800 is clamped to 1620.
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    }
    move(topLeft);
    // The mask gives the window its rounded shape with the arrow; pixels outside it are not shown.
    setMask(ShapeFor(blnPosition, size));

    // Hiding first makes an already visible balloon show again at its new place and be raised;
    // FArmed stays false until the current input is done.
    hide();
    FArmed = false;
    show(); // raised by showEvent
    // The input being handled right now (the key or click that led to this balloon)
    // must not hide it; the next one may.
    QTimer::singleShot(0, this, [this] { FArmed = true; });

    TmrExit->stop();
    // Negative durations also set no timer; 5 gives 5000 ms.
    if (blnDuration > 0) { // 0: no timed hiding (a zero interval would fire at once)
        TmrExit->setInterval(blnDuration * 1000);
        TmrExit->start();
    }
}

void TBalloon::Release()
{
    // Deferred, since HideBalloon is called from the balloon's own timer, mouse event and signals,
    // and deleting at once would destroy the object while it is still running.
    deleteLater();
}

void TBalloon::HideBalloon()
{
    // The timer, a click, the watcher and the control's destruction may each call this; only the
    // first does anything.
    if (FHidden)
        return;
    FHidden = true;
    FPending.Active = false;
    TmrExit->stop();
    hide();
    // Leaves the registry at once, so counts drop before the deferred delete.
    ScreenBalloon.Remove(this);
    Release();
}

void TBalloon::paintEvent(QPaintEvent *AEvent)
{
    Q_UNUSED(AEvent);
    QPainter p(this);
    // The whole rectangle is filled; the mask clips away what lies outside the shape.
    p.fillRect(rect(), kBackground);
    QPainterPath outline;
    // Before the first ShowBalloon there is no mask and the frame follows the full rectangle.
    outline.addRegion(mask().isEmpty() ? QRegion(rect()) : mask());
    // Half of a 2-pixel pen falls outside the shape: a 1-pixel frame inside it.
    p.setPen(QPen(tarsel::theme::Outline(), 2));
    p.setBrush(Qt::NoBrush);
    // simplified merges body and arrow into one outline, so no line is drawn where they meet.
    p.drawPath(outline.simplified());
}

void TBalloon::mousePressEvent(QMouseEvent *AEvent)
{
    // Accepted so the press goes no further than the balloon.
    AEvent->accept();
    HideBalloon();
}

void TBalloon::changeEvent(QEvent *AEvent)
{
    QWidget::changeEvent(AEvent);
    // A balloon cannot stay minimized: the state is cleared and it shows again unless already
    // hidden.
    if (AEvent->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        if (!FHidden)
            show();
    } else if (AEvent->type() == QEvent::ActivationChange && !FHidden && isVisible()) {
        // Raised on activation changes to stay above the window that just became active.
        raise();
    }
}

void TBalloon::showEvent(QShowEvent *AEvent)
{
    QWidget::showEvent(AEvent);
    raise();
}

bool TBalloon::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // Only a show of the control while a request is pending counts; ShowAtTarget runs after the
    // show's layout work is posted.
    if (AWatched == FTarget && AEvent->type() == QEvent::Show && FPending.Active) {
        // After the show the layouts place the control; anchor then.
        QTimer::singleShot(0, this, &TBalloon::ShowAtTarget);
    }
    // Never consumes the event.
    return QWidget::eventFilter(AWatched, AEvent);
}

// --- TScreenBalloon --------------------------------------------------------

void TScreenBalloon::Compact() const
{
    // Deleted balloons leave null QPointers; removing them keeps counts and indexes to live
    // balloons.
    FBalloons.removeIf([](const QPointer<TBalloon> &b) { return b.isNull(); });
}

int TScreenBalloon::BalloonCount() const
{
    Compact();
    return int(FBalloons.size());
}

TBalloon *TScreenBalloon::Balloons(int AIndex) const
{
    Compact();
    // Out of range answers nullptr; index 0 is the newest balloon, since Insert prepends.
    return AIndex >= 0 && AIndex < FBalloons.size() ? FBalloons.at(AIndex).data() : nullptr;
}

void TScreenBalloon::Insert(TBalloon *ABalloon)
{
    if (!ABalloon)
        return;
    // Removing first means a balloon inserted twice appears once, moved to the front.
    Remove(ABalloon);
    FBalloons.prepend(ABalloon);
}

void TScreenBalloon::Remove(TBalloon *ABalloon)
{
    // Dead entries go too, as in Compact.
    FBalloons.removeIf([ABalloon](const QPointer<TBalloon> &b) { return b.isNull() || b.data() == ABalloon; });
}

void TScreenBalloon::HideVisible()
{
    Compact();
    // A copy, because HideBalloon calls Remove and changes FBalloons during the loop.
    const QList<QPointer<TBalloon>> shown = FBalloons;
    for (const QPointer<TBalloon> &b : shown) {
        // A balloon still waiting for its control to show, or just shown and not yet armed, stays.
        if (b && b->isVisible() && b->IsArmed())
            b->HideBalloon();
    }
}

// --- TBalloonControl -------------------------------------------------------

TBalloonControl::TBalloonControl(QObject *AOwner) : QObject(AOwner)
{
}

TBalloonControl::~TBalloonControl()
{
    // The watcher goes only when no registered balloon is left.
    removeWatcher();
}

void TBalloonControl::ShowControlBalloon(QWidget *AControl, const QString &ATitle, const QString &AText,
                                         TMsgDlgType AMessageType, TBalloonHoriz APosHorizontal,
                                         TBalloonVert APosVertical, int ADuration)
{
    // Deleting the old balloon runs its destructor, which takes it out of the registry; the
    // watcher goes if nothing else is registered and is installed again below.
    if (FBalloon) {
        delete FBalloon.data();
        removeWatcher();
    }
    // The owner's parent when that is a widget, otherwise no parent.
    auto *balloon = new TBalloon(qobject_cast<QWidget *>(parent()));
    FBalloon = balloon;
    ScreenBalloon.Insert(balloon);
    installWatcher();
    // With no control given, the stored properties are used, their text lines joined with line
    // feeds.
    if (AControl)
        balloon->ShowControlBalloon(AControl, APosHorizontal, APosVertical, ATitle, trimmedText(AText), AMessageType,
                                    ADuration);
    else
        balloon->ShowControlBalloon(FControl, FHorizontal, FVertical, FTitle, trimmedText(FText.join(QLatin1Char('\n'))),
                                    FBalloonType, FDuration);
    // Target() is null whenever the control used was null, in either branch.
    if (!balloon->Target())
        balloon->HideBalloon(); // nothing to point at
}

void TBalloonControl::ShowPixelBalloon()
{
    // This balloon is neither registered nor kept in FBalloon, so the watcher never hides it; a
    // click or its timer does, and hiding deletes it.
    auto *balloon = new TBalloon(nullptr);
    balloon->ShowBalloon(FPixelCoordinateX, FPixelCoordinateY, FTitle, trimmedText(FText.join(QLatin1Char('\n'))),
                         FBalloonType, FDuration, FPosition);
}
