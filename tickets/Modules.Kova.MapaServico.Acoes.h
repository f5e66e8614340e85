#pragma once
// The service map's action panel: its buttons in three rows, their Alt keys, the guards
// that open them (from Passagem.Application.AcoesMapa) and every ticket action that
// starts from the selected seat and the current ticket, with the writes they send and
// the map's refresh after them. Rebooking and seat moves are TRemarcacaoMapaServico's.
//
// A part of TFrmMapaServico, built by it and living as long as it: it works on the map's
// state and asks the window and the rebooking mode through their interfaces.

#include "Core.Views.Gravacao.h"
#include "Modules.Kova.MapaServico.Partes.h"
#include "Shared.Views.MapaCarro.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <memory>

class QAction;
class QFrame;
class QPushButton;
class QWidget;
class TDocumentosPassagem;
class TObjectFactory;
class TPassagem;
class TUnidadeEmpresa;

namespace tarsel::xdata {
class XDataClient;
}

enum class TTipoOperacaoPassagem : quint8;
enum class TTipoPassagem : quint8;

// Focus goes back to the seat map when an action ends, however it ends.
class TVoltarAoMapa {
public:
    explicit TVoltarAoMapa(QWidget *AMapa);
    ~TVoltarAoMapa();
    TVoltarAoMapa(const TVoltarAoMapa &) = delete;
    TVoltarAoMapa &operator=(const TVoltarAoMapa &) = delete;

private:
    QPointer<QWidget> FMapa;
};

class TAcoesMapaServico : public IAcoesMapaServico, public TAcoesPainelMapa {
public:
    // Builds the panel, the actions and the ticket search's button on the window.
    TAcoesMapaServico(TEstadoMapaServico &AEstado, IJanelaMapaServico &AJanela);
    ~TAcoesMapaServico();

    // The rebooking mode, built after the panel (its panel takes the panel's place).
    void SetRemarcacao(IRemarcacaoMapaServico *ARemarcacao) { FRemarcacao = ARemarcacao; }
    // Once the window has its server proxies (its creation step).
    void FormCreate();

    QList<QAction *> AcoesPainel() const;
    QPushButton *BotaoAcao(const QAction *AAcao) const;

    // The panel's widgets and actions, shown by the window.
    QFrame *PnlAcoes = nullptr;
    QPushButton *BtnLocalizarPassagem = nullptr;

    // The guards, after every change of seat, current ticket or status.
    void AtualizarAcoes() override;
    // The panel's keys that act now: none while rebooking (F2 only), and none that the
    // service list's own buttons use while it shows.
    void AtualizarAtalhos() override;
    void MostrarPainel(bool AVisivel) override;
    QRect GeometriaPainel() const override;
    // The frame's OnPosicaoEntrada: the statement of the current ticket.
    void FraMapaCarroPosicaoEntrada(int X, int Y);

    // Shared with the rebooking part.
    bool ParametroLigado(const QString &ACodigo) override;
    bool OperacaoDeOutraUnidade(const TPassagem *APassagem) const override;
    // The passenger's name, or the ticket's locator when it has no passenger.
    QString PassagemAtualSelecionada(const TPassagem *APassagem) const override;
    bool Gravar(const std::function<void()> &AEscrita, const std::function<void()> &ASeguimento,
                const std::function<void()> &ARecarregar = {}) override;
    void Seguir(const std::function<void()> &ASeguimento) override;
    bool RecarregouAposIncerteza(const kova::TRetornoJanela &ARetorno) override;
    void RecusarVariosTrajetos() override;
    // The seat, the ticket list, the seat's tickets, the pop-up and the counters.
    void AtualizarAposVenda(TPassagem *APassagem, TSituacaoPoltrona ASituacao, bool AUltimaPadrao) override;
    void OferecerImpressao() override;

    // The unit picker of the transfer (installed by the program through the map).
    using TSelecionarUnidade = std::function<TUnidadeEmpresa *(tarsel::xdata::XDataClient *, TObjectFactory &)>;
    static void SetSelecionarUnidade(TSelecionarUnidade AValue);

private:
    void CriarPainelAcoes();
    QAction *CriarAcao(const char *ANome, const QString &ATexto, const QKeySequence &ATecla, int ALinha,
                       int AColuna, std::function<void()> AExecutar);

    void ActVenderExecute();
    void ActCancelarExecute();
    void ActReservarExecute();
    void ActConfirmarExecute();
    void ActCriancaColoExecute();
    void ActMapaExecute();
    void ActDevolverExecute();
    void ActInformarPassageiroExecute();
    void ActTransferirUnidadeExecute();
    void ActEmitirPassagemExecute();
    void ActBilheteEmbarqueExecute();
    void ActEmitirOfpExecute();
    void ActExcessoBagagemExecute();
    void ActLocalizarPassagemExecute();
    void ActMaisInformacoesExecute();

    // After a cancellation or refund: the seat's tickets again, and its status.
    void AtualizarPoltronaLiberada();
    // The ticket cancelled or refunded: out of the lists, the seat and counters again.
    void Liberada(TPassagem *APassagem);
    // A write whose answer never came: the map reloads what the server holds.
    void RecarregarServico();
    // The service's tickets of that type that the server holds (the young-ID quota).
    QList<TPassagem *> BuscarPassagensServicoPorTipo(TTipoPassagem Tipo);
    // A ticket for the selected seat on the open service (not yet current).
    TPassagem *NovaPassagem();
    kova::TRetornoJanela PreencherPassagem(TPassagem *APassagem, TTipoOperacaoPassagem AOperacao,
                                           const QUuid &AIdPassagemPai);
    // The form over a new ticket, current while the form is open; a form that records
    // nothing gives the seat back the ticket that was current before.
    kova::TRetornoJanela PreencherNovaPassagem(TPassagem *ANova, TTipoOperacaoPassagem AOperacao,
                                               const QUuid &AIdPassagemPai);
    // "A-UF -> B-UF" in the direction of the ticket's service.
    QString DescricaoTrajeto(const TPassagem *APassagem) const;

    TEstadoMapaServico &FEstado;
    IJanelaMapaServico &FJanela;
    IRemarcacaoMapaServico *FRemarcacao = nullptr;
    std::unique_ptr<TDocumentosPassagem> FDocumentos;
    QList<QAction *> FAcoesPainel;
    QHash<const QAction *, QPushButton *> FBotoesAcoes;
    QHash<QAction *, QKeySequence> FTeclasAcoes;
};
