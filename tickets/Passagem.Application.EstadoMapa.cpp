/*
 * Keeps the service map's state. Each public mutator ends with a single Alterado. The private
 * helpers DefinirPassagem, DefinirPassagens and EscolherPassagemPoltrona never emit, so a compound
 * change such as LimparServico is reported once. FRegras is updated whenever the service or the
 * ticket list changes, so its seat lookups see the same data as the getters.
 */
#include "Passagem.Application.EstadoMapa.h"

#include "Domain.Model.Passagem.h"
#include "Domain.Model.Servico.h"
#include "Domain.Model.TipoPassagem.h"

#include <algorithm>

TEstadoMapaServico::TEstadoMapaServico(QObject *AParent) : QObject(AParent) {}

void TEstadoMapaServico::SetData(const QDate &AData)
{
    FFiltro.Data = AData;
    emit Alterado();
}

void TEstadoMapaServico::SetIdCidadeOrigem(const QUuid &AId)
{
    FFiltro.IdCidadeOrigem = AId;
    emit Alterado();
}

void TEstadoMapaServico::SetIdCidadeDestino(const QUuid &AId)
{
    FFiltro.IdCidadeDestino = AId;
    emit Alterado();
}

void TEstadoMapaServico::SetServico(TServicoTrajeto *AServico)
{
    FServico = AServico;
    // A null trajectory service leaves the rules with no service.
    FRegras.SetServico(FServico ? FServico->Servico() : nullptr);
    emit Alterado();
}

void TEstadoMapaServico::LimparServico()
{
    FServico = nullptr;
    FRegras.SetServico(nullptr);
    FPisos.clear();
    FPisoAtual = nullptr;
    // The helper is used so that nothing is emitted before the final Alterado.
    DefinirPassagens({});
    // Only the location is reset; TemPoltronaSelecionada reads the location alone.
    FPoltrona.Localizacao = QPoint(-1, -1);
    FPassagensSelecionadas.clear();
    DefinirPassagem(nullptr);
    emit Alterado();
}

void TEstadoMapaServico::DefinirPassagens(const QList<TPassagem *> &APassagens)
{
    FPassagens = APassagens;
    FRegras.SetPassagens(FPassagens);
}

void TEstadoMapaServico::RecarregarPassagens(const QList<TPassagem *> &APassagens, TAposRecarga AApos)
{
    DefinirPassagens(APassagens);
    if (AApos == TAposRecarga::Manter) {
        // Manter looks the seat's tickets up again by the same seat number in the new list,
        // choosing among several.
        EscolherPassagemPoltrona(true);
    } else {
        FPassagensSelecionadas.clear();
        DefinirPassagem(nullptr);
    }
    emit Alterado();
}

void TEstadoMapaServico::AdicionarPassagem(TPassagem *APassagem)
{
    // Null and duplicate tickets are ignored, and nothing is emitted.
    if (!APassagem || FPassagens.contains(APassagem))
        return;
    FPassagens.append(APassagem);
    FRegras.SetPassagens(FPassagens);
    emit Alterado();
}

void TEstadoMapaServico::RetirarPassagem(TPassagem *APassagem)
{
    // removeAll drops every occurrence from both lists.
    FPassagens.removeAll(APassagem);
    FRegras.SetPassagens(FPassagens);
    FPassagensSelecionadas.removeAll(APassagem);
    if (FPassagem == APassagem)
        DefinirPassagem(nullptr);
    emit Alterado();
}

void TEstadoMapaServico::SetPisos(const QList<TPiso *> &APisos)
{
    FPisos = APisos;
    // An empty list leaves no current floor.
    FPisoAtual = FPisos.isEmpty() ? nullptr : FPisos.first();
    emit Alterado();
}

bool TEstadoMapaServico::SetPisoAtual(TPiso *APiso)
{
    // A null or unknown floor is refused without emitting.
    if (!FPisos.contains(APiso))
        return false;
    FPisoAtual = APiso;
    emit Alterado();
    return true;
}

bool TEstadoMapaServico::MudarPiso(int ADeslocamento)
{
    const qsizetype indice = FPisos.indexOf(FPisoAtual) + ADeslocamento;
    // The null check comes first because indexOf of a null current floor gives -1. A shift of +1
    // would then land on index 0. With floors [A, B] and A current, +1 reaches B and -1 gives -1,
    // so false.
    if (FPisoAtual == nullptr || indice < 0 || indice >= FPisos.size())
        return false;
    return SetPisoAtual(FPisos.at(indice));
}

TPiso *TEstadoMapaServico::PisoAnterior() const
{
    const qsizetype indice = FPisos.indexOf(FPisoAtual);
    // Null when the current floor is the first one or is not in the list.
    return indice > 0 ? FPisos.at(indice - 1) : nullptr;
}

TPiso *TEstadoMapaServico::ProximoPiso() const
{
    const qsizetype indice = FPisos.indexOf(FPisoAtual);
    // With three floors and index 2 current, 2 < 2 fails, so there is no next floor.
    return indice >= 0 && indice < FPisos.size() - 1 ? FPisos.at(indice + 1) : nullptr;
}

bool TEstadoMapaServico::TemPoltronaSelecionada() const
{
    // Any negative coordinate counts as no seat; (-1, -1) is the value used to clear.
    return FPoltrona.Localizacao.x() >= 0 && FPoltrona.Localizacao.y() >= 0;
}

void TEstadoMapaServico::SelecionarPoltrona(const QPoint &ALocalizacao, int ANumero, TSituacaoPoltrona ASituacao)
{
    FPoltrona.Localizacao = ALocalizacao;
    FPoltrona.Numero = ANumero;
    FPoltrona.Situacao = ASituacao;
    emit Alterado();
}

void TEstadoMapaServico::SetSituacaoPoltrona(TSituacaoPoltrona ASituacao)
{
    FPoltrona.Situacao = ASituacao;
    emit Alterado();
}

void TEstadoMapaServico::LimparPoltronaSelecionada()
{
    // The number and status are kept and are only ignored.
    FPoltrona.Localizacao = QPoint(-1, -1);
    emit Alterado();
}

int TEstadoMapaServico::EscolherPassagemPoltrona(bool AEscolherEntreVarias)
{
    // The seat's tickets are found by its number through the rules.
    FPassagensSelecionadas = FRegras.BuscarPassagensPoltrona(FPoltrona.Numero);
    const int quantidade = int(FPassagensSelecionadas.size());
    if (quantidade == 0) {
        DefinirPassagem(nullptr);
    } else if (quantidade == 1) {
        DefinirPassagem(FPassagensSelecionadas.first());
    } else if (AEscolherEntreVarias) {
        // For [reserved, sold, reserved] the sold ticket becomes current. For [reserved, reserved]
        // the last one does.
        const auto vendida =
            std::find_if(FPassagensSelecionadas.cbegin(), FPassagensSelecionadas.cend(),
                         [](const TPassagem *p) { return p->Situacao() == TSituacaoPassagem::spVendida; });
        DefinirPassagem(vendida != FPassagensSelecionadas.cend() ? *vendida : FPassagensSelecionadas.last());
    }
    // With several tickets and no choosing, the current ticket is left unchanged and only the
    // count is reported.
    return quantidade;
}

int TEstadoMapaServico::CarregarPassagensPoltrona(bool AEscolherEntreVarias)
{
    const int quantidade = EscolherPassagemPoltrona(AEscolherEntreVarias);
    emit Alterado();
    return quantidade;
}

void TEstadoMapaServico::OrdenarPassagensSelecionadas(const QList<TPassagem *> &APassagens)
{
    // The list is replaced as given; the current ticket is not checked against it.
    FPassagensSelecionadas = APassagens;
    emit Alterado();
}

void TEstadoMapaServico::SelecionarPassagem(TPassagem *APassagem)
{
    DefinirPassagem(APassagem);
    emit Alterado();
}

void TEstadoMapaServico::LimparPassagem()
{
    FPassagensSelecionadas.clear();
    DefinirPassagem(nullptr);
    emit Alterado();
}

bool TEstadoMapaServico::TemPassagemCriancaColo() const
{
    // Only the selected seat's tickets are checked, not the service's whole list.
    return std::any_of(FPassagensSelecionadas.cbegin(), FPassagensSelecionadas.cend(),
                       [](const TPassagem *p) { return p->Tipo() == TTipoPassagem::tpCriancaColo; });
}

void TEstadoMapaServico::IniciarRemarcacao()
{
    FEmModoDeRemarcacao = true;
    // Pointers are saved and the filter is copied, so later filter changes do not alter what is
    // saved.
    FServicoAtual.Servico = FServico;
    FServicoAtual.Filtro = FFiltro;
    FServicoAtual.Passagem = FPassagem;
    emit Alterado();
}

TEstadoMapaServico::TServicoAtual TEstadoMapaServico::FinalizarRemarcacao()
{
    // Copied before the reset, because the return value must carry the saved state.
    const TServicoAtual salvo = FServicoAtual;
    FEmModoDeRemarcacao = false;
    FServicoAtual = TServicoAtual();
    emit Alterado();
    return salvo;
}

void TEstadoMapaServico::DefinirPassagem(TPassagem *APassagem)
{
    // Does not emit; each caller emits once when its whole change is done.
    FPassagem = APassagem;
}
