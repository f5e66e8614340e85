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

#include "Core.Views.Gravacao.h"
#include "Core.Views.WebClientBase.h"
#include "Passagem.Application.RegrasPoltronas.h"
#include "Shared.Views.MapaCarro.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QPoint>
#include <QPointer>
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
class TCarro;
class TCidade;
class TDocumentosPassagem;
class TMapaCarroController;
class TPassagem;
class TPiso;
class TServicoTrajeto;
class TUnidadeEmpresa;
struct TAcoesMapa;

enum class TTipoPassagem : quint8;
enum class TTipoOperacaoPassagem : quint8;

namespace tarsel::widgets {
class DateEdit;
class EntityListModel;
class LookupCombo;
class MoneyEdit;
} // namespace tarsel::widgets

// A label whose text runs vertically (the floor side bars); clicking it raises Click.
class TLabelVertical : public QWidget {
    Q_OBJECT
public:
    // AAngulo 90 reads bottom to top, 270 top to bottom.
    TLabelVertical(int AAngulo, QWidget *AParent = nullptr);
    QString Text() const { return FTexto; }
    void SetText(const QString &AValue);
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void enterEvent(QEnterEvent *AEvent) override;
    void leaveEvent(QEvent *AEvent) override;

private:
    int FAngulo;
    QString FTexto;
    bool FSobPonteiro = false;
};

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
    QFrame *PnlDadosServico = nullptr;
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
    QFrame *PnlLegendas = nullptr;
    QLabel *LblPoltronasLivres = nullptr;
    QLabel *LblQtLivres = nullptr;
    QLabel *LblPoltronasOcupadas = nullptr;
    QLabel *LblQtOcupados = nullptr;
    QFrame *PnlAcoes = nullptr;
    QFrame *PnlRemarcacao = nullptr;
    QPushButton *BtnConfirmarRemarcacao = nullptr;
    QPushButton *BtnCancelarRemarcacao = nullptr;
    QTimer *TmrCidades = nullptr;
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

    // The unit picker of the transfer (the shell's unit choice; installed by the
    // program). The unit's objects go to ADestino; null when none was chosen.
    using TSelecionarUnidade =
        std::function<TUnidadeEmpresa *(tarsel::xdata::XDataClient *AXDataClient, TObjectFactory &ADestino)>;
    static void SetSelecionarUnidade(TSelecionarUnidade AValue);

    // --- State, read by the actions and by tests -------------------------------------
    bool EmModoDeRemarcacao() const { return FEmModoDeRemarcacao; }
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

    // --- Operations of the window (the ticket actions build on them) ------------------
    void CarregarCidades();
    // Plain search with 0; with a code, opens the listed service of that code.
    void LocalizarServicos(int CodigoServico = 0);
    // Opens the grid's current row.
    void SelecionarServico();
    void AbrirServico();
    void CarregarPassagens();
    void CarregarMapaCarro();
    void CarregarPassagensPoltrona(bool AvisarVariosTrajetos);
    QList<TPassagem *> BuscarPassagensPoltrona(int Numero) const;
    QList<TPassagem *> BuscarPassagensServicoPorTipo(TTipoPassagem Tipo);
    TSituacaoPoltrona ObterSituacaoPoltrona(int Numero) const;
    QList<int> BuscarPoltronasLivres() const;
    QPoint BuscarPoltrona(int Numero) const;
    bool PoltronaReservadaUnidade(int Numero, bool QualquerUnidade) const;
    bool TemPassagemCriancaColo() const;
    bool TemPoltronaSelecionada() const;
    void AtualizarTotaisPoltronas();
    void MostrarDetalhesPassagens(bool SelecionarUltima);
    void SelecionarCidadesPassagem(TPassagem *APassagem);
    void SelecionarDataPassagem(TPassagem *APassagem);
    void DesenharPiso();
    void LimparServico();
    void LimparPassagem();
    void LimparPoltronaSelecionada();
    QString ObterDescricaoLinha();

    // Floor navigation (the side bars' labels).
    void LblPisoAnteriorClick();
    void LblProximoPisoClick();
    // Handlers of the frame's events.
    void FraMapaCarroPosicaoSelecionada(int X, int Y);
    void FraMapaCarroSituacaoPoltronaAlterada(int X, int Y, TSituacaoPoltrona Situacao);
    // The details pop-up's callback: the ticket it shows becomes the current one.
    void DetalhesPassagensSelecionar(TPassagem *APassagem);

    // The date-time limit after which a seat mark goes: the service's date and time
    // (milliseconds 999) minus 180 minutes.
    static QDateTime LimiteReservaPoltrona(const QDate &AData, const QTime &AHora);

    // The ticket actions (each run by its action; focus goes back to the map after).
    void ActCancelarExecute();
    void ActDevolverExecute();
    void ActTransferirUnidadeExecute();
    void ActBilheteEmbarqueExecute();
    void ActEmitirOfpExecute();
    void ActMapaExecute();
    // After a cancellation or refund: the seat's tickets again, and its status.
    void AtualizarPoltronaLiberada();
    void FraMapaCarroPosicaoEntrada(int X, int Y);
    void ActVenderExecute();
    void ActCriancaColoExecute();
    void ActReservarExecute();
    void ActConfirmarExecute();
    void ActEmitirPassagemExecute();
    void ActExcessoBagagemExecute();
    void ActInformarPassageiroExecute();
    void ActLocalizarPassagemExecute();
    void ActMaisInformacoesExecute();
    // Seat change through its dialog, then the old seat freed and the new one selected.
    void ActAlterarPoltronaExecute();
    // Seat change by dropping a dragged seat on a free or blocked one.
    void FraMapaCarroFinalizacaoArrastarESoltar(int XOrigem, int YOrigem, int XDestino, int YDestino);
    // Rebooking: a guided mode (date, service, free seat) over the ticket's stretch.
    void ActRemarcarExecute();
    void IniciarModoRemarcacao();
    void FinalizarModoRemarcacao(bool Restaurar);
    void BtnConfirmarRemarcacaoClick();
    void BtnCancelarRemarcacaoClick();
    // The ticket saved when the rebooking started (null outside the mode).
    TPassagem *PassagemRemarcacao() const { return ServicoAtual.Passagem; }
    void AtualizarPoltronaAlterada();
    TDocumentosPassagem *Documentos() const { return FDocumentos.get(); }

protected:
    void FormCreate() override;
    void FormShow() override;

private:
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
    void AtualizarNavegacaoPisos();
    void LimparMapa();
    void LimparTotais();
    void AtualizarAcoes();
    // The panel's keys that act now: none while rebooking (F2 only), and none that the
    // service list's own buttons use while it shows.
    void AtualizarAtalhos();
    void CriarPainelAcoes();
    QAction *CriarAcao(const char *ANome, const QString &ATexto, const QKeySequence &ATecla, int ALinha,
                       int AColuna, std::function<void()> AExecutar);
    // A company parameter, read at the moment of the action.
    bool ParametroLigado(const QString &ACodigo);
    // The unit the ticket's current operation was made at.
    bool OperacaoDeOutraUnidade(const TPassagem *APassagem) const;
    // Takes the ticket out of the service's list (and of the seat's).
    void RetirarPassagem(TPassagem *APassagem);
    // A write whose answer never came: the map reloads what the server holds.
    void RecarregarServico();
    // The map's own write; false when it did not return (outcome unknown: the map was
    // reloaded with ARecarregar, or RecarregarServico without one).
    bool Gravar(const std::function<void()> &AEscrita, const std::function<void()> &ARecarregar = {});
    // A ticket window's write whose outcome is unknown: the map reloads; true then.
    bool RecarregouAposIncerteza(const kova::TRetornoJanela &ARetorno);
    // The seat marks of a conventional line go once the server's clock passes the limit.
    void RemoverMarcaVencida(const QPoint &ALocalizacao);
    QString NomePassageiro(const TPassagem *APassagem) const;
    // A ticket for the selected seat on the open service, made current.
    TPassagem *NovaPassagem();
    kova::TRetornoJanela PreencherPassagem(TPassagem *APassagem, TTipoOperacaoPassagem AOperacao,
                                           const QUuid &AIdPassagemPai);
    // After a sale, lap child, reservation or confirmation: the seat, the ticket list,
    // the seat's tickets, the pop-up and the counters.
    void AtualizarAposVenda(TPassagem *APassagem, TSituacaoPoltrona ASituacao, bool AUltimaPadrao);
    void OferecerImpressao();
    // A seat whose tickets are of several stretches cannot move as one.
    void RecusarVariosTrajetos();
    // "A-UF -> B-UF" in the direction of the ticket's service.
    QString DescricaoTrajeto(const TPassagem *APassagem) const;
    void MudarPiso(int ADeslocamento);
    // The seat rules over the current service, its tickets and the agent's unit.
    const TRegrasPoltronas &Regras() const;
    int IndiceCidade(const QUuid &AId) const;

    bool FEmModoDeRemarcacao = false;
    mutable TRegrasPoltronas FRegras;
    TServicoAtual ServicoAtual;

    std::unique_ptr<ICidadeLinhaRest> FWebServiceCidadeLinha;
    std::unique_ptr<IServicoRest> FWebServiceServico;
    std::unique_ptr<IPassagemRest> FWebServicePassagem;
    std::unique_ptr<IUtilRest> FWebServiceUtil;
    // The server's clock as last read, and the monotonic time since: a check between two
    // readings (a seat move) goes on from the last one instead of asking again.
    QDateTime LerRelogioServidor();
    QDateTime RelogioServidor();
    QDateTime FRelogioLido;
    QElapsedTimer FDesdeLeitura;
    std::unique_ptr<IParametroEmpresaRest> FWebServiceParametroEmpresa;
    std::shared_ptr<IBpeRepository> FBpeRepository;
    std::shared_ptr<ICarroRepository> FCarroRepository;
    std::shared_ptr<TMapaCarroController> FMapaController;
    std::unique_ptr<TDocumentosPassagem> FDocumentos;
    QList<QAction *> FAcoesPainel;
    QHash<const QAction *, QPushButton *> FBotoesAcoes;
    QHash<QAction *, QKeySequence> FTeclasAcoes;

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
};
