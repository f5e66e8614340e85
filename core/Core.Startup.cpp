#include "Core.Startup.h"

#include "Container.h"
#include "Core.Client.AppClient.h"
#include "Core.Common.Components.h"
#include "Core.Common.Consts.h"
#include "Core.Common.Helpers.h"
#include "Core.Common.MultiplesProcesses.h"
#include "Exception.h"
#include "Framework.Common.AppContext.h"
#include "Framework.Common.WebRepository.h"
#include "LineEdit.h"
#include "Shared.Classes.ConfigLocal.h"

#include <QApplication>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <utility>

namespace Startup {

namespace {

void showInDialog(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), message, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

TStartupErrorPresenter &presenter()
{
    static TStartupErrorPresenter p = showInDialog;
    return p;
}

bool g_initialized = false;
TLayerUnits g_units;
bool g_terminationRequested = false;
TTerminationHandler g_terminationHandler;

void run(const std::function<void()> &step)
{
    if (step)
        step();
}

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

TStartupErrorPresenter SetStartupErrorPresenter(TStartupErrorPresenter p)
{
    std::swap(presenter(), p);
    return p;
}

void RequestTermination()
{
    g_terminationRequested = true;
    if (g_terminationHandler)
        g_terminationHandler();
    else if (QCoreApplication::instance())
        // exit, not quit: Qt 6's quit asks every window to close and gives up when one refuses.
        QCoreApplication::exit(0);
}

bool TerminationRequested()
{
    return g_terminationRequested;
}

void ResetTermination()
{
    g_terminationRequested = false;
}

TTerminationHandler SetTerminationHandler(TTerminationHandler AHandler)
{
    std::swap(g_terminationHandler, AHandler);
    return AHandler;
}

void InitializeUnits(const TLayerUnits &AUnits)
{
    g_units = AUnits;
    g_initialized = true;
    TAppContext::GetInstance();
    TAppClient::GetInstance();
    ObjectFactory();
    run(g_units.ViewApi.Initialize);
    run(g_units.Sessao.Initialize);
    TConfigLocal::Carregar();
    TMultiplesProcesses::GetInstance();
}

void RunMainBlock()
{
    // Reading the base address reads config.dll: a missing file stops the start here.
    const QString javaUri = TAppContext::GetInstance()->JavaUri();
    tarsel::TContainer &container = tarsel::GlobalContainer();
    container.RegisterInstance<TBaseUrl>(std::make_shared<TBaseUrl>(javaUri));
    run(g_units.Registrar);
    container.Build();

    TAppClient *appClient = TAppClient::GetInstance();
    appClient->SetAppId(QUuid::fromString(QString(IdsSistemas[IdxSistemaKova])));

    if (!CommonComponents)
        CommonComponents = new TCommonComponents(qApp);
    CommonComponents->DataModuleCreate();

    appClient->SaveAppVersion(appClient->AppId());
}

void FinalizeUnits()
{
    if (!g_initialized)
        return;
    g_initialized = false;
    tarsel::ReleaseGlobalContainer();
    TMultiplesProcesses::ReleaseInstance();
    run(g_units.Sessao.Finalize);
    run(g_units.ViewApi.Finalize);
    g_units = {};
    TAppClient::GetInstance()->ListDestroyObj().Clear();
    TAppClient::ReleaseInstance();
    TAppContext::ReleaseInstance();
}

int RunKova(const TLayerUnits &AUnits)
{
    int exitCode = 0;
    std::unique_ptr<QWidget> mainForm;
    try {
        InitializeUnits(AUnits);
        RunMainBlock();
        run(AUnits.Atualizacao.Initialize);
        // A top-level window has its task-bar entry by itself; the main window is the
        // last window created and lives until the loop has ended.
        if (AUnits.CreateMainForm && !TerminationRequested()) {
            mainForm.reset(AUnits.CreateMainForm());
            if (mainForm) {
                mainForm->show();
                // Without a window manager (a bare X server) nothing activates a new
                // window, and the keys would go nowhere.
                mainForm->raise();
                mainForm->activateWindow();
                KeepKeyboard(mainForm.get());
            }
            // QCoreApplication::quit before exec() does nothing: a termination already
            // requested (the hand-over to the updater) skips the loop instead.
            if (!TerminationRequested())
                exitCode = QApplication::exec();
        }
    } catch (const tarsel::Exception &e) {
        presenter()(e.message());
        exitCode = 1;
    } catch (const std::exception &e) {
        presenter()(QString::fromUtf8(e.what()));
        exitCode = 1;
    }
    // The periodic check stops before the prompt it would show goes.
    run(AUnits.Atualizacao.Finalize);
    // Windows go before the services they use: the main window, then every routine
    // window still open (top-level windows have no owner that frees them).
    mainForm.reset();
    if (QCoreApplication::instance()) {
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->parentWidget())
                windows.append(w);
        }
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
    }
    FinalizeUnits();
    return exitCode;
}

} // namespace Startup
