#pragma once
// The start-up and shut-down of TarselKova: the service singletons in their fixed
// order, the container, the common components and the recorded version.

#include <QString>

#include <functional>

namespace Startup {

// A service of a higher layer that the program creates among the core's own.
struct TUnit {
    std::function<void()> Initialize;
    std::function<void()> Finalize;
};
struct TLayerUnits {
    TUnit ViewApi; // the view service, before any window
    TUnit Sessao;  // the session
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
int RunKova(const TLayerUnits &AUnits = {});

// Where a failed start is shown; tests record it instead of opening a dialog.
using TStartupErrorPresenter = std::function<void(const QString &message)>;
TStartupErrorPresenter SetStartupErrorPresenter(TStartupErrorPresenter presenter);

} // namespace Startup
