// The seat map of a two-floor coach of 64 seats (48 above, 16 below with two toilets):
// drawing each floor from its layout, setting seat statuses as the service map does,
// and painting the frame into a pixmap. Layouts are built in memory: client time only.

#include "Passagem.Application.Controller.MapaCarro.h"
#include "Passagem.Domain.Model.Carro.h"
#include "Shared.Views.MapaCarro.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void Incluir(TPiso &APiso, int AX, int AY, const char *AElemento, int ANumero = 0, const char *ATipo = "",
             const char *AReserva = "")
{
    auto *posicao = new TPosicaoMapa;
    posicao->SetCoordenadaX(AX);
    posicao->SetCoordenadaY(AY);
    posicao->SetElemento(QString::fromLatin1(AElemento));
    posicao->SetNumeroPoltrona(ANumero);
    posicao->SetTipoServico(QString::fromLatin1(ATipo));
    posicao->SetTipoPassagemReserva(QString::fromLatin1(AReserva));
    APiso.PosicoesMapa()->Add(posicao);
}

// Seats on every row but the corridor row; toilets at the rear of the lower floor.
std::unique_ptr<TCarro> NovoCarro()
{
    auto carro = std::make_unique<TCarro>();
    carro->SetMapa(new TMapa);
    int numero = 1;
    auto novoPiso = [&](const char *AIdentificacao, int AColunas, int ALinhas, const char *ATipo, bool ABanheiros) {
        auto *piso = new TPiso;
        piso->SetIdentificacao(QString::fromLatin1(AIdentificacao));
        piso->SetQuantidadeColunas(quint8(AColunas));
        piso->SetQuantidadeLinhas(quint8(ALinhas));
        for (int x = 0; x < AColunas; ++x) {
            for (int y = 0; y < ALinhas; ++y) {
                if (y == 2)
                    Incluir(*piso, x, y, "CORREDOR");
                else if (ABanheiros && x == AColunas - 1 && y < 2)
                    Incluir(*piso, x, y, "BANHEIRO");
                else {
                    const int poltrona = numero++;
                    Incluir(*piso, x, y, "POLTRONA", poltrona, ATipo, poltrona % 11 == 0 ? "IDOSO" : "");
                }
            }
        }
        carro->Mapa()->Pisos()->Add(piso);
    };
    novoPiso("Piso superior", 12, 5, "SEMILEITO", false);
    novoPiso("Piso inferior", 6, 4, "LEITO_COM_AR", true);
    return carro;
}

void DefinirSituacoes(TFraMapaCarro &AFrame)
{
    for (const QPoint &p : AFrame.PosicoesMapa()) {
        if (AFrame.GetElementoPosicao(p.x(), p.y()) != epPoltrona)
            continue;
        const int numero = AFrame.GetNumeroPoltrona(p.x(), p.y());
        AFrame.AlterarSituacaoPoltrona(p.x(), p.y(), TSituacaoPoltrona(numero % 4));
    }
}

// Switching between the two floors of an open service and painting each.
void BM_TrocarPisoEPintar(benchmark::State &state)
{
    const auto carro = NovoCarro();
    const TMapaCarroController controller;
    TFraMapaCarro frame;
    frame.resize(762, TFraMapaCarro::AlturaPadrao);
    frame.SetModoDesenho(false);
    QPixmap pixmap(frame.size());
    for (auto _ : state) {
        for (const TPiso *piso : *carro->Mapa()->Pisos()) {
            controller.DesenharMapa(&frame, piso);
            DefinirSituacoes(frame);
            frame.render(&pixmap);
        }
        benchmark::DoNotOptimize(pixmap.cacheKey());
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_TrocarPisoEPintar)->Unit(benchmark::kMillisecond);

// Opening a service: a new frame, its first floor drawn and painted.
void BM_NovoMapaPrimeiroPiso(benchmark::State &state)
{
    const auto carro = NovoCarro();
    const TMapaCarroController controller;
    QPixmap pixmap(762, TFraMapaCarro::AlturaPadrao);
    for (auto _ : state) {
        TFraMapaCarro frame;
        frame.resize(pixmap.size());
        frame.SetModoDesenho(false);
        controller.DesenharMapa(&frame, carro->Mapa()->Pisos()->First());
        DefinirSituacoes(frame);
        frame.render(&pixmap);
        benchmark::DoNotOptimize(pixmap.cacheKey());
    }
}
BENCHMARK(BM_NovoMapaPrimeiroPiso)->Unit(benchmark::kMillisecond);

// Redrawing the same floor (a reload after a ticket action): no cell is created.
void BM_RedesenharMesmoPiso(benchmark::State &state)
{
    const auto carro = NovoCarro();
    const TMapaCarroController controller;
    TFraMapaCarro frame;
    frame.resize(762, TFraMapaCarro::AlturaPadrao);
    const TPiso *piso = carro->Mapa()->Pisos()->First();
    controller.DesenharMapa(&frame, piso);
    QPixmap pixmap(frame.size());
    for (auto _ : state) {
        controller.DesenharMapa(&frame, piso);
        DefinirSituacoes(frame);
        frame.render(&pixmap);
        benchmark::DoNotOptimize(pixmap.cacheKey());
    }
}
BENCHMARK(BM_RedesenharMesmoPiso)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
