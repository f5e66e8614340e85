// A search of 100 clients from Enter in the dialog's editor to the filled grid (query
// text, request, decoding, grid model and one paint of the grid), client time only: the
// stand-in answers from a prepared body, so the server's own work is left out. Next to
// it, decoding the same body alone. Goals: "ratio_to_decode" below 1.5 and
// "requests_per_search" of one.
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

#include <chrono>
#include <memory>

namespace {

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
    const auto start = std::chrono::steady_clock::now();
    tarsel::entity::EntityGraph graph = tarsel::entity::EntityReader(options).readList(ABody, TCliente::staticMetaObject);
    benchmark::DoNotOptimize(graph.roots().size());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
    double decodeSeconds = 0;
    qsizetype requests = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        dialog->EdtValue->setFocus();
        f.standin->server().clearRequests();
        const auto start = std::chrono::steady_clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(dialog->EdtValue, &press);
        dialog->GrdSearch->viewport()->repaint();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        searchSeconds += elapsed;
        requests += f.standin->server().requests().size();
        rows = dialog->ResultModel()->rowCount();
        decodeSeconds += decodeOnce(f.body, f.standin->client());
        QCoreApplication::processEvents();
    }
    const double n = double(state.iterations());
    state.counters["ratio_to_decode"] = decodeSeconds > 0 ? searchSeconds / decodeSeconds : 0;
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
