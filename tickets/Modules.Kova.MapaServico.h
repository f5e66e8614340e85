#pragma once
// Routine 303, the service map: the agent picks a date, an origin and a destination,
// lists the services of that stretch and day, opens one, and sees its coach on the
// seat map with a status per seat derived from the service's tickets.
//
// The main window opens it once and keeps a guarded reference; closing frees it:
//   if (!FFrmMapaServico) {
//       FFrmMapaServico = TFrmBase::CreateForm<TFrmMapaServico>(this);
//       FFrmMapaServico->SetTitle(QStringLiteral("303 - Mapa de Serviço"));
//   }
//   FFrmMapaServico->show();   // modeless; QPointer<TFrmMapaServico> FFrmMapaServico
//
// Everything runs on the user-interface thread; server calls are synchronous.
//
// Three parts: this window (the filter, the service list, the opened service and its
// seats with their statuses, the selection and the seat's tickets), the action panel
// with the ticket actions (Modules.Kova.MapaServico.Acoes) and the rebooking mode with
// the seat moves (Modules.Kova.MapaServico.Remarcacao). The two others are parts of the
// window and work on its state.

#include "Core.Views.WebClientBase.h"
#include "Modules.Kova.MapaServico.LabelVertical.h"
#include "Passagem.Application.RegrasPoltronas.h"
#include "Shared.Views.MapaCarro.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QPoint>
#include <QUuid>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPushButton;
class QTableView;
class QTimer;
class QToolButton;

class IBpeRepository;
class ICarroRepository;
class ICidadeLinhaRest;
class IParametroEmpresaRest;
class IPassagemRest;
class IServicoRest;
class IUtilRest;
class TAcoesMapaServico;
class TCarro;
class TCidade;
class TMapaCarroController;
class TPassagem;
class TPiso;
class TRemarcacaoMapaServico;
class TServicoTrajeto;
class TUnidadeEmpresa;

namespace tarsel::widgets {
class DateEdit;
class EntityListModel;
class LookupCombo;
class MoneyEdit;
} // namespace tarsel::widgets

class TFrmMapaServico : public TFrmWebClientBase {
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
    struct TServicoAtual {
        TServicoTrajeto *Servico = nullptr;
        TFiltroServico Filtro;
        TPassagem *Passagem = nullptr;
    };

    // The ticket-details pop-up: where it opens (screen point it places itself above),
    // the seat's tickets, the default ticket (null: the first) and what to call with
    // the ticket it shows. The pop-up's unit installs it.
    using TMostrarDetalhes = std::function<void(QWidget *AOwner, const QPoint &APosicao,
                                                const QList<TPassagem *> &APassagens, TPassagem *APadrao,
                                                std::function<void(TPassagem *)> ASelecionar)>;
    static void SetMostrarDetalhesPassagens(TMostrarDetalhes AValue);
    // The unit picker of the transfer (the shell's unit choice; installed by the
    // program). The unit's objects go to ADestino; null when none was chosen.
    using TSelecionarUnidade =
        std::function<TUnidadeEmpresa *(tarsel::xdata::XDataClient *AXDataClient, TObjectFactory &ADestino)>;
    static void SetSelecionarUnidade(TSelecionarUnidade AValue);

    static constexpr int Largura = 869;
    static constexpr int Altura = 625;
    static constexpr int MinutosReservaPoltrona = TRegrasPoltronas::MinutosReservaPoltrona;

    explicit TFrmMapaServico(QWidget *AOwner = nullptr);
    ~TFrmMapaServico() override;

    // --- Controls that matter --------------------------------------------------------
    tarsel::widgets::DateEdit *EdtData = nullptr;
    tarsel::widgets::LookupCombo *CmbCidadeOrigem = nullptr;
    tarsel::widgets::LookupCombo *CmbCidadeDestino = nullptr;
    QToolButton *BtnInverterTrajetos = nullptr;
    QPushButton *BtnLocalizarServicos = nullptr;
    QLabel *LblValor = nullptr;
    tarsel::widgets::MoneyEdit *EdtValor = nullptr;
    QFrame *PnlServicos = nullptr;
    QTableView *GrdServicos = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancelar = nullptr;
    QLabel *LblServico = nullptr;
    QLabel *LblTipoCarro = nullptr;
    QLabel *LblPrefixo = nullptr;
    QLabel *LblLinha = nullptr;
    QLabel *LblSaida = nullptr;
    QLabel *LblChegada = nullptr;
    QLabel *LblDuracao = nullptr;
    QLabel *LblServicoBloqueado = nullptr;
    QLabel *LblPoltronaSelecionada = nullptr;
    QLabel *LblPoltrona = nullptr;
    QFrame *PnlMapaCarro = nullptr;
    TFraMapaCarro *FraMapaCarro = nullptr;
    QFrame *PnlPisoAnterior = nullptr;
    QFrame *PnlProximoPiso = nullptr;
    TLabelVertical *LblPisoAnterior = nullptr;
    TLabelVertical *LblProximoPiso = nullptr;
    QLabel *LblPoltronasLivres = nullptr;
    QLabel *LblQtLivres = nullptr;
    QLabel *LblPoltronasOcupadas = nullptr;
    QLabel *LblQtOcupados = nullptr;
    // The action panel and the rebooking panel over its place (the two other parts).
    QFrame *PnlAcoes = nullptr;
    QFrame *PnlRemarcacao = nullptr;
    QPushButton *BtnConfirmarRemarcacao = nullptr;
    QPushButton *BtnCancelarRemarcacao = nullptr;
    QPushButton *BtnLocalizarPassagem = nullptr;

    // --- Ticket actions (their buttons in PnlAcoes: "Btn" + the name after "Act") ----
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
    // The actions that have a button, in the panel's order (row by row).
    QList<QAction *> AcoesPainel() const;
    QPushButton *BotaoAcao(const QAction *AAcao) const;

    static constexpr int LarguraBotaoAcao = 136;
    static constexpr int AlturaBotaoAcao = 30;
    static constexpr int PassoBotaoAcao = 140;
    static constexpr int PassoLinhaAcao = 33;

    // --- State, read by tests --------------------------------------------------------
    bool EmModoDeRemarcacao() const;
    // The ticket saved when the rebooking started (null outside the mode).
    TPassagem *PassagemRemarcacao() const;
    const TFiltroServico &FiltroServico() const { return FFiltroServico; }
    TServicoTrajeto *Servico() const { return FServico; }
    const QList<TPassagem *> &ListaPassagens() const { return FListaPassagens; }
    const QList<TPassagem *> &PassagensSelecionadas() const { return FPassagensSelecionadas; }
    TPassagem *Passagem() const { return FPassagem; }
    const TPoltronaSelecionada &PoltronaSelecionada() const { return FPoltronaSelecionada; }
    const QList<TPiso *> &ListaPisos() const { return FListaPisos; }
    TPiso *PisoAtual() const { return FPisoAtual; }
    // The services of the last search, as the grid lists them.
    const QList<TServicoTrajeto *> &ServicosEncontrados() const { return FServicos; }
    const QList<TCidade *> &Cidades() const { return FCidades; }

    // --- Operations of the window ----------------------------------------------------
    void CarregarCidades();
    // Plain search with 0; with a code, opens the listed service of that code.
    void LocalizarServicos(int CodigoServico = 0);
    // Opens the grid's current row.
    void SelecionarServico();
    void AbrirServico();
    void CarregarPassagensPoltrona(bool AvisarVariosTrajetos);
    TSituacaoPoltrona ObterSituacaoPoltrona(int Numero) const;
    QList<int> BuscarPoltronasLivres() const;
    QPoint BuscarPoltrona(int Numero) const;
    bool TemPoltronaSelecionada() const;
    void AtualizarTotaisPoltronas();
    void MostrarDetalhesPassagens(bool SelecionarUltima);
    void DesenharPiso();
    void LimparServico();
    // The next floor (the right side bar's label).
    void LblProximoPisoClick();

    // The date-time limit after which a seat mark goes: the service's date and time
    // (milliseconds 999) minus 180 minutes.
    static QDateTime LimiteReservaPoltrona(const QDate &AData, const QTime &AHora);

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    friend class TAcoesMapaServico;
    friend class TRemarcacaoMapaServico;

    void CriarControles();
    void CriarPainelFiltro(QWidget *AParent);
    void CriarPainelServicos(QWidget *AParent);
    void CriarPainelDados(QWidget *AParent);
    void CriarPainelMapa(QWidget *AParent);
    void TmrCidadesTimer();
    void EdtDataPropertiesEditValueChanged();
    void CmbCidadeOrigemPropertiesEditValueChanged();
    void CmbCidadeDestinoPropertiesEditValueChanged();
    void BtnInverterTrajetosClick();
    void BtnLocalizarServicosClick();
    void BtnOkClick();
    void BtnCancelarClick();
    void GrdServicosKeyDown(int AKey);
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    void MostrarServicos();
    QString ObterDescricaoLinha();
    void CarregarPassagens();
    void CarregarMapaCarro();
    void AtualizarNavegacaoPisos();
    void MudarPiso(int ADeslocamento);
    void LblPisoAnteriorClick();
    QList<TPassagem *> BuscarPassagensPoltrona(int Numero) const;
    bool PoltronaReservadaUnidade(int Numero, bool QualquerUnidade) const;
    bool TemPassagemCriancaColo() const;
    void SelecionarCidadesPassagem(TPassagem *APassagem);
    void SelecionarDataPassagem(TPassagem *APassagem);
    void LimparMapa();
    void LimparTotais();
    void LimparPassagem();
    void LimparPoltronaSelecionada();
    // Handlers of the frame's events.
    void FraMapaCarroPosicaoSelecionada(int X, int Y);
    void FraMapaCarroSituacaoPoltronaAlterada(int X, int Y, TSituacaoPoltrona Situacao);
    // The details pop-up's callback: the ticket it shows becomes the current one.
    void DetalhesPassagensSelecionar(TPassagem *APassagem);
    // The action panel's guards (none before the panel exists).
    void AtualizarAcoes();
    // The seat marks of a conventional line go once the server's clock passes the limit.
    void RemoverMarcaVencida(const QPoint &ALocalizacao);
    // The seat rules over the current service, its tickets and the agent's unit.
    const TRegrasPoltronas &Regras() const;
    int IndiceCidade(const QUuid &AId) const;
    // The server's clock as last read, and the monotonic time since: a check between two
    // readings (a seat move) goes on from the last one instead of asking again.
    QDateTime LerRelogioServidor();
    QDateTime RelogioServidor();

    QFrame *PnlDadosServico = nullptr;
    QFrame *PnlLegendas = nullptr;
    QTimer *TmrCidades = nullptr;

    mutable TRegrasPoltronas FRegras;
    std::unique_ptr<ICidadeLinhaRest> FWebServiceCidadeLinha;
    std::unique_ptr<IServicoRest> FWebServiceServico;
    std::unique_ptr<IPassagemRest> FWebServicePassagem;
    std::unique_ptr<IUtilRest> FWebServiceUtil;
    QDateTime FRelogioLido;
    QElapsedTimer FDesdeLeitura;
    std::unique_ptr<IParametroEmpresaRest> FWebServiceParametroEmpresa;
    std::shared_ptr<IBpeRepository> FBpeRepository;
    std::shared_ptr<ICarroRepository> FCarroRepository;
    std::shared_ptr<TMapaCarroController> FMapaController;

    TPoltronaSelecionada FPoltronaSelecionada;
    TFiltroServico FFiltroServico;
    TServicoTrajeto *FServico = nullptr;
    QList<TPassagem *> FListaPassagens;
    QList<TPassagem *> FPassagensSelecionadas;
    TPassagem *FPassagem = nullptr;
    TCarro *FCarro = nullptr;
    QList<TPiso *> FListaPisos;
    TPiso *FPisoAtual = nullptr;

    QList<TCidade *> FCidades;
    QList<TServicoTrajeto *> FServicos;
    tarsel::widgets::EntityListModel *FCidadesModel = nullptr;
    tarsel::widgets::EntityListModel *FServicosModel = nullptr;
    bool FCidadesCarregadas = false;
    bool FExibida = false;

    // The two other parts, built with the controls.
    std::unique_ptr<TAcoesMapaServico> FAcoes;
    std::unique_ptr<TRemarcacaoMapaServico> FRemarcacao;
};
