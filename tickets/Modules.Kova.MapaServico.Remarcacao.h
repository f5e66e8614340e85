#pragma once
// The service map's two ways of moving a ticket: rebooking, a guided mode of three steps
// (a date, a service, a free seat on the ticket's stretch) that the rebooking form
// prices and records, and the seat change, through its dialog or by dragging a seat
// onto another one. Its panel (PnlRemarcacao) takes the action panel's place while the
// mode is on.
//
// A part of TFrmMapaServico, built by it and living as long as it; it reads and moves
// the map's state directly.

#include "Modules.Kova.MapaServico.h"

class TAcoesMapaServico;

class TRemarcacaoMapaServico {
public:
    // Builds the rebooking panel over the action panel's place (hidden).
    explicit TRemarcacaoMapaServico(TFrmMapaServico &AMapa);

    bool EmModo() const { return FEmModoDeRemarcacao; }
    // The ticket saved when the rebooking started (null outside the mode).
    TPassagem *Passagem() const { return ServicoAtual.Passagem; }

    // Rebooking: a guided mode (date, service, free seat) over the ticket's stretch.
    void ActRemarcarExecute();
    // Seat change through its dialog, then the old seat freed and the new one selected.
    void ActAlterarPoltronaExecute();
    // Seat change by dropping a dragged seat on a free or blocked one.
    void FraMapaCarroFinalizacaoArrastarESoltar(int XOrigem, int YOrigem, int XDestino, int YDestino);

private:
    void IniciarModoRemarcacao();
    void FinalizarModoRemarcacao(bool Restaurar);
    void BtnConfirmarRemarcacaoClick();
    void BtnCancelarRemarcacaoClick();
    // The old seat freed, the new one shown with the ticket's status and selected.
    void AtualizarPoltronaAlterada();
    TAcoesMapaServico &Acoes();

    TFrmMapaServico &FMapa;
    bool FEmModoDeRemarcacao = false;
    // What the rebooking returns to on cancel.
    TFrmMapaServico::TServicoAtual ServicoAtual;
};
