#pragma once
// Which ticket actions of the service map are open for the selected seat and the
// current ticket. No widget: the map copies the answer onto its actions.

#include "Shared.Views.MapaCarro.h"

#include <optional>

class TPassagem;

// What the guards look at.
struct TEstadoAcoesMapa {
    bool ServicoAberto = false;
    bool ServicoBloqueado = false;
    bool PoltronaSelecionada = false;
    TSituacaoPoltrona Situacao = spLivre;
    // The service holds the seat for some unit (any unit, the agent's included).
    bool PoltronaReservadaUnidade = false;
    // The seat's tickets include a lap child.
    bool TemCriancaColo = false;
    const TPassagem *Passagem = nullptr;
    bool EmModoDeRemarcacao = false;
    bool TemPassagemRemarcacao = false;
};

struct TAcoesMapa {
    bool Vender = false;
    bool Cancelar = false;
    bool Reservar = false;
    bool Confirmar = false;
    bool CriancaColo = false;
    bool Mapa = false;
    bool Devolver = false;
    bool Remarcar = false;
    bool AlterarPoltrona = false;
    // Empty: keeps the state it had (no seat selected).
    std::optional<bool> InformarPassageiro;
    bool TransferirUnidade = false;
    bool EmitirPassagem = false;
    bool BilheteEmbarque = false;
    bool EmitirOfp = false;
    bool ExcessoBagagem = false;
    bool MaisInformacoes = false;
    bool ConfirmarRemarcacao = false;

    bool operator==(const TAcoesMapa &) const = default;
};

// The seat's status decides first; a current ticket then decides the actions on it. A
// ticket the server does not hold (never saved) or one already cancelled is no ticket
// to act on: its seat is judged by its status alone.
TAcoesMapa CalcularAcoesMapa(const TEstadoAcoesMapa &AEstado);

// Whether the guards take the ticket as one to act on.
bool PassagemAtuavel(const TPassagem *APassagem);
