// Start-up as the agent meets it, as two whole processes timed from their launch:
//   client   the real TarselKova from an installation folder pointing at the stand-in
//            (units, main block, update check, registrations, main window) until its
//            login window is on screen; TARSEL_EXIT_AT_LOGIN makes it end right there.
//            The installation is an agent's: the updater beside the client, both at
//            the server's versions, so the check looks both up and downloads nothing.
//   minimal  a minimal Qt program (QApplication and one 400x300 window) until that
//            window is on screen.
// Both end the same way (the window's first expose, then _exit), both offscreen, run
// in turn, the order swapped every round. Reported: the medians of each side
// ("client_ms", "minimal_ms") and their "ratio", printed last as well, and the requests
// the client sends per start ("requests_per_start", the two version look-ups).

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
QString g_folder;
double g_ratio = 0;

using pareado::median;

// Seconds from launch to the process's end, or 0 when it did not end well.
double runSeconds(const QString &AProgram)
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
    child.start(AProgram, {});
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
    std::vector<double> client, minimal;
    bool clientFirst = false;
    qsizetype seen = g_server->requests().size();
    double requests = 0;
    for (auto _ : state) {
        double c = 0, m = 0;
        if (clientFirst) {
            c = runSeconds(g_client);
            m = runSeconds(g_minimal);
        } else {
            m = runSeconds(g_minimal);
            c = runSeconds(g_client);
        }
        clientFirst = !clientFirst;
        // What the client asked of the server on this start: the two look-ups only.
        const QList<standin::RecordedRequest> asked = g_server->requests();
        for (qsizetype i = seen; i < asked.size(); ++i) {
            if (asked[i].path.startsWith(QStringLiteral("/update/"), Qt::CaseInsensitive)) {
                state.SkipWithError("the client downloaded an update: the installation is not up to date");
                return;
            }
        }
        requests += double(asked.size() - seen);
        seen = asked.size();
        if (c <= 0 || m <= 0) {
            state.SkipWithError(c <= 0 ? "the client did not reach its login window" : "the minimal window did not show");
            return;
        }
        client.push_back(c);
        minimal.push_back(m);
        state.SetIterationTime(c);
    }
    state.counters["requests_per_start"] = requests / double(client.size());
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
    if (g_ratio > 0)
        std::printf("start-up to the login window / minimal Qt window (medians): ratio %.2f\n", g_ratio);
    return g_ratio > 0 ? 0 : 1;
}
