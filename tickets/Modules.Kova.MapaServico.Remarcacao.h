#pragma once
// The service map's two ways of moving a ticket: rebooking, a guided mode of three steps
// (a date, a service, a free seat on the ticket's stretch) that the rebooking form
// prices and records, and the seat change, through its dialog or by dragging a seat
// onto another one. Its panel (PnlRemarcacao) takes the action panel's place while the
// mode is on.
//
// A part of TFrmMapaServico, built by it and living as long as it: it works on the map's
// state (the mode and what it saved are there) and asks the window and the action panel
// through their interfaces.

#include "Modules.Kova.MapaServico.Partes.h"

class QFrame;
class QPushButton;

class TRemarcacaoMapaServico : public IRemarcacaoMapaServico {
public:
    // Builds the rebooking panel over the action panel's place (hidden).
    TRemarcacaoMapaServico(TEstadoMapaServico &AEstado, IJanelaMapaServico &AJanela, IAcoesMapaServico &AAcoes);

    // The panel and its buttons, shown by the window.
    QFrame *PnlRemarcacao = nullptr;
    QPushButton *BtnConfirmarRemarcacao = nullptr;
    QPushButton *BtnCancelarRemarcacao = nullptr;

    // Rebooking: a guided mode (date, service, free seat) over the ticket's stretch.
    void ActRemarcarExecute() override;
    // Seat change through its dialog, then the old seat freed and the new one selected.
    void ActAlterarPoltronaExecute() override;
    void FraMapaCarroFinalizacaoArrastarESoltar(int XOrigem, int YOrigem, int XDestino, int YDestino) override;
    void HabilitarConfirmacao(bool AHabilitada) override;
    void PoltronaSelecionada() override;

private:
    void IniciarModoRemarcacao();
    void FinalizarModoRemarcacao(bool Restaurar);
    void BtnConfirmarRemarcacaoClick();
    void BtnCancelarRemarcacaoClick();
    // The old seat freed, the new one shown with the ticket's status and selected.
    void AtualizarPoltronaAlterada();

    TEstadoMapaServico &FEstado;
    IJanelaMapaServico &FJanela;
    IAcoesMapaServico &FAcoes;
};
