// Start-up as the agent meets it, as two whole processes timed from their launch:
//   client   the real TarselKova from an installation folder pointing at the stand-in
//            (units, main block, update check, registrations, main window) until its
//            login window is on screen; TARSEL_EXIT_AT_LOGIN makes it end right there.
//            The installation is an agent's: the updater beside the client, both at
//            the server's versions, so the check looks both up and downloads nothing.
//   minimal  a minimal Qt program (QApplication and one 400x300 window) until that
//            window is on screen.
//   floor    the least a start doing what the client's does before its login can cost
//            (startup_floor.cpp): the client's Qt modules linked, the same two look-ups
//            asked of the same server, one window with one line of text.
// All end the same way (the window's first expose, then _exit), all offscreen, run in
// turn, the order reversed every round. Reported: the medians of each side
// ("client_ms", "minimal_ms", "floor_ms"), the client's "ratio" to the minimal, printed
// last as well, the floor's ("floor_ratio"), and the requests the client sends per
// start ("requests_per_start", the two version look-ups).

#include "Core.Common.Consts.h"
#include "Core.Common.SetupConnection.h"
#include "IniFile.h"
#include "StandinServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "Pareado.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

standin::StandinServer *g_server = nullptr;
QString g_client;
QString g_minimal;
QString g_floor;
QStringList g_floorLookups;
QString g_folder;
double g_ratio = 0;
double g_floorRatio = 0;

using pareado::median;

// Seconds from launch to the process's end, or 0 when it did not end well.
double runSeconds(const QString &AProgram, const QStringList &AArguments = {})
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TARSEL_EXIT_AT_LOGIN"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(g_folder);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(AProgram, AArguments);
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished(5000);
        return 0;
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return 0;
    return double(clock.nsecsElapsed()) / 1e9;
}

void BM_StartupToLoginVsMinimalWindow(benchmark::State &state)
{
    std::vector<double> client, minimal, floor;
    bool clientFirst = false;
    double requests = 0;
    for (auto _ : state) {
        double c = 0, m = 0, f = 0;
        auto runClient = [&] {
            const qsizetype seen = g_server->requests().size();
            c = runSeconds(g_client);
            // What the client asked of the server on this start: the two look-ups only.
            const QList<standin::RecordedRequest> asked = g_server->requests();
            for (qsizetype i = seen; i < asked.size(); ++i) {
                if (asked[i].path.startsWith(QStringLiteral("/update/"), Qt::CaseInsensitive))
                    c = -1;
            }
            requests += double(asked.size() - seen);
        };
        if (clientFirst) {
            runClient();
            m = runSeconds(g_minimal);
            f = runSeconds(g_floor, g_floorLookups);
        } else {
            f = runSeconds(g_floor, g_floorLookups);
            m = runSeconds(g_minimal);
            runClient();
        }
        clientFirst = !clientFirst;
        if (c < 0) {
            state.SkipWithError("the client downloaded an update: the installation is not up to date");
            return;
        }
        if (c <= 0 || m <= 0 || f <= 0) {
            state.SkipWithError(c <= 0   ? "the client did not reach its login window"
                                : m <= 0 ? "the minimal window did not show"
                                         : "the floor program did not show its window (its look-ups failed)");
            return;
        }
        client.push_back(c);
        minimal.push_back(m);
        floor.push_back(f);
        state.SetIterationTime(c);
    }
    state.counters["requests_per_start"] = requests / double(client.size());
    const double m = median(minimal);
    state.counters["floor_ms"] = 1000 * median(floor);
    g_floorRatio = m > 0 ? median(floor) / m : 0;
    state.counters["floor_ratio"] = g_floorRatio;
    g_ratio = pareado::Razao(state, client, minimal, "client", "minimal");
}
BENCHMARK(BM_StartupToLoginVsMinimalWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    standin::StandinServer server;
    g_server = &server;
    if (!server.start()) {
        std::fprintf(stderr, "stand-in server: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    // An installation like the agent's: the program next to its config.dll, the update
    // check asking the stand-in (which has nothing newer).
    QTemporaryDir folder;
    g_folder = folder.path();
    g_client = QDir(g_folder).filePath(QStringLiteral("TarselKova"));
    g_minimal = QStringLiteral(TARSEL_MINIMAL_WINDOW);
    g_floor = QStringLiteral(TARSEL_STARTUP_FLOOR);
    // The client's two look-ups, as it asks them.
    for (int system : {IdxSistemaKova, IdxSistemaUpdate}) {
        QString id = QString(IdsSistemas[system]);
        id.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
        g_floorLookups << server.baseUrl() + QStringLiteral("/tarsel/SistemaRest/id?Id=") + id;
    }
    if (!QFile::copy(QStringLiteral(TARSEL_KOVA_EXE), g_client)) {
        std::fprintf(stderr, "could not copy the client into %s\n", qPrintable(g_folder));
        return 1;
    }
    const QString updater = QDir(g_folder).filePath(QStringLiteral("TarselUpdate"));
    if (!QFile::copy(QStringLiteral(TARSEL_UPDATE_EXE), updater)) {
        std::fprintf(stderr, "could not copy the updater into %s\n", qPrintable(g_folder));
        return 1;
    }
    // The versions the stand-in's systems have, as the two programs record them.
    tarsel::IniFile versions(QDir(g_folder).filePath(QStringLiteral("versioninfo.dll")));
    for (int system : {IdxSistemaKova, IdxSistemaUpdate})
        versions.writeString(QString(IdsSistemas[system]), QStringLiteral("CurrentyVersion"), QStringLiteral("1.0.0.0"));
    TClientConnectionData data;
    data.ServiceUri = server.baseUrl();
    data.JavaUri = server.baseUrl();
    data.UpdateUri = server.baseUrl() + QStringLiteral("/update");
    data.UpdateInterval = 3600000;
    data.ProbeUri = server.baseUrl();
    SaveClientConnectionData(g_folder, data);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_floorRatio > 0)
        std::printf("floor (the client's modules, its two look-ups, one window) / minimal Qt window (medians): ratio %.2f\n",
                    g_floorRatio);
    if (g_ratio > 0)
        std::printf("start-up to the login window / minimal Qt window (medians): ratio %.2f\n", g_ratio);
    return g_ratio > 0 ? 0 : 1;
}
