#pragma once
// The service map's state, without widgets: the search filter, the open service on the
// searched stretch with its tickets and its coach's floors, the selected seat with its
// tickets, the current ticket (the one the actions act on) and what a rebooking returns
// to. The map's window, its action panel and its rebooking mode read it here and change
// it only through the operations below; every change is told once by Alterado.
//
// Nothing is owned: the window's object factory keeps the services, tickets and floors
// alive until it closes, so pointers kept here (the rebooking's saved ticket included)
// stay valid across reloads.

#include "Passagem.Application.RegrasPoltronas.h"
#include "Shared.Views.MapaCarro.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QUuid>

class TPassagem;
class TPiso;
class TServicoTrajeto;

class TEstadoMapaServico : public QObject {
    Q_OBJECT
public:
    struct TFiltroServico {
        QUuid IdCidadeOrigem;
        QUuid IdCidadeDestino;
        QDate Data;
    };
    struct TPoltronaSelecionada {
        QPoint Localizacao{-1, -1};
        int Numero = 0;
        TSituacaoPoltrona Situacao = spLivre;
    };
    // What a rebooking returns to when it is cancelled.
    struct TServicoAtual {
        TServicoTrajeto *Servico = nullptr;
        TFiltroServico Filtro;
        TPassagem *Passagem = nullptr;
    };
    // What a reload of the service's tickets does with the seat's tickets.
    enum class TAposRecarga {
        // Taken again from the new list, the current ticket by the seat's rule.
        Manter,
        // No current ticket and no seat tickets.
        Descartar,
    };

    explicit TEstadoMapaServico(QObject *AParent = nullptr);

    // --- Filter ----------------------------------------------------------------------
    const TFiltroServico &Filtro() const { return FFiltro; }
    void SetData(const QDate &AData);
    void SetIdCidadeOrigem(const QUuid &AId);
    void SetIdCidadeDestino(const QUuid &AId);

    // --- Open service ----------------------------------------------------------------
    TServicoTrajeto *Servico() const { return FServico; }
    void SetServico(TServicoTrajeto *AServico);
    // No service: no floors, no tickets, no seat, no current ticket (the filter and the
    // rebooking stay).
    void LimparServico();

    const QList<TPassagem *> &Passagens() const { return FPassagens; }
    // The service's tickets read again.
    void RecarregarPassagens(const QList<TPassagem *> &APassagens, TAposRecarga AApos);
    // A ticket the list lacks (one found by search) joins it.
    void AdicionarPassagem(TPassagem *APassagem);
    // A ticket that left the service (cancelled, refunded) leaves the list, the seat's
    // tickets and, when it was current, the current ticket.
    void RetirarPassagem(TPassagem *APassagem);

    // --- Floors ----------------------------------------------------------------------
    const QList<TPiso *> &Pisos() const { return FPisos; }
    TPiso *PisoAtual() const { return FPisoAtual; }
    // The coach's floors in the layout's order; the first becomes current.
    void SetPisos(const QList<TPiso *> &APisos);
    // Another floor of the list becomes current; false (and no change) for one outside it.
    bool SetPisoAtual(TPiso *APiso);
    // The floor ADeslocamento places from the current one; false when there is none.
    bool MudarPiso(int ADeslocamento);
    TPiso *PisoAnterior() const;
    TPiso *ProximoPiso() const;

    // --- Selected seat ---------------------------------------------------------------
    const TPoltronaSelecionada &Poltrona() const { return FPoltrona; }
    bool TemPoltronaSelecionada() const;
    void SelecionarPoltrona(const QPoint &ALocalizacao, int ANumero, TSituacaoPoltrona ASituacao);
    // The status the map last gave a seat.
    void SetSituacaoPoltrona(TSituacaoPoltrona ASituacao);
    void LimparPoltronaSelecionada();

    // --- The seat's tickets and the current ticket -----------------------------------
    const QList<TPassagem *> &PassagensSelecionadas() const { return FPassagensSelecionadas; }
    TPassagem *Passagem() const { return FPassagem; }
    // The selected seat's tickets, in the list's order; the current ticket: none, the
    // only one, or of several the first sold, else the last. With AEscolherEntreVarias
    // false, several tickets leave the current ticket as it was (the caller refuses the
    // seat). Answers how many tickets the seat has.
    int CarregarPassagensPoltrona(bool AEscolherEntreVarias = true);
    // The seat's tickets in another order (the current ticket stays).
    void OrdenarPassagensSelecionadas(const QList<TPassagem *> &APassagens);
    // The ticket the actions act on from now on (the pop-up's, a new one, a searched one).
    void SelecionarPassagem(TPassagem *APassagem);
    // No current ticket and no seat tickets.
    void LimparPassagem();
    bool TemPassagemCriancaColo() const;

    // --- Rebooking -------------------------------------------------------------------
    bool EmModoDeRemarcacao() const { return FEmModoDeRemarcacao; }
    // The ticket saved when the rebooking started (null outside the mode).
    TPassagem *PassagemRemarcacao() const { return FServicoAtual.Passagem; }
    const TServicoAtual &ServicoSalvo() const { return FServicoAtual; }
    // Saves the open service, the filter and the current ticket; the mode is on.
    void IniciarRemarcacao();
    // The mode is off; answers what was saved.
    TServicoAtual FinalizarRemarcacao();

    // --- Seat rules over the open service and its tickets ----------------------------
    // The agent's unit, for the seats held per unit.
    void SetIdUnidade(const QUuid &AId) { FRegras.SetIdUnidade(AId); }
    const TRegrasPoltronas &Regras() const { return FRegras; }

signals:
    void Alterado();

private:
    // The one place the current ticket changes.
    void DefinirPassagem(TPassagem *APassagem);
    void DefinirPassagens(const QList<TPassagem *> &APassagens);
    int EscolherPassagemPoltrona(bool AEscolherEntreVarias);

    TFiltroServico FFiltro;
    TServicoTrajeto *FServico = nullptr;
    QList<TPassagem *> FPassagens;
    QList<TPiso *> FPisos;
    TPiso *FPisoAtual = nullptr;
    TPoltronaSelecionada FPoltrona;
    QList<TPassagem *> FPassagensSelecionadas;
    TPassagem *FPassagem = nullptr;
    bool FEmModoDeRemarcacao = false;
    TServicoAtual FServicoAtual;
    TRegrasPoltronas FRegras;
};
