// The service map with a two-floor coach of 64 seats (16 below, 48 above) and 200
// tickets on it, against the stand-in on the loopback (the coach and the tickets are
// scripted answers).
//
//   BM_SituacoesPoltronas   client only: every seat's status, the counters and the
//                           free seats, from the tickets in memory
//   BM_DesenharPisoCliente  client only: drawing the upper floor (cells, statuses,
//                           marks), minus the one clock round trip the drawing makes,
//                           timed alongside on the same connection
//   BM_AbrirServico         opening the service, server calls included; counter
//                           requests_per_open

#include "Container.h"
#include "Core.Views.Api.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Servico.h"
#include "Framework.Common.Utils.h"
#include "Framework.Common.WebRepository.h"
#include "LookupCombo.h"
#include "DateEdit.h"
#include "Modules.Kova.MapaServico.h"
#include "Passagem.Application.Controller.MapaCarro.h"
#include "Passagem.Domain.Model.Carro.h"
#include "Passagem.Infrastructure.Repository.Carro.h"
#include "Rest.Util.h"
#include "StandinSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

// Set in main only after the service opened correctly and cleared right after the run; the
// benchmarks use both without checking, so they can only run in between.
TFrmMapaServico *g_form = nullptr;
testing_support::StandinSession *g_session = nullptr;

// Positions of one floor: two seat rows, the corridor, two seat rows (rows from the top).
QByteArray piso(const char *AIdentificacao, int AColunas, int APrimeira, int ASequencia)
{
    QByteArray posicoes;
    int numero = APrimeira;
    // Each column gets seats at rows 4, 3, 1 and 0 and a corridor at row 2, with seat numbers
    // running on from APrimeira. The lower floor (4 columns from 1) holds seats 1–16, and the
    // upper floor (12 columns from 17) holds seats 17–64.
    for (int x = 0; x < AColunas; ++x) {
        for (int y : {4, 3, 1, 0}) {
            if (!posicoes.isEmpty())
                posicoes += ',';
            // Seat numbers divisible by 7 (7, 14, 21 …) carry the IDOSO reservation type; every
            // other seat carries an empty one.
            posicoes += QStringLiteral(R"({"coordenadaX":%1,"coordenadaY":%2,"elemento":"POLTRONA","numeroPoltrona":%3,"tipoServico":"LEITO_COM_AR","tipoPassagemReserva":"%4"})")
                            .arg(x).arg(y).arg(numero)
                            .arg(numero % 7 == 0 ? QStringLiteral("IDOSO") : QString())
                            .toUtf8();
            ++numero;
        }
        // The leading comma is always needed here because this column's four seats were appended
        // just before.
        posicoes += QStringLiteral(R"(,{"coordenadaX":%1,"coordenadaY":2,"elemento":"CORREDOR","numeroPoltrona":0,"tipoServico":"","tipoPassagemReserva":""})")
                        .arg(x)
                        .toUtf8();
    }
    // quantidadeLinhas is 5 to match rows 0–4; ASequencia gives both the floor's id suffix and its
    // order.
    return QStringLiteral(R"({"id":"piso-%1","identificacao":"%2","quantidadeColunas":%3,"quantidadeLinhas":5,"sequencia":%1,"posicoesMapa":[)")
               .arg(ASequencia).arg(QString::fromUtf8(AIdentificacao)).arg(AColunas)
               .toUtf8()
           + posicoes + "]}";
}

QByteArray carro(const QString &AId)
{
    return QStringLiteral(R"({"id":"%1","codigo":"6400","mapa":{"id":"mapa-bench","pisos":[)").arg(AId).toUtf8()
           + piso("Piso inferior", 4, 1, 1) + ',' + piso("Piso superior", 12, 17, 2) + "]}}";
}

// 200 tickets over the 64 seats: sold, reserved, cancelled, integration, elderly.
QByteArray passagens()
{
    // The status index (i/64 + i) % 4 shifts on every pass over the 64 seats. For example, i=0
    // gives spVendida and i=64 gives (1+64)%4 = 1, which is spReservada. So one seat's tickets get
    // different statuses.
    static const char *situacoes[] = {"spVendida", "spReservada", "spCancelada", "spReservadaIntegracao"};
    static const char *tipos[] = {"tpNormal", "tpIdoso", "tpNormal", "tpIdJovem", "tpNormal"};
    // A fixed namespace with createUuidV5 gives ticket ids that depend only on i, so they are the
    // same on every run.
    const QUuid ns(QStringLiteral("{0b6e4c1a-5d2f-4e3b-9a8c-7f6e5d4c3b2a}"));
    QByteArray corpo = R"({"value":[)";
    // NumAssento is i%64+1, so 200 tickets spread as 3 per seat plus a fourth on seats 1–8. The
    // Localizador is i padded to five digits, for example BEN00042.
    for (int i = 0; i < 200; ++i) {
        if (i > 0)
            corpo += ',';
        corpo += QStringLiteral(R"({"$id":%1,"Id":"%2","Numero":%3,"NumAssento":%4,"Situacao":"%5","Tipo":"%6","Localizador":"BEN%7","Valor":280.0})")
                     .arg(i + 1)
                     .arg(QUuid::createUuidV5(ns, QString::number(i)).toString(QUuid::WithoutBraces).toUpper())
                     .arg(900000 + i)
                     .arg(i % 64 + 1)
                     .arg(QString::fromLatin1(situacoes[(i / 64 + i) % 4]))
                     .arg(QString::fromLatin1(tipos[i % 5]))
                     .arg(i, 5, 10, QLatin1Char('0'))
                     .toUtf8();
    }
    return corpo + "]}";
}

void BM_SituacoesPoltronas(benchmark::State &state)
{
    for (auto _ : state) {
        // Counts seats 1–64 whose status is not free; the totals and the free-seat list are
        // rebuilt on every iteration from the tickets already loaded.
        int ocupadas = 0;
        for (int n = 1; n <= 64; ++n)
            ocupadas += g_form->ObterSituacaoPoltrona(n) != spLivre;
        g_form->AtualizarTotaisPoltronas();
        benchmark::DoNotOptimize(ocupadas);
        benchmark::DoNotOptimize(g_form->BuscarPoltronasLivres());
    }
}

void BM_DesenharPisoCliente(benchmark::State &state)
{
    // The clock client is built on the form's own client, so the round trip taken off goes over
    // the same connection the drawing uses.
    IUtilRest relogio(g_form->GetXDataClient());
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        g_form->DesenharPiso();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(relogio.BuscarDataHora());
        const auto t2 = Clock::now();
        // Client time is the drawing minus one clock round trip timed right after it. The result
        // is clamped at zero because noise can make the difference negative, and UseManualTime
        // makes this the reported time.
        const auto cliente = (t1 - t0) - (t2 - t1);
        state.SetIterationTime(std::max(0.0, std::chrono::duration<double>(cliente).count()));
    }
}

void BM_AbrirServico(benchmark::State &state)
{
    // Requests are cleared first, so the counter divides only this benchmark's opens by its
    // iteration count.
    g_session->server().clearRequests();
    for (auto _ : state)
        g_form->AbrirServico();
    state.counters["requests_per_open"] =
        benchmark::Counter(double(g_session->server().requests().size()) / double(state.iterations()));
}

} // namespace

BENCHMARK(BM_SituacoesPoltronas)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DesenharPisoCliente)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AbrirServico)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Set before QApplication is built, so the form's widgets can be created with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    RegisterDomainModel();
    RegisterCarroModel();

    auto session = std::make_unique<testing_support::StandinSession>();
    if (!session->ok()) {
        fprintf(stderr, "stand-in server: %s\n", qPrintable(session->error()));
        return 1;
    }
    g_session = session.get();
    session->login(QStringLiteral("ANA"), QStringLiteral("ana123"), QString::fromLatin1(testing_support::demo::kUnidadeSaoPaulo));
    // Every message the views raise is answered OK at once, so no dialog waits for input during
    // the run.
    ViewApi()->SetDialogResponder([](const TMessageRequest &) { return TMessageReturn::msrOk; });

    tarsel::TContainer &container = tarsel::GlobalContainer();
    const QString base = session->server().baseUrl();
    container.RegisterType<ICarroRepository, TCarroRepository>(
        tarsel::TLifetime::Transient, [base](tarsel::TContainer &) { return std::make_shared<TCarroRepository>(TBaseUrl(base)); });
    container.RegisterType<TMapaCarroController>(
        tarsel::TLifetime::Transient, [](tarsel::TContainer &) { return std::make_shared<TMapaCarroController>(); });
    container.Build();

    // Service 3015: the coach and the ticket list are the scripted ones.
    const QByteArray corpoCarro = carro(QStringLiteral("7a2b3c4d-1e5f-4a6b-9c7d-8e9f0a1b2c3d"));
    // The coach and ticket bodies are built once and copied into their handlers, so every open
    // gets the same answers.
    session->server().setHandler("GET", QStringLiteral("/carros/7a2b3c4d-1e5f-4a6b-9c7d-8e9f0a1b2c3d"),
                                 [corpoCarro](const standin::RecordedRequest &) {
                                     standin::Reply r;
                                     r.body = corpoCarro;
                                     return r;
                                 });
    const QByteArray corpoPassagens = passagens();
    session->server().setHandler("GET", QStringLiteral("/tarsel/PassagemRest/trajeto"),
                                 [corpoPassagens](const standin::RecordedRequest &) {
                                     standin::Reply r;
                                     r.body = corpoPassagens;
                                     return r;
                                 });

    int rc = 0;
    {
        // WA_DeleteOnClose is turned off so closing the form never deletes it while unique_ptr
        // still owns it.
        std::unique_ptr<TFrmMapaServico> form(TFrmBase::CreateForm<TFrmMapaServico>());
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->CarregarCidades();
        QUuid curitiba, cuiaba;
        // The cities are looked up by name; a city that is not found leaves a null id.
        for (const TCidade *c : form->Cidades()) {
            if (c->Nome() == QLatin1String("CURITIBA"))
                curitiba = c->Id();
            if (c->Nome() == QLatin1String("CUIABA"))
                cuiaba = c->Id();
        }
        form->CmbCidadeOrigem->setKeyValue(QVariant::fromValue(curitiba));
        form->CmbCidadeDestino->setKeyValue(QVariant::fromValue(cuiaba));
        form->EdtData->setDate(QDate::currentDate().addDays(5));
        form->LocalizarServicos(3015);
        // The benchmarks run only if service 3015 opened with both floors and all 200 tickets;
        // otherwise the program returns 1 without running them.
        if (!form->Servico() || form->ListaPisos().size() != 2 || form->ListaPassagens().size() != 200) {
            fprintf(stderr, "the service did not open with its two floors and 200 tickets\n");
            rc = 1;
        } else {
            // Clicked once before timing, so every DesenharPiso call draws the floor this click
            // selects.
            form->LblProximoPisoClick();
            g_form = form.get();
            benchmark::Initialize(&argc, argv);
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            // Cleared before the block ends and destroys the form, so the global never points at a
            // freed form.
            g_form = nullptr;
        }
    }
    tarsel::ReleaseGlobalContainer();
    Sessao()->Limpar();
    g_session = nullptr;
    session.reset();
    return rc;
}
