// Fifty laser labels of one parcel, from the volumes to the PDF bytes: the label rows
// (the parcel's data read once), preparation with a QR code and a Code 93 bar code per
// label, and the PDF writer. Goal: under 1 s.
//
// Run: build/bench/etiquetas_pdf_bench

#include "Domain.Model.Cliente.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Encomenda.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Pessoa.h"
#include "Domain.Model.Registry.h"
#include "Kova.Reports.Encomendas.h"
#include "ReportEngine.h"
#include "ReportPdf.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Number of volumes given to the parcel, and so the number of label rows handed to the report; it
// is also reported as the "labels" counter.
constexpr int kEtiquetas = 50;

void BM_EtiquetasLaserAoPdf(benchmark::State &state)
{
    // Owns every domain object built for the fixture. The objects point at each other only through
    // raw pointers set by the setters, so all of them must live here until the function returns,
    // across every iteration.
    std::vector<std::unique_ptr<QObject>> objetos;
    // Generic lambda that hands the new object to the owning list and returns the same typed
    // pointer, so it can be configured right away.
    auto novo = [&](auto *o) {
        objetos.emplace_back(o);
        return o;
    };
    auto *uf = novo(new TEstado);
    uf->SetUf(QStringLiteral("SP"));
    auto *cidade = novo(new TCidade);
    cidade->SetNome(QStringLiteral("SÃO PAULO"));
    cidade->SetEstado(uf);
    auto *empresa = novo(new TEmpresa);
    empresa->SetNomeFantasia(QStringLiteral("VIAÇÃO TARSEL"));
    // Each call makes a person and the client that wraps it, and both go into the owning list; the
    // client is returned.
    auto cliente = [&](const QString &ANome, int ACodigo) {
        auto *p = novo(new TPessoa);
        p->SetNome(ANome);
        p->SetCodigo(ACodigo);
        auto *c = novo(new TCliente);
        c->SetPessoa(p);
        return c;
    };
    auto *encomenda = novo(new TEncomenda);
    encomenda->SetEmpresa(empresa);
    encomenda->SetDespacho(25000101);
    encomenda->SetOrigem(cidade);
    // The same city object serves as both origin and destination.
    encomenda->SetDestino(cidade);
    encomenda->SetRemetente(cliente(QStringLiteral("JOSÉ DA SILVA"), 1));
    encomenda->SetDestinatario(cliente(QStringLiteral("MARIA SOUZA"), 12345));
    QList<TItemEncomenda *> itens;
    // Consecutive locators 250000000100 to 250000000149 and descriptions "VOLUME 1" to "VOLUME
    // 50", each with a back pointer to the parcel.
    for (int i = 0; i < kEtiquetas; ++i) {
        auto *item = novo(new TItemEncomenda);
        item->SetEncomenda(encomenda);
        item->SetLocalizador(250000000100 + i);
        item->SetDescricao(QStringLiteral("VOLUME %1").arg(i + 1));
        itens << item;
    }
    // Written on every iteration so that the counters after the loop report the last PDF's size
    // and page count.
    qint64 bytes = 0;
    int paginas = 0;
    for (auto _ : state) {
        // Builds the label rows again on every iteration, so the timed work covers reading the
        // parcel's data as well as the layout and the PDF.
        tarsel::report::MapListDataSource fonte(KovaReports::DadosEtiquetas(itens, QStringLiteral("Fone: (11) 3333-2512")));
        // The report receives the data source's address, so the source is declared first and
        // outlives it.
        TRepEtiquetaEncomenda rep(TRepEtiquetaEncomenda::TTipo::Laser, &fonte);
        // prepare lays the report out into pages, and pdfDocument serializes those pages into the
        // PDF bytes.
        const tarsel::report::PreparedReport preparado = tarsel::report::prepare(rep.Report());
        const QByteArray pdf = tarsel::report::pdfDocument(preparado);
        bytes = pdf.size();
        paginas = preparado.pageCount();
        // Keeps the compiler from discarding the PDF as unused work.
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["labels"] = kEtiquetas;
    state.counters["pages"] = paginas;
    state.counters["pdf_kb"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_EtiquetasLaserAoPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the application object is constructed, because the platform plugin is
    // chosen at that moment; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The domain types are registered once, before any benchmark builds them.
    RegisterDomainModel();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
