#include "Core.Views.Teclado.h"

#include "LineEdit.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace tarsel::views {

namespace {

// When a window that took the keyboard closes, the keyboard goes back to the window
// that was active when it opened, and to the control that had the focus there. The
// choice is made from what was recorded as the window opened, never from the active
// window at the moment it hides: under a window manager that is not known yet (the
// manager activates a window of its choice later), and on a bare X server nothing
// activates any window at all. A window the agent left for another one (a click on the
// main strip) gives nothing back when it closes.
class TKeyboardKeeper : public QObject {
public:
    explicit TKeyboardKeeper(QObject *AParent) : QObject(AParent) {}

    void SetMainForm(QWidget *AMainForm) { FMainForm = AMainForm; }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        const QEvent::Type type = AEvent->type();
        if ((type == QEvent::Show || type == QEvent::Hide || type == QEvent::WindowActivate)
            && AWatched->isWidgetType()) {
            auto *window = static_cast<QWidget *>(AWatched);
            if (window->isWindow() && TakesKeyboard(window)) {
                if (type == QEvent::WindowActivate)
                    FCurrent = window;
                // A window minimized or restored (spontaneous) keeps the keyboard where the
                // system puts it.
                else if (type == QEvent::Show && !AEvent->spontaneous())
                    Opened(window);
                else if (type == QEvent::Hide && !AEvent->spontaneous())
                    Closed(window);
            }
        }
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    struct TPlace {
        QPointer<QWidget> Window;
        QPointer<QWidget> Control;
    };

    static bool Showing(const QWidget *AWindow) { return AWindow && AWindow->isVisible() && !AWindow->isMinimized(); }

    void Opened(QWidget *AWindow)
    {
        ++FShown;
        TPlace from;
        QWidget *active = QApplication::activeWindow();
        if (Showing(FPending.Window) && FPending.Window != AWindow)
            // A window closed and its keyboard is on its way back: this one opens over
            // where it goes (a dialog's loop showing the next dialog).
            from = FPending;
        else if (Showing(active) && active != AWindow)
            from = {active, active->focusWidget()};
        else if (Showing(FCurrent) && FCurrent != AWindow)
            from = {FCurrent, FCurrent->focusWidget()};
        // Opened by the check of an edit the agent is leaving (a value refused, a question
        // about it): the keyboard goes back to that edit. The check runs once the focus
        // has moved on, so the window's focused control is already the next one.
        if (QWidget *campo = tarsel::widgets::LineEdit::leaving(); campo && from.Window && campo->window() == from.Window)
            from.Control = campo;
        FOpeners.insert(AWindow, from);
        // It takes the keyboard, also while its activation is on its way.
        FCurrent = AWindow;
        connect(AWindow, &QObject::destroyed, this, &TKeyboardKeeper::Gone, Qt::UniqueConnection);
    }

    void Gone(QObject *AWindow) { FOpeners.remove(AWindow); }

    void Closed(QWidget *AWindow)
    {
        TPlace back = FOpeners.take(AWindow);
        if (!back.Window && AWindow->parentWidget())
            back = {AWindow->parentWidget()->window(), AWindow->parentWidget()->window()->focusWidget()};
        // What opened over this window now stands over the window it goes back to.
        for (TPlace &place : FOpeners) {
            if (place.Window == AWindow)
                place = back;
        }
        // A window the agent left for another one gives nothing back.
        const bool hadKeyboard =
            QApplication::activeWindow() == AWindow || FCurrent == AWindow || !Showing(FCurrent);
        if (!hadKeyboard)
            return;
        FCurrent = back.Window;
        // The control first, at once: a caller that moves the focus itself once the dialog
        // has returned has the last word. In a window not active yet, it is the control
        // that gets the focus when the window is activated.
        if (Showing(back.Window) && back.Control && back.Control->window() == back.Window
            && back.Control->isVisible() && back.Control->isEnabled() && back.Control->focusPolicy() != Qt::NoFocus)
            back.Control->setFocus(Qt::OtherFocusReason);
        FPending = back;
        // Once the hide is through: a dialog's loop may show the next one first, which
        // then has the keyboard. Only the last close hands over: a form that closes right
        // after its last message sends the keyboard on from where the message sent it.
        const quint64 shown = FShown;
        const quint64 close = ++FCloses;
        QTimer::singleShot(0, this, [this, shown, close] { HandOver(shown, close); });
    }

    void HandOver(quint64 AShown, quint64 AClose)
    {
        if (AClose != FCloses)
            return;
        const TPlace back = std::exchange(FPending, TPlace());
        if (AShown != FShown)
            return;
        QWidget *next = Showing(back.Window) ? back.Window.data() : nullptr;
        // A modal window still open keeps the keyboard from the windows it blocks.
        QWidget *modal = QApplication::activeModalWidget();
        if (Showing(modal) && (!next || (next != modal && !modal->isAncestorOf(next))))
            next = modal;
        if (!next && Showing(FMainForm))
            next = FMainForm;
        if (next)
            next->activateWindow();
    }

    QPointer<QWidget> FMainForm;
    // The window that has the keyboard or is about to get it: the last one shown or
    // activated.
    QPointer<QWidget> FCurrent;
    QHash<const QObject *, TPlace> FOpeners;
    TPlace FPending;
    quint64 FShown = 0;
    quint64 FCloses = 0;
};

QPointer<TKeyboardKeeper> &keeper()
{
    static QPointer<TKeyboardKeeper> instance;
    return instance;
}

} // namespace

bool TakesKeyboard(const QWidget *AWindow)
{
    if (!AWindow)
        return false;
    const Qt::WindowType type = AWindow->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop
           && !AWindow->testAttribute(Qt::WA_ShowWithoutActivating)
           && !AWindow->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

void KeepKeyboard(QWidget *AMainForm)
{
    if (!qApp)
        return;
    if (!keeper()) {
        keeper() = new TKeyboardKeeper(qApp);
        qApp->installEventFilter(keeper());
    }
    if (AMainForm)
        keeper()->SetMainForm(AMainForm);
}

void ReturnKeyboard(QWidget *AControl)
{
    if (!AControl || !AControl->isVisible() || !AControl->isEnabled())
        return;
    QWidget *janela = AControl->window();
    if (!QApplication::activeWindow() && !QApplication::activeModalWidget())
        janela->activateWindow();
    if (AControl != janela)
        AControl->setFocus(Qt::OtherFocusReason);
}

} // namespace tarsel::views
