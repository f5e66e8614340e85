// The client's start-up up to the login window shown, next to a bare Qt program that
// shows one empty window: the units and the main block, the main window, and its login
// timer bringing up the login dialog. Reported as the client's time and as its ratio to
// the bare window (counter "ratio"). Runs offscreen against the stand-in server.

#include "Core.Common.Application.h"
#include "Core.Startup.h"
#include "Core.Views.Api.h"
#include "Domain.Common.Sessao.h"
#include "Modules.Kova.Login.h"
#include "Modules.Kova.Main.h"
#include "StandinSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>

namespace {


double BareWindowSeconds()
{
    QElapsedTimer clock;
    clock.start();
    auto window = std::make_unique<QWidget>();
    window->resize(400, 300);
    window->show();
    QElapsedTimer limit;
    limit.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed())) {
        if (limit.elapsed() > 10000)
            return 0;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return clock.nsecsElapsed() / 1e9;
}

// From the units' initialization to the login dialog on screen; the dialog is then
// cancelled and everything released.
double ClientSeconds()
{
    Startup::TLayerUnits units;
    units.ViewApi = {[] { TViewApi::GetInstance(); }, [] { TViewApi::ReleaseInstance(); }};
    units.Sessao = SessaoUnit();
    Startup::ResetTermination();

    double seconds = 0;
    bool shown = false;
    QElapsedTimer clock;
    clock.start();
    Startup::InitializeUnits(units);
    Startup::RunMainBlock();
    auto *watcher = new QTimer;
    watcher->setInterval(0);
    QObject::connect(watcher, &QTimer::timeout, watcher, [&] {
        auto *login = qobject_cast<TFrmLogin *>(QApplication::activeModalWidget());
        if (login && login->isVisible() && login->windowHandle() && login->windowHandle()->isExposed()) {
            seconds = clock.nsecsElapsed() / 1e9;
            shown = true;
            watcher->stop();
            login->reject();
        }
    });
    watcher->start();
    auto mainForm = std::make_unique<TFrmMain>();
    mainForm->show();
    QElapsedTimer limit;
    limit.start();
    while (!(shown && Startup::TerminationRequested()) && limit.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    delete watcher;
    mainForm.reset();
    Startup::FinalizeUnits();
    return shown ? seconds : 0;
}

void BM_StartupToLoginWindow(benchmark::State &state)
{
    const auto previous = Startup::SetTerminationHandler([] {});
    double bare = 0;
    double client = 0;
    for (auto _ : state) {
        const double b = BareWindowSeconds();
        const double c = ClientSeconds();
        if (b <= 0 || c <= 0) {
            state.SkipWithError("a window did not show");
            break;
        }
        bare += b;
        client += c;
        state.SetIterationTime(c);
    }
    Startup::SetTerminationHandler(previous);
    if (bare > 0) {
        state.counters["bare_ms"] = benchmark::Counter(1000 * bare / double(state.iterations()));
        state.counters["ratio"] = benchmark::Counter(client / bare);
    }
}
BENCHMARK(BM_StartupToLoginWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    testing_support::StandinSession session;
    if (!session.ok())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
