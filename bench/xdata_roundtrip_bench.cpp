// One service call through XDataClient next to the same request sent raw through
// QNetworkAccessManager, both against the stand-in server on the loopback: the
// difference is the client's own overhead (routing, headers, hook, result checks).

#include "Core.Client.AppClient.h"
#include "StandinServer.h"
#include "XDataClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <benchmark/benchmark.h>

namespace {

// Set by main before the benchmarks run and cleared after them; both benchmark functions read the
// base URL through it.
standin::StandinServer *g_server = nullptr;

const QString Path = QStringLiteral("/tarsel/UtilRest/hora");

void BM_XDataClientCall(benchmark::State &state)
{
    // Built once outside the timed loop, so each iteration measures only the call: routing, the
    // hook, the round trip and the result checks.
    tarsel::xdata::XDataClient client(g_server->baseUrl() + QStringLiteral("/tarsel"), QStringLiteral("Tarsel"));
    // With SessionToken empty, the hook only sets the transfer time-out.
    client.setRequestHook(&TAppClient::RequestHook);
    for (auto _ : state) {
        const QJsonValue v = client.callScalar(
            tarsel::xdata::ServiceRequest(tarsel::xdata::HttpMethod::Get, QStringLiteral("IUtilRest"),
                                          QStringLiteral("hora"))
                .query(QStringLiteral("Zona"), tarsel::xdata::UriLiteral::text(QStringLiteral("São Paulo"))));
        // Keeps the result in use so the call cannot be optimized away.
        benchmark::DoNotOptimize(v);
    }
}

void BM_RawNetworkAccessManager(benchmark::State &state)
{
    QNetworkAccessManager nam;
    // The URL is built once with its query already encoded; this request has no hook, no time-out
    // and no Authorization header.
    const QUrl url(g_server->baseUrl() + Path + QStringLiteral("?Zona=%27S%C3%A3o%20Paulo%27"));
    for (auto _ : state) {
        QNetworkRequest request(url);
        request.setRawHeader("Accept", "application/json");
        QNetworkReply *reply = nam.get(request);
        // A nested event loop per request blocks until the reply finishes, which is what makes
        // this call synchronous like callScalar.
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        const QJsonValue v = QJsonDocument::fromJson(reply->readAll()).object().value(QLatin1String("value"));
        benchmark::DoNotOptimize(v);
        // Deleted right away, so replies do not pile up across iterations.
        delete reply;
    }
}

} // namespace

BENCHMARK(BM_RawNetworkAccessManager)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_XDataClientCall)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // Must exist before the server, the network manager or any event loop.
    QCoreApplication app(argc, argv);
    standin::StandinServer server;
    if (!server.start()) {
        fprintf(stderr, "stand-in server: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    // Every GET to Path gets a JSON object whose "value" field both benchmarks read.
    server.setHandler("GET", Path, [](const standin::RecordedRequest &) {
        standin::Reply r;
        r.body = R"({"value":"2024-03-15T14:05:07.250"})";
        return r;
    });
    g_server = &server;
    // Benchmark flags are parsed from the same argc and argv the application object already saw.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_server = nullptr;
    return 0;
}
