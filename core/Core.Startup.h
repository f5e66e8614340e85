#pragma once
// The start-up and shut-down of TarselKova: the service singletons in their fixed
// order, the container, the common components and the recorded version.

#include <QString>

#include <functional>

class QWidget;

namespace Startup {

// A service of a higher layer that the program creates among the core's own.
struct TUnit {
    std::function<void()> Initialize;
    std::function<void()> Finalize;
};
struct TLayerUnits {
    TUnit ViewApi; // the view service, before any window
    TUnit Sessao;  // the session
    // Steps 9 to 12 of the main block (the shell's): the start-up update check with the
    // splash, which may hand over to the updater and request the termination, then the
    // periodic check and the update prompt. Its Finalize runs before the windows go.
    TUnit Atualizacao;
    // The container registrations of every layer (step 3), made before it is built.
    std::function<void()> Registrar;
    // The application's main window (the shell's), created last; the program owns it
    // and frees it once the message loop has ended. Without one, the start ends there.
    std::function<QWidget *()> CreateMainForm;
};

// The units' initializations: the singletons and the local settings, in order.
void InitializeUnits(const TLayerUnits &AUnits = {});
// Steps of the main block up to recording the running version. Raises on failure
// (a missing config.dll gives "O arquivo informado não existe").
void RunMainBlock();
// The units' finalizations, in reverse order. Safe after a failed start.
void FinalizeUnits();

// Runs the whole start of the client over the existing application object and
// returns the program's exit code. A failure is shown to the user, then ends it.
// After the main block the main window is created and the message loop runs until
// the program's termination is requested.
int RunKova(const TLayerUnits &AUnits = {});

// The program's termination (the message loop ends). Requested before the loop runs,
// the loop ends as soon as it starts. Closing the main window requests it too.
void RequestTermination();
bool TerminationRequested();
// Forgets a request (a test that ran a window asking for termination).
void ResetTermination();
// Replaces what a request does besides raising the flag (tests record it instead of
// ending the loop); returns the previous handler. Empty: end the running loop.
using TTerminationHandler = std::function<void()>;
TTerminationHandler SetTerminationHandler(TTerminationHandler AHandler);

// Where a failed start is shown; tests record it instead of opening a dialog.
using TStartupErrorPresenter = std::function<void(const QString &message)>;
TStartupErrorPresenter SetStartupErrorPresenter(TStartupErrorPresenter presenter);

} // namespace Startup
