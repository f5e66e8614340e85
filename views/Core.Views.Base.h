#pragma once
// The base of every window of both programs: a borderless white window with its own
// dark title strip (title, maximize and close), dragging by the strip, two ways of
// maximizing, Enter to move on and Esc to close, one styling pass over the input
// controls and one object bin that frees what the window holds when it goes.
//
// Two-phase creation. A Qt window's controls exist only once the derived constructor
// has run, so the creation step (FormCreate: the base's steps, then the derived
// window's own, base first) runs in a second phase:
//   auto *form = TFrmBase::CreateForm<TFrmX>(args...);   // new TFrmX(args), then FormCreate
// A window made with plain `new` runs FormCreate on its first show at the latest; call
// EnsureCreated() to run it earlier. A derived FormCreate calls TFrmBase::FormCreate()
// (or its direct base's) first.
//
// Keys (key preview: the window sees each key before the focused control):
//   Enter  the focus moves to the next control in tab order, wrapping after the last;
//          queued, so the focused control's own handler runs first (and when that
//          handler moved the focus itself, its choice stands). A focused push button
//          takes Enter as a click instead. No button is ever a dialog default. A
//          multi-line box does not get the key: it moves on without a line break.
//   Esc    close(): the same close as the close button, so FormCloseQuery runs.
// SetKeyPreview(false) switches both off (Esc then does nothing at all).
//
// Destruction: ~TFrmBase runs FormDestroy() (DestroyObjects, then the bin goes). A
// derived window that overrides DestroyObjects calls FormDestroy() from its own
// destructor, so that its override runs while it still exists; FormDestroy runs once.

#include "Core.Common.Factory.h"

#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

class QAbstractItemView;
class QActionGroup;
class QLineEdit;
class QScrollArea;
class QToolButton;

namespace tarsel {
class TContainer;
}

enum TMaximizationType {
    mtMainForm = 0,   // fills the client area of the main window
    mtFullScreen = 1, // fills the screen above the task bar
};

// The program-wide mark of a control, kept in the dynamic property "Tag" (0 when unset).
// Tag 99 keeps a control as designed: no forced upper case, no transparent label, no
// frame styling, no enabling by the record form's states.
constexpr int TagKeepAsDesigned = 99;
int ControlTag(const QObject *AControl);
void SetControlTag(QObject *AControl, int ATag);

// The title strip: a dark panel with its caption drawn left-aligned in white.
class TTitlePanel : public QFrame {
    Q_OBJECT
public:
    explicit TTitlePanel(QWidget *AParent = nullptr);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &AValue);

protected:
    void paintEvent(QPaintEvent *AEvent) override;

private:
    QString FCaption;
};

namespace tarsel::views {

// The input controls the styling pass knows (Qt's standard ones and anything deriving
// from them). Controls inside another input control (the line edit of a spin box, of a
// combo or of a composite edit of the widget pack) are never plain text edits.
bool IsTextTypeEdit(const QWidget *AControl);  // line, mask, button, spin, combo, date edits
bool IsPlainTextEdit(const QWidget *AControl); // a plain text edit (no mask, no subclass)
bool IsEditFamilyLabel(const QWidget *AControl);

// Forced upper case of a plain text edit (typed, pasted and program-set text alike);
// false restores the edit's own case.
void SetUpperCase(QLineEdit *AEdit, bool AUpper);
bool IsUpperCase(const QLineEdit *AEdit);

// The styling pass over the input controls under ARoot. It never reaches into an
// embedded frame (TFrameBase): those style themselves (their own pass is triggered).
enum class TStylingKind {
    Form,  // focused colour and disabled text for every text-type edit, Tag 99 included;
           // plain text edits forced to upper case and labels transparent unless Tag 99
    Frame, // Tag 99 skips the control; no case forced
};
void StyleInputControls(QWidget *ARoot, TStylingKind AKind);

} // namespace tarsel::views

class TFrmBase : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBase(QWidget *AOwner = nullptr);
    ~TFrmBase() override;

    // new T(args...), then the second creation phase. The caller owns the window (a
    // top-level window has no owner that frees it).
    template <class T, class... Args>
    static T *CreateForm(Args &&...AArgs)
    {
        std::unique_ptr<T> form(new T(std::forward<Args>(AArgs)...));
        form->EnsureCreated();
        return form.release();
    }

    // Runs FormCreate once; a later call does nothing.
    void EnsureCreated();
    bool IsCreated() const { return FCreated; }

    // The title strip's caption: three blanks, then the title.
    QString Title() const;
    void SetTitle(const QString &AValue);

    void SetMaximizedType(TMaximizationType AValue) { FMaximizationType = AValue; }
    TMaximizationType MaximizedType() const { return FMaximizationType; }
    // Only Qt::WindowNoState and Qt::WindowMaximized are used.
    Qt::WindowState State() const { return FState; }
    void SetState(Qt::WindowState AValue) { FState = AValue; }

    // Off: Enter and Esc keep no meaning of the base (the parcel manager, the volume
    // movement window).
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool AValue) { FKeyPreview = AValue; }

    // The window's object bin; it lives as long as the window.
    TObjectFactory *Factory() const { return FFactory.get(); }

    // Frees every object of the window's bin.
    virtual void DestroyObjects();
    // DestroyObjects, then the bin itself; runs once (see the header comment).
    void FormDestroy();

    // Maximize or restore, by the window's maximization type.
    void ToggleMaximize();
    // The focus to the next control in tab order (forward, tab stops only, wrapping).
    void FocusNextControl();
    // Down in an edit goes into the grid below it (a search's value into its results):
    // the grid takes the focus with its first row the agent can select current and
    // selected, whatever row was current before, so each further Down moves one row.
    static void FocusGridFromEdit(QAbstractItemView *AGrid);
    // A handler chose where the focus goes (the view service calls it when it focuses a
    // control): the move that Enter queued does not happen.
    static void NoteFocusChosen();
    // The dependency container of the program (the windows' service locator).
    static tarsel::TContainer &GetServiceLocator();

    // Where the main window's client area lies, in screen coordinates. By default the
    // central widget of the first visible QMainWindow; without one, the available area
    // of the window's screen. The shell may install its own answer.
    using TRectProvider = std::function<QRect()>;
    static void SetMainClientAreaProvider(TRectProvider AProvider);
    // Told of the window activated last (null once any window hides); the view service
    // installs itself here, so this base needs nothing of it.
    using TActivationObserver = std::function<void(QWidget *AForm)>;
    static void SetActivationObserver(TActivationObserver AObserver);
    QRect MainClientArea() const;

    // Handlers of the title strip and its buttons.
    void BtnMaximizeClick();
    void BtnCloseClick();
    // A mouse move over the title strip (X, Y on the strip, which lies at the window's
    // origin): with the left button down it starts a drag of the window, restoring a
    // maximized window under the mouse first.
    void PnlTitleMouseMove(Qt::MouseButtons AShift, int X, int Y);

    // The picture the maximize button shows: 1 maximize, 2 restore (-1 before creation).
    int MaximizePicture() const;

    // Where derived windows put their controls: the area below the title strip, inside
    // the outline. Controls may also be placed directly on the window.
    QWidget *ClientArea() const { return FClientArea; }

    // A window larger than the area it may use keeps its designed layout: its controls
    // move, at their places, into a scrolling area below the title strip, and each focus
    // change scrolls the focused control wholly into view. Null while the window fits.
    QScrollArea *ScrollArea() const { return FScroll; }
    // The size the window was built for (its own size while it fits).
    QSize DesignedSize() const;
    // Where the window opens: routine windows (modeless, kind mtMainForm) in the main
    // window's client area, or at the top of the screen's available area, over the
    // strip, when their fixed design is taller than that client area and fits the
    // available area whole; modal forms, dialogs and full-screen windows on the whole
    // screen, over the main strip if need be.
    QRect PlacementArea() const;

    QFrame *BvlContorno = nullptr;
    TTitlePanel *PnlTitle = nullptr;
    QToolButton *BtnMaximize = nullptr;
    QToolButton *BtnClose = nullptr;
    QActionGroup *ActLstBase = nullptr;

    void setVisible(bool AVisible) override;

protected:
    // The creation step of every window; derived windows call it first.
    virtual void FormCreate();
    virtual void FormShow() {}
    virtual void FormActivate();
    virtual void FormHide();
    virtual void FormResize();
    // Closing checks of close(), the close button and Esc; clear ACanClose to keep the
    // window open.
    virtual void FormCloseQuery(bool &ACanClose) { Q_UNUSED(ACanClose); }
    // Key preview. FormKeyDown sees the key code first (set it to 0 to consume the key);
    // FormKeyPress then sees its character: 13 Enter, 10 Ctrl+Enter, 27 Esc or the typed
    // character (set it to a null QChar to consume the key).
    virtual void FormKeyDown(int &AKey, Qt::KeyboardModifiers AShift) { Q_UNUSED(AKey); Q_UNUSED(AShift); }
    virtual void FormKeyPress(QChar &AKey);

    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;
    void hideEvent(QHideEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;

private:
    bool PreviewKey(QKeyEvent *AEvent);
    void QueueFocusNext();
    void LayoutChrome();
    void UpdateMaximizePicture();
    void TurnOffAutoDefault();
    void CentreOnScreen();
    // The window inside its area: scrolling when its design does not fit, centred or
    // kept where it is.
    void FitToArea(bool ACentre);
    void EnterScrollMode();
    void LayoutStage();
    void BringIntoView(QWidget *AControl);
    void OwnResize(const QSize &ASize);
    void OwnGeometry(const QRect &AGeometry);
    QRect ScreenRect() const;

    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    TMaximizationType FMaximizationType = mtMainForm;
    Qt::WindowState FState = Qt::WindowNoState;
    std::unique_ptr<TObjectFactory> FFactory;

    QWidget *FClientArea = nullptr;
    bool FCreated = false;
    bool FDestroyed = false;
    bool FKeyPreview = true;
    bool FPlaced = false;
    bool FCentredByBase = false;
    bool FOwnResize = false;
    QSize FDesigned;
    QSize FOwnSize;
    QScrollArea *FScroll = nullptr;
    QWidget *FStage = nullptr;
    int FMaximizePicture = -1;
    // Manual drag where the platform cannot move the window itself (offscreen).
    bool FManualDrag = false;
    bool FPressed = false;
    QPoint FDragOffset;
};
