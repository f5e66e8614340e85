#pragma once
// What the three parts of the service map ask of one another: the window (the filter,
// the service list, the seats on screen), the action panel and the rebooking mode. Each
// part holds the map's state (TEstadoMapaServico) and the narrow interface of each other
// part it needs; none reads another's members or touches another's widgets.

#include "Passagem.Application.EstadoMapa.h"
#include "Shared.Views.MapaCarro.h"

#include <QKeySequence>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class IBpeRepository;
class IParametroEmpresaRest;
class IPassagemRest;
class IServicoRest;
class QAction;
class QWidget;
class TObjectFactory;
class TPassagem;

namespace kova {
class TRetornoJanela;
}
namespace tarsel::xdata {
class XDataClient;
}

// The window, as the action panel and the rebooking mode see it.
class IJanelaMapaServico {
public:
    // The window itself: the owner of its dialogs, documents and writes.
    virtual QWidget *Janela() = 0;
    // The seat map, where the keyboard goes back after an action.
    virtual QWidget *MapaTeclado() = 0;
    virtual TObjectFactory &Fabrica() = 0;
    virtual tarsel::xdata::XDataClient *Cliente() = 0;
    virtual IPassagemRest &WebServicePassagem() = 0;
    virtual IServicoRest &WebServiceServico() = 0;
    virtual IParametroEmpresaRest &WebServiceParametroEmpresa() = 0;
    virtual std::shared_ptr<IBpeRepository> BpeRepository() = 0;

    // The seats on screen, by their cell.
    virtual void AlterarSituacaoPoltrona(const QPoint &ALocalizacao, TSituacaoPoltrona ASituacao) = 0;
    // Selects the seat on the map, which runs the seat selection.
    virtual void SelecionarPoltrona(const QPoint &ALocalizacao) = 0;
    virtual TReservaPoltrona ReservaPoltrona(const QPoint &ALocalizacao) const = 0;
    virtual int NumeroPoltrona(const QPoint &ALocalizacao) const = 0;
    // (-1, -1) when the drawn floor has no such seat.
    virtual QPoint BuscarPoltrona(int Numero) const = 0;
    virtual QList<int> BuscarPoltronasLivres() const = 0;
    virtual bool PoltronaReservadaUnidade(int Numero, bool QualquerUnidade) const = 0;
    // The seat marks of a conventional line go once the server's clock passes the limit.
    virtual void RemoverMarcaVencida(const QPoint &ALocalizacao) = 0;

    // Loads and drawings.
    virtual void CarregarPassagens(TEstadoMapaServico::TAposRecarga AApos) = 0;
    virtual void CarregarPassagensPoltrona(bool AvisarVariosTrajetos) = 0;
    virtual void MostrarDetalhesPassagens(bool SelecionarUltima) = 0;
    virtual void AtualizarTotaisPoltronas() = 0;
    virtual void DesenharPiso() = 0;
    virtual void LocalizarServicos(int CodigoServico) = 0;
    virtual void AbrirServico() = 0;
    virtual void SelecionarCidadesPassagem(TPassagem *APassagem) = 0;
    virtual void SelecionarDataPassagem(TPassagem *APassagem) = 0;
    // The keys of the service list's buttons while it shows (none otherwise).
    virtual QList<QKeySequence> TeclasListaServicos() const = 0;

    // The rebooking mode: only the date is left to the agent (the map comes back when a
    // service opens); the keyboard and the first step's balloon at the date.
    virtual void AjustarFiltroRemarcacao(bool AEmModo) = 0;
    virtual void PedirNovaData() = 0;
    // The saved date and cities back in the filter (each change clears the open service).
    virtual void RestaurarFiltro(const TEstadoMapaServico::TFiltroServico &AFiltro) = 0;
    virtual void LimparPoltronaSelecionada() = 0;

protected:
    ~IJanelaMapaServico() = default;
};

// The action panel, as the window and the rebooking mode see it.
// The ticket actions of the panel (each with its button in the panel: "Btn" + the name
// after "Act"); the window shows the same ones.
struct TAcoesPainelMapa {
    QAction *ActVender = nullptr;
    QAction *ActCancelar = nullptr;
    QAction *ActReservar = nullptr;
    QAction *ActConfirmar = nullptr;
    QAction *ActCriancaColo = nullptr;
    QAction *ActMapa = nullptr;
    QAction *ActDevolver = nullptr;
    QAction *ActRemarcar = nullptr;
    QAction *ActAlterarPoltrona = nullptr;
    QAction *ActInformarPassageiro = nullptr;
    QAction *ActTransferirUnidade = nullptr;
    QAction *ActEmitirPassagem = nullptr;
    QAction *ActBilheteEmbarque = nullptr;
    QAction *ActEmitirOfp = nullptr;
    QAction *ActExcessoBagagem = nullptr;
    QAction *ActLocalizarPassagem = nullptr;
    QAction *ActMaisInformacoes = nullptr;
};

class IAcoesMapaServico {
public:
    // The panel's buttons (the rebooking's buttons take the same size and step).
    static constexpr int LarguraBotaoAcao = 136;
    static constexpr int AlturaBotaoAcao = 30;
    static constexpr int PassoBotaoAcao = 140;
    static constexpr int PassoLinhaAcao = 33;

    // The guards, after every change of seat, current ticket or status.
    virtual void AtualizarAcoes() = 0;
    // The panel's keys that act now.
    virtual void AtualizarAtalhos() = 0;
    // The panel and the ticket search's button, shown or hidden.
    virtual void MostrarPainel(bool AVisivel) = 0;
    virtual QRect GeometriaPainel() const = 0;

    // A company parameter, read at the moment of the action.
    virtual bool ParametroLigado(const QString &ACodigo) = 0;
    // The ticket's current operation was made at another unit than the agent's.
    virtual bool OperacaoDeOutraUnidade(const TPassagem *APassagem) const = 0;
    // The opening of the questions on a seat of several tickets.
    virtual QString PassagemAtualSelecionada(const TPassagem *APassagem) const = 0;
    // The map's own write, then ASeguimento in the written state; false when it did not
    // return (outcome unknown). After an unknown outcome, or when what follows fails, the map
    // reloads with ARecarregar, or the service without one.
    virtual bool Gravar(const std::function<void()> &AEscrita, const std::function<void()> &ASeguimento,
                        const std::function<void()> &ARecarregar = {}) = 0;
    // What follows a ticket window's write that went through: when it fails, the map
    // reloads what the server holds.
    virtual void Seguir(const std::function<void()> &ASeguimento) = 0;
    // A ticket window's write whose outcome is unknown, or that closed when what followed
    // it failed: the map reloads; true then.
    virtual bool RecarregouAposIncerteza(const kova::TRetornoJanela &ARetorno) = 0;
    // A seat whose tickets are of several stretches cannot move as one.
    virtual void RecusarVariosTrajetos() = 0;
    // After a sale, lap child, reservation, confirmation or rebooking.
    virtual void AtualizarAposVenda(TPassagem *APassagem, TSituacaoPoltrona ASituacao, bool AUltimaPadrao) = 0;
    virtual void OferecerImpressao() = 0;

protected:
    ~IAcoesMapaServico() = default;
};

// The rebooking mode and the seat moves, as the window and the action panel see them.
class IRemarcacaoMapaServico {
public:
    virtual void ActRemarcarExecute() = 0;
    virtual void ActAlterarPoltronaExecute() = 0;
    // Seat change by dropping a dragged seat on a free or blocked one.
    virtual void FraMapaCarroFinalizacaoArrastarESoltar(int XOrigem, int YOrigem, int XDestino, int YDestino) = 0;
    // Whether the rebooking can be confirmed on the selected seat.
    virtual void HabilitarConfirmacao(bool AHabilitada) = 0;
    // A seat was selected: in the mode, the third step's balloon when it can take the ticket.
    virtual void PoltronaSelecionada() = 0;

protected:
    ~IRemarcacaoMapaServico() = default;
};
