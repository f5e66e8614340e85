// A search of 100 clients from Enter in the dialog's editor to the filled grid (query
// text, busy overlay, request, decoding, grid model), client time only: the user-interface
// thread's processor time, with the stand-in answering from a prepared body on its own
// thread. Before each Enter the screen settles (no paint done or asked for during a
// 30 ms pause), as it has when a person types. Next to it, decoding the same body alone,
// in the same loop, the two in turn with the order swapped every round; medians. Neither
// side counts freeing: the decode frees its graph after its clock stops, and the dialog
// frees the answer it replaced once the new grid is painted, outside the timed part.
// Counters: "ratio_to_decode" (goal: at most 2.5; "ratio_min"/"ratio_max" the range of
// the rounds), "ratio_with_paint" and "paint_us" (one paint of the filled grid added),
// "ratio_until_settled" (everything Qt paints after the Enter, until the screen is quiet
// again), "requests_per_search" (goal: one).
//
// Run: build/bench/search_bench --benchmark_filter=SearchEnterToGrid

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

#include "Pareado.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <time.h>

namespace {

constexpr int kQuietMs = 30;
double g_ratio = 0;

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

// Runs the events until a whole pause goes by without a paint done or asked for: what
// was typed, and the grid of the search before, are on screen as a person would see them.
// Returns this thread's processor time spent, the quiet pause included.
double Settle()
{
    struct TPaints : QObject {
        int Seen = 0;
        bool eventFilter(QObject *, QEvent *AEvent) override
        {
            const QEvent::Type t = AEvent->type();
            if (t == QEvent::Paint || t == QEvent::UpdateRequest || t == QEvent::UpdateLater)
                ++Seen;
            return false;
        }
    } paints;
    const double start = ThreadSeconds();
    qApp->installEventFilter(&paints);
    for (int i = 0; i < 100; ++i) {
        paints.Seen = 0;
        QTest::qWait(kQuietMs);
        if (paints.Seen == 0)
            break;
    }
    qApp->removeEventFilter(&paints);
    return ThreadSeconds() - start;
}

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
    dialog->activateWindow();
    if (!QTest::qWaitForWindowExposed(dialog.get()))
        state.SkipWithError("the dialog never showed");
    dialog->EdtValue->setText(QStringLiteral("A"));

    std::vector<double> searches, withPaint, untilSettled, decodes, idleSettles;
    qsizetype requests = 0;
    qsizetype rows = 0;
    bool searchFirst = true;
    auto searchOnce = [&] {
        dialog->EdtValue->setFocus();
        f.standin->server().clearRequests();
        // The screen settles before Enter, as it has when a person types.
        Settle();
        const double start = ThreadSeconds();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(dialog->EdtValue, &press);
        const double filled = ThreadSeconds();
        dialog->GrdSearch->viewport()->repaint();
        const double painted = ThreadSeconds();
        // Everything else Qt paints afterwards (the focus moved on, the header), until
        // the screen is quiet again; the quiet pause's own cost is taken off below.
        Settle();
        const double settled = ThreadSeconds();
        searches.push_back(filled - start);
        withPaint.push_back(painted - start);
        untilSettled.push_back(settled - start);
        requests += f.standin->server().requests().size();
        rows = dialog->ResultModel()->rowCount();
        return painted - start;
    };
    auto decode = [&] {
        decodes.push_back(decodeOnce(f.body, f.standin->client()));
        // A settle with nothing to paint: what a quiet pause costs by itself.
        idleSettles.push_back(Settle());
        return decodes.back();
    };
    for (auto _ : state) {
        double searchTime = 0;
        if (searchFirst) {
            searchTime = searchOnce();
            decode();
        } else {
            decode();
            searchTime = searchOnce();
        }
        searchFirst = !searchFirst;
        state.SetIterationTime(searchTime);
    }
    const double n = double(state.iterations());
    const double d = pareado::median(decodes);
    const double s = pareado::median(searches);
    const double p = pareado::median(withPaint);
    const double u = pareado::median(untilSettled) - pareado::median(idleSettles);
    state.counters["decode_us"] = d * 1e6;
    state.counters["search_us"] = s * 1e6;
    state.counters["paint_us"] = (p - s) * 1e6;
    state.counters["ratio_to_decode"] = d > 0 ? s / d : 0;
    state.counters["ratio_with_paint"] = d > 0 ? p / d : 0;
    state.counters["ratio_until_settled"] = d > 0 ? u / d : 0;
    // The range of the rounds: each round's search against its own decode.
    std::vector<double> rounds;
    for (size_t i = 0; i < searches.size() && i < decodes.size(); ++i)
        if (decodes[i] > 0)
            rounds.push_back(searches[i] / decodes[i]);
    if (!rounds.empty()) {
        state.counters["ratio_min"] = *std::min_element(rounds.begin(), rounds.end());
        state.counters["ratio_max"] = *std::max_element(rounds.begin(), rounds.end());
    }
    state.counters["requests_per_search"] = n > 0 ? double(requests) / n : 0;
    state.counters["rows"] = double(rows);
    g_ratio = d > 0 ? s / d : 0;
    dialog->hide();
}
BENCHMARK(BM_SearchEnterToGrid)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(41);


} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_ratio > 0)
        std::printf("Search of 100 results, settled, Enter to the filled grid / decoding alone (medians): ratio %.2f\n", g_ratio);
    fixture().standin.reset();
    return 0;
}
