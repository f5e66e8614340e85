/*
 * Decides the service map's action flags with plain functions and no shared state. The seat's
 * status gives a first answer. A ticket the guards accept then overrides the flags that depend on
 * it: boarding, issue, sale status and ticket type.
 */
#include "Passagem.Application.AcoesMapa.h"

#include "Domain.Model.Passagem.h"
#include "Domain.Model.TipoPassagem.h"

namespace {

// True only when the ticket's selected operation is a sale, a rebooking or a reservation
// confirmation. A ticket with no selected operation gives false.
bool OperacaoDeBilhete(const TPassagem &APassagem)
{
    const TOperacaoPassagem *operacao = APassagem.OperacaoSelecionada();
    if (!operacao)
        return false;
    switch (operacao->Tipo()) {
    case TTipoOperacaoPassagem::topVenda:
    case TTipoOperacaoPassagem::topRemarcacao:
    case TTipoOperacaoPassagem::topConfirmacaoReserva:
        return true;
    default:
        return false;
    }
}

} // namespace

bool PassagemAtuavel(const TPassagem *APassagem)
{
    // A null pointer, a null id (never saved) and a cancelled ticket all fail.
    return APassagem && !APassagem->Id().isNull() && APassagem->Situacao() != TSituacaoPassagem::spCancelada;
}

TAcoesMapa CalcularAcoesMapa(const TEstadoAcoesMapa &AEstado)
{
    TAcoesMapa acoes;
    acoes.Mapa = AEstado.ServicoAberto;
    // With no seat only Mapa can be true, and InformarPassageiro stays empty.
    if (!AEstado.PoltronaSelecionada)
        return acoes;

    const TSituacaoPoltrona s = AEstado.Situacao;
    const bool reservadaOuOcupada = s == spReservada || s == spOcupada;
    acoes.Vender = s == spLivre && !AEstado.ServicoBloqueado;
    acoes.Cancelar = reservadaOuOcupada;
    acoes.Reservar = s == spLivre;
    acoes.Confirmar = s == spReservada && !AEstado.ServicoBloqueado;
    acoes.Devolver = s == spOcupada;
    acoes.Remarcar = s == spOcupada;
    acoes.AlterarPoltrona = reservadaOuOcupada;
    acoes.TransferirUnidade = s == spLivre && AEstado.PoltronaReservadaUnidade;
    // Once a seat is selected, InformarPassageiro always has a value, false unless the ticket
    // below turns it on.
    acoes.InformarPassageiro = false;
    acoes.ConfirmarRemarcacao = AEstado.EmModoDeRemarcacao && AEstado.TemPassagemRemarcacao && s == spLivre;

    // Without an actable ticket, the answers from the seat status stand.
    if (!PassagemAtuavel(AEstado.Passagem))
        return acoes;
    const TPassagem &p = *AEstado.Passagem;
    const TTipoPassagem tipo = p.Tipo();
    const TSituacaoPassagem situacao = p.Situacao();
    const bool vendida = situacao == TSituacaoPassagem::spVendida;
    // Federal-agency and lap-child tickets can be neither rebooked nor moved to another seat.
    const bool tipoMovel = tipo != TTipoPassagem::tpAgFederal && tipo != TTipoPassagem::tpCriancaColo;

    // From here the ticket overrides the seat. For example, on an occupied seat whose sold ticket
    // has boarded, Cancelar, Devolver and Remarcar all become false.
    acoes.Cancelar = !p.Embarcada();
    // Only a sold ticket has something to hand back or a document to issue; a
    // reservation is confirmed instead.
    acoes.Devolver = vendida && !p.Embarcada();
    acoes.Remarcar = tipoMovel && vendida && !p.Embarcada();
    acoes.EmitirPassagem = vendida && !p.Emitida();
    acoes.AlterarPoltrona = tipoMovel && (vendida || situacao == TSituacaoPassagem::spReservada);
    const bool operacaoDeBilhete = OperacaoDeBilhete(p);
    // A sale whose ticket is issued offers the boarding pass; the same sale not yet issued offers
    // EmitirOfp instead.
    acoes.BilheteEmbarque = operacaoDeBilhete && p.Emitida();
    acoes.EmitirOfp = operacaoDeBilhete && !p.Emitida();
    // More information is offered only with an actable ticket on a reserved or occupied seat.
    acoes.MaisInformacoes = reservadaOuOcupada;
    acoes.ExcessoBagagem = tipo != TTipoPassagem::tpCriancaColo && vendida && !p.ExcessoBagCobrado();
    // A lap child needs a sold ticket. A blocked service, or a lap child already among the seat's
    // tickets, refuses it.
    acoes.CriancaColo =
        vendida && tipo != TTipoPassagem::tpAgFederal && !AEstado.ServicoBloqueado && !AEstado.TemCriancaColo;
    acoes.InformarPassageiro = !p.PassageiroInformado() && s == spOcupada;
    return acoes;
}
