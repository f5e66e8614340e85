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
// Three parts over one state (Passagem.Application.EstadoMapa: the filter, the open
// service, its tickets and floors, the selected seat, the current ticket, the saved
// rebooking): this window (the filter, the service list, the opened service and its
// seats with their statuses, the selection and the seat's tickets), the action panel
// with the ticket actions (Modules.Kova.MapaServico.Acoes) and the rebooking mode with
// the seat moves (Modules.Kova.MapaServico.Remarcacao). Each part sees the others only
// through their interfaces (Modules.Kova.MapaServico.Partes).

#include "Core.Views.WebClientBase.h"
#include "Modules.Kova.MapaServico.LabelVertical.h"
#include "Modules.Kova.MapaServico.Partes.h"
#include "Passagem.Application.EstadoMapa.h"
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

class TFrmMapaServico : public TFrmWebClientBase, public TAcoesPainelMapa, private IJanelaMapaServico {
    Q_OBJECT
public:
    using TFiltroServico = TEstadoMapaServico::TFiltroServico;
    using TPoltronaSelecionada = TEstadoMapaServico::TPoltronaSelecionada;
    using TServicoAtual = TEstadoMapaServico::TServicoAtual;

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

    // The actions that have a button, in the panel's order (row by row).
    QList<QAction *> AcoesPainel() const;
    QPushButton *BotaoAcao(const QAction *AAcao) const;

    static constexpr int LarguraBotaoAcao = IAcoesMapaServico::LarguraBotaoAcao;
    static constexpr int AlturaBotaoAcao = IAcoesMapaServico::AlturaBotaoAcao;
    static constexpr int PassoBotaoAcao = IAcoesMapaServico::PassoBotaoAcao;
    static constexpr int PassoLinhaAcao = IAcoesMapaServico::PassoLinhaAcao;

    // --- State, read by tests --------------------------------------------------------
    const TEstadoMapaServico &Estado() const { return FEstado; }
    bool EmModoDeRemarcacao() const { return FEstado.EmModoDeRemarcacao(); }
    // The ticket saved when the rebooking started (null outside the mode).
    TPassagem *PassagemRemarcacao() const { return FEstado.PassagemRemarcacao(); }
    const TFiltroServico &FiltroServico() const { return FEstado.Filtro(); }
    TServicoTrajeto *Servico() const { return FEstado.Servico(); }
    const QList<TPassagem *> &ListaPassagens() const { return FEstado.Passagens(); }
    const QList<TPassagem *> &PassagensSelecionadas() const { return FEstado.PassagensSelecionadas(); }
    TPassagem *Passagem() const { return FEstado.Passagem(); }
    const TPoltronaSelecionada &PoltronaSelecionada() const { return FEstado.Poltrona(); }
    const QList<TPiso *> &ListaPisos() const { return FEstado.Pisos(); }
    TPiso *PisoAtual() const { return FEstado.PisoAtual(); }
    // The services of the last search, as the grid lists them.
    const QList<TServicoTrajeto *> &ServicosEncontrados() const { return FServicos; }
    const QList<TCidade *> &Cidades() const { return FCidades; }

    // --- Operations of the window ----------------------------------------------------
    void CarregarCidades();
    // Plain search with 0; with a code, opens the listed service of that code.
    void LocalizarServicos(int CodigoServico = 0) override;
    // Opens the grid's current row.
    void SelecionarServico();
    void AbrirServico() override;
    void CarregarPassagensPoltrona(bool AvisarVariosTrajetos) override;
    TSituacaoPoltrona ObterSituacaoPoltrona(int Numero) const;
    QList<int> BuscarPoltronasLivres() const override;
    QPoint BuscarPoltrona(int Numero) const override;
    bool TemPoltronaSelecionada() const;
    void AtualizarTotaisPoltronas() override;
    void MostrarDetalhesPassagens(bool SelecionarUltima) override;
    void DesenharPiso() override;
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
    // What the two other parts ask of the window.
    QWidget *Janela() override { return this; }
    QWidget *MapaTeclado() override;
    TObjectFactory &Fabrica() override { return *Factory(); }
    tarsel::xdata::XDataClient *Cliente() override { return GetXDataClient(); }
    IPassagemRest &WebServicePassagem() override { return *FWebServicePassagem; }
    IServicoRest &WebServiceServico() override { return *FWebServiceServico; }
    IParametroEmpresaRest &WebServiceParametroEmpresa() override { return *FWebServiceParametroEmpresa; }
    std::shared_ptr<IBpeRepository> BpeRepository() override { return FBpeRepository; }
    void AlterarSituacaoPoltrona(const QPoint &ALocalizacao, TSituacaoPoltrona ASituacao) override;
    void SelecionarPoltrona(const QPoint &ALocalizacao) override;
    TReservaPoltrona ReservaPoltrona(const QPoint &ALocalizacao) const override;
    int NumeroPoltrona(const QPoint &ALocalizacao) const override;
    bool PoltronaReservadaUnidade(int Numero, bool QualquerUnidade) const override;
    // The seat marks of a conventional line go once the server's clock passes the limit.
    void RemoverMarcaVencida(const QPoint &ALocalizacao) override;
    void CarregarPassagens(TEstadoMapaServico::TAposRecarga AApos) override;
    void SelecionarCidadesPassagem(TPassagem *APassagem) override;
    void SelecionarDataPassagem(TPassagem *APassagem) override;
    QList<QKeySequence> TeclasListaServicos() const override;
    void AjustarFiltroRemarcacao(bool AEmModo) override;
    void PedirNovaData() override;
    void RestaurarFiltro(const TEstadoMapaServico::TFiltroServico &AFiltro) override;
    void LimparPoltronaSelecionada() override;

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
    void CarregarMapaCarro();
    void AtualizarNavegacaoPisos();
    void MudarPiso(int ADeslocamento);
    void LblPisoAnteriorClick();
    QList<TPassagem *> BuscarPassagensPoltrona(int Numero) const;
    void LimparMapa();
    void LimparTotais();
    // The seat's captions follow the state's selected seat.
    void EstadoAlterado();
    // Handlers of the frame's events.
    void FraMapaCarroPosicaoSelecionada(int X, int Y);
    void FraMapaCarroSituacaoPoltronaAlterada(int X, int Y, TSituacaoPoltrona Situacao);
    // The details pop-up's callback: the ticket it shows becomes the current one.
    void DetalhesPassagensSelecionar(TPassagem *APassagem);
    // The action panel's guards (none before the panel exists).
    void AtualizarAcoes();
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

    mutable TEstadoMapaServico FEstado;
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

    TCarro *FCarro = nullptr;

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
