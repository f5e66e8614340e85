// A search of 100 clients from Enter in the dialog's editor to the filled grid (query
// text, busy overlay, request, decoding, grid model), client time only: the user-interface
// thread's processor time, with the stand-in answering from a prepared body on its own
// thread. Next to it, decoding the same body alone, in the same loop. Neither side counts
// freeing: the decode frees its graph after its clock stops, and the dialog frees the
// answer it replaced once the new grid is painted, outside the timed part. Counters:
// "ratio_to_decode" (goal: at most 2.5), "ratio_with_paint" and "paint_us" (one paint of
// the filled grid added), "requests_per_search" (goal: one).
//
// Run: build-<dir>/bench/search_bench --benchmark_min_time=2

#include "Core.Common.Application.h"
#include "Core.Views.Search.h"
#include "Domain.Common.Pesquisa.h"
#include "Domain.Model.Cliente.h"
#include "Domain.Model.Registry.h"
#include "EntityListModel.h"
#include "EntityReader.h"
#include "MaskedEdit.h"
#include "StandinSession.h"
#include "XDataClient.h"

#include <QApplication>
#include <QTableView>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <memory>

#include <time.h>

namespace {

// This thread's processor time: the stand-in serves from its own thread, and waiting
// for it is not the client's time.
double ThreadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct Fixture {
    std::unique_ptr<testing_support::StandinSession> standin;
    QByteArray body;
    double decodeSeconds = 0;
};

Fixture &fixture()
{
    static Fixture f = [] {
        Fixture out;
        RegisterDomainModel();
        out.standin = std::make_unique<testing_support::StandinSession>();
        out.standin->login(QStringLiteral("ANA"), QStringLiteral("ana123"),
                           QString::fromLatin1(testing_support::demo::kUnidadeSaoPaulo));
        out.body = out.standin->client().Get(QStringLiteral(
            "Cliente?$filter=Situacao eq unaccent('A')&$orderby=Pessoa/Codigo desc&$top=100&$expand=Pessoa"));
        const QByteArray body = out.body;
        out.standin->server().setHandler("GET", QStringLiteral("/tarsel/Cliente"), [body](const standin::RecordedRequest &) {
            standin::Reply r;
            r.body = body;
            return r;
        });
        return out;
    }();
    return f;
}

double decodeOnce(const QByteArray &ABody, tarsel::xdata::XDataClient &AClient)
{
    tarsel::entity::ReadOptions options;
    options.loader = AClient.entityLoader();
    const double start = ThreadSeconds();
    tarsel::entity::EntityGraph graph = tarsel::entity::EntityReader(options).readList(ABody, TCliente::staticMetaObject);
    benchmark::DoNotOptimize(graph.roots().size());
    return ThreadSeconds() - start;
}

void BM_DecodeAlone(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        state.SetIterationTime(decodeOnce(f.body, f.standin->client()));
}
BENCHMARK(BM_DecodeAlone)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SearchEnterToGrid(benchmark::State &state)
{
    Fixture &f = fixture();
    Domain::Common::Pesquisa::TPesquisa catalogo(&f.standin->client());
    std::unique_ptr<Core::Views::Search::TSearch> search = catalogo.DeclararCliente(true);
    search->ResolveFieldTypes(TCliente::staticMetaObject);
    search->SetEntity(&TCliente::staticMetaObject);
    std::unique_ptr<Core::Views::Search::TFrmSearchOld> dialog(
        TFrmBase::CreateForm<Core::Views::Search::TFrmSearchOld>(&f.standin->client()));
    dialog->Prepare(*search);
    dialog->show();
    QCoreApplication::processEvents();
    dialog->EdtValue->setText(QStringLiteral("A"));

    double searchSeconds = 0;
    double paintSeconds = 0;
    double decodeSeconds = 0;
    qsizetype requests = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        dialog->EdtValue->setFocus();
        f.standin->server().clearRequests();
        // What the agent typed is on screen before Enter: pending paints are not the search's.
        QCoreApplication::processEvents();
        const double start = ThreadSeconds();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(dialog->EdtValue, &press);
        const double filled = ThreadSeconds();
        dialog->GrdSearch->viewport()->repaint();
        const double elapsed = ThreadSeconds() - start;
        paintSeconds += elapsed - (filled - start);
        state.SetIterationTime(elapsed);
        searchSeconds += elapsed;
        requests += f.standin->server().requests().size();
        rows = dialog->ResultModel()->rowCount();
        decodeSeconds += decodeOnce(f.body, f.standin->client());
        QCoreApplication::processEvents();
    }
    const double n = double(state.iterations());
    state.counters["ratio_to_decode"] = decodeSeconds > 0 ? (searchSeconds - paintSeconds) / decodeSeconds : 0;
    state.counters["ratio_with_paint"] = decodeSeconds > 0 ? searchSeconds / decodeSeconds : 0;
    state.counters["paint_us"] = n > 0 ? paintSeconds / n * 1e6 : 0;
    state.counters["requests_per_search"] = n > 0 ? double(requests) / n : 0;
    state.counters["rows"] = double(rows);
    dialog->hide();
}
BENCHMARK(BM_SearchEnterToGrid)->UseManualTime()->Unit(benchmark::kMicrosecond);


} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixture().standin.reset();
    return 0;
}
