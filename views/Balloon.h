#pragma once
// Speech-bubble hints: a small borderless window with an icon, a bold title and a text,
// shaped as a rounded rectangle with an arrow whose tip lies on a spot of a control.
// The view service shows one at a field for each validation failure. A balloon never
// takes the focus; it hides on a click on it, on its timer, or through the program-wide
// watcher, which hides every visible balloon shown at a control on the next mouse click,
// key press or deactivation of the program. A hidden balloon is never shown again and
// is released.

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QTimer;

enum class TBalloonHoriz { blnLeft, blnMiddle, blnRight };
enum class TBalloonVert { blnTop, blnCenter, blnBottom };
// Where the balloon lies relative to the point: Top above it (arrow on the bottom edge,
// pointing down), Bottom below it (arrow on the top edge); Left extends to the left of
// the point, Right to the right.
enum class TBalloonPosition { blnArrowTopLeft, blnArrowTopRight, blnArrowBottomLeft, blnArrowBottomRight };
// The kind of a balloon (its icon).
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

class TBalloon : public QWidget {
    Q_OBJECT
public:
    // Width of the arrow, in pixels.
    static constexpr int ArrowWidth = 20;

    explicit TBalloon(QWidget *AOwner = nullptr);
    ~TBalloon() override;

    // Anchors at the control and shows. A control that is not showing yet (on a tab page
    // behind another, in a window not shown yet) gets its balloon once it shows, at the
    // place it then has.
    void ShowControlBalloon(QWidget *blnControl, TBalloonHoriz blnHoriz, TBalloonVert blnVert,
                            const QString &blnTitle, const QString &blnText, TMsgDlgType blnType, int blnDuration);
    // Lays out, shapes, places and shows the balloon with its arrow tip at (ALeft, ATop)
    // in screen coordinates. Duration in seconds; 0 never hides by time.
    void ShowBalloon(int ALeft, int ATop, const QString &blnTitle, const QString &blnText, TMsgDlgType blnType,
                     int blnDuration, TBalloonPosition blnPosition);
    // Deferred free.
    void Release();
    // Hides the balloon and takes it out of ScreenBalloon's list (then releases it).
    void HideBalloon();

    QWidget *Target() const { return FTarget; }
    TBalloonPosition Position() const { return FPosition; }
    // The arrow tip in screen coordinates, once placed.
    QPoint ArrowTip() const { return FTip; }
    // Whether the watcher may hide it: not during the dispatch of the input that made it.
    bool IsArmed() const { return FArmed; }

    // The anchor point of a control rectangle R (screen coordinates; R.right() + 1 is
    // its right edge) and the position that goes with it.
    static QPoint AnchorOf(const QRect &R, TBalloonHoriz AHoriz, TBalloonVert AVert);
    static TBalloonPosition PositionOf(TBalloonHoriz AHoriz, TBalloonVert AVert);
    // Top-left corner of a W × H balloon whose arrow tip is at the point.
    static QPoint TopLeftFor(TBalloonPosition APosition, const QPoint &ATip, const QSize &ASize);
    // The window's shape: a rounded rectangle with the arrow's triangle.
    static QRegion ShapeFor(TBalloonPosition APosition, const QSize &ASize);

    QLabel *LblTitle = nullptr;
    QLabel *LblText = nullptr;
    QLabel *ImgIcon = nullptr;
    QTimer *TmrExit = nullptr;

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void ShowAtTarget();

    QPointer<QWidget> FTarget;
    TBalloonPosition FPosition = TBalloonPosition::blnArrowTopLeft;
    QPoint FTip;
    bool FArmed = false;
    bool FHidden = false;
    // What to show once a target that is not showing yet shows.
    struct TPending {
        bool Active = false;
        TBalloonHoriz Horiz = TBalloonHoriz::blnLeft;
        TBalloonVert Vert = TBalloonVert::blnTop;
        QString Title;
        QString Text;
        TMsgDlgType Type = TMsgDlgType::mtInformation;
        int Duration = 0;
    } FPending;
};

// The balloons shown at controls, newest first (not owning).
class TScreenBalloon {
public:
    int BalloonCount() const;
    TBalloon *Balloons(int AIndex) const;

    void Insert(TBalloon *ABalloon);
    void Remove(TBalloon *ABalloon);
    // The watcher's action: every visible balloon of the list that is armed hides.
    void HideVisible();

private:
    void Compact() const;
    mutable QList<QPointer<TBalloon>> FBalloons;
};

extern TScreenBalloon ScreenBalloon;

// A non-visual holder that shows balloons at controls (the view service makes one per
// validation balloon).
class TBalloonControl : public QObject {
    Q_OBJECT
public:
    explicit TBalloonControl(QObject *AOwner = nullptr);
    ~TBalloonControl() override;

    // Frees the balloon this holder showed before, makes a new one (owned by the holder's
    // owner when that is a widget), registers it in ScreenBalloon, installs the watcher
    // and shows it at AControl, or, without AControl, by the holder's own properties.
    // The text shows trimmed of blanks and line breaks at both ends.
    void ShowControlBalloon(QWidget *AControl, const QString &ATitle, const QString &AText, TMsgDlgType AMessageType,
                            TBalloonHoriz APosHorizontal, TBalloonVert APosVertical, int ADuration);
    // A balloon at (PixelCoordinateX, PixelCoordinateY) with Position; not registered,
    // no watcher.
    void ShowPixelBalloon();

    QStringList Text() const { return FText; }
    void SetText(const QStringList &AValue) { FText = AValue; }
    QString Title() const { return FTitle; }
    void SetTitle(const QString &AValue) { FTitle = AValue; }
    int Duration() const { return FDuration; }
    void SetDuration(int AValue) { FDuration = AValue; }
    TBalloonHoriz Horizontal() const { return FHorizontal; }
    void SetHorizontal(TBalloonHoriz AValue) { FHorizontal = AValue; }
    TBalloonVert Vertical() const { return FVertical; }
    void SetVertical(TBalloonVert AValue) { FVertical = AValue; }
    TBalloonPosition Position() const { return FPosition; }
    void SetPosition(TBalloonPosition AValue) { FPosition = AValue; }
    QWidget *Control() const { return FControl; }
    void SetControl(QWidget *AValue) { FControl = AValue; }
    int PixelCoordinateX() const { return FPixelCoordinateX; }
    void SetPixelCoordinateX(int AValue) { FPixelCoordinateX = AValue; }
    int PixelCoordinateY() const { return FPixelCoordinateY; }
    void SetPixelCoordinateY(int AValue) { FPixelCoordinateY = AValue; }
    TMsgDlgType BalloonType() const { return FBalloonType; }
    void SetBalloonType(TMsgDlgType AValue) { FBalloonType = AValue; }

    // The balloon last shown by this holder (null once it was released).
    TBalloon *Balloon() const { return FBalloon; }

private:
    QString FTitle;
    QStringList FText;
    int FDuration = 0;
    int FPixelCoordinateX = 0;
    int FPixelCoordinateY = 0;
    TBalloonHoriz FHorizontal = TBalloonHoriz::blnLeft;
    TBalloonVert FVertical = TBalloonVert::blnTop;
    TBalloonPosition FPosition = TBalloonPosition::blnArrowTopLeft;
    QPointer<QWidget> FControl;
    TMsgDlgType FBalloonType = TMsgDlgType::mtInformation;
    QPointer<TBalloon> FBalloon;
};

// The process-wide watcher (installed by the holders; exposed for tests).
bool BalloonWatcherInstalled();
