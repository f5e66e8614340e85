// The client's start-up up to the login window shown, next to a bare Qt program that
// shows one empty window, each as a process of its own (loading, application object,
// fonts and translations included). The benchmark runs itself as the child: with
// "--child=bare" it shows one empty window, with "--child=client" it runs the units,
// the main block and the main window until its login timer brings up the login
// dialog; either ends the moment its window is exposed. Reported as the client's time
// and its ratio to the bare program (counter "ratio"). Offscreen, against the stand-in.

#include "Core.Common.AppPaths.h"
#include "Core.Common.Application.h"
#include "Core.Startup.h"
#include "Core.Views.Api.h"
#include "Domain.Common.Sessao.h"
#include "Modules.Kova.Login.h"
#include "Modules.Kova.Main.h"
#include "Passagem.Application.Registro.h"
#include "StandinSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

bool exposed(QWidget *w)
{
    return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
}

// Ends the child at once when the window shows: both children leave the same way.
int runUntilShown(const std::function<QWidget *()> &shownWindow)
{
    QTimer watcher;
    watcher.setInterval(1);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (exposed(shownWindow()))
            ::_exit(0);
    });
    watcher.start();
    QTimer::singleShot(20000, [] { ::_exit(2); });
    return QApplication::exec();
}

int childBare(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(400, 300);
    window.show();
    return runUntilShown([&] { return &window; });
}

int childClient(int argc, char **argv)
{
    TApplication app(argc, argv);
    SetInstallationFolderForTests(qEnvironmentVariable("TARSEL_BENCH_FOLDER"));
    Startup::TLayerUnits units;
    units.ViewApi = {[] { TViewApi::GetInstance(); }, [] { TViewApi::ReleaseInstance(); }};
    units.Sessao = SessaoUnit();
    Startup::InitializeUnits(units);
    Startup::RunMainBlock();
    RegistrarRotinas();
    auto *mainForm = new TFrmMain;
    mainForm->show();
    return runUntilShown([] { return qobject_cast<TFrmLogin *>(QApplication::activeModalWidget()); });
}

QString g_self;
QString g_folder;

double childSeconds(const char *mode)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TARSEL_BENCH_FOLDER"), g_folder);
    child.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    child.start(g_self, {QString::fromLatin1(mode)});
    if (!child.waitForFinished(30000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return 0;
    return clock.nsecsElapsed() / 1e9;
}

void BM_StartupToLoginWindow(benchmark::State &state)
{
    double bare = 0;
    double client = 0;
    for (auto _ : state) {
        const double b = childSeconds("--child=bare");
        const double c = childSeconds("--child=client");
        if (b <= 0 || c <= 0) {
            state.SkipWithError("a window did not show");
            break;
        }
        bare += b;
        client += c;
        state.SetIterationTime(c);
    }
    if (bare > 0) {
        state.counters["bare_ms"] = benchmark::Counter(1000 * bare / double(state.iterations()));
        state.counters["ratio"] = benchmark::Counter(client / bare);
    }
}
BENCHMARK(BM_StartupToLoginWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child=bare") == 0)
        return childBare(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--child=client") == 0)
        return childClient(argc, argv);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    g_self = QCoreApplication::applicationFilePath();
    testing_support::StandinSession session;
    if (!session.ok())
        return 1;
    g_folder = session.folder();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
