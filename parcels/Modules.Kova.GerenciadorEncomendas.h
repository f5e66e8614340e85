#pragma once
// The parcel counter's hub (routine 403): the parcels by the situation of their volumes
// around the unit's city, or found by a search; each parcel's volumes and each volume's
// movements in a three-level grid; and every parcel operation: posting, alteration,
// labels, embark, unload, embark reversal, delivery, cancellation, the two terms and the
// delivery manifest of a freight.
//
// Enter and Esc keep no meaning of the form base here; F2, F5 and F12 are the window's
// shortcuts.

#include "Core.Views.WebClientBase.h"
#include "Core.Views.Gravacao.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <memory>

namespace Domain::Common::Pesquisa {
class TPesquisa;
}
namespace tarsel::widgets {
class EntityListModel;
class FixedListCombo;
class LineEdit;
class LookupCombo;
class MemTableModel;
class ToggleSwitch;
} // namespace tarsel::widgets
class ICarroRepository;
class TFiltroEncomenda;
class ICidadeRotaRest;
class IEncomendaRest;
class IItemEncomendaRest;
class IOperacaoItemEncomendaRest;
class QAction;
class QFrame;
class QPushButton;
class QSplitter;
class QTimer;
class QTreeView;
class TCarro;
class TCidade;
class TEncomenda;
class TGradeEncomendas;
class TItemEncomenda;
class TOperacaoItemEncomenda;

class TFrmGerenciadorEncomendas : public TFrmWebClientBase {
    Q_OBJECT
public:
    explicit TFrmGerenciadorEncomendas(QWidget *AOwner = nullptr);
    ~TFrmGerenciadorEncomendas() override;

    // The search fields of CmbCampo, in its order.
    enum TCampoPesquisa { cpNome = 0, cpDocumento, cpDespacho, cpLocalizador, cpNumNota };

    QFrame *PnlFiltros = nullptr;
    QSplitter *SptFiltros = nullptr;
    tarsel::widgets::FixedListCombo *CmbCampo = nullptr;
    tarsel::widgets::LineEdit *EdtValor = nullptr;
    QPushButton *BtnLocalizar = nullptr;
    tarsel::widgets::LookupCombo *CmbSituacao = nullptr;
    tarsel::widgets::LookupCombo *CmbCidadeOrigem = nullptr;
    tarsel::widgets::LookupCombo *CmbCidadeDestino = nullptr;
    tarsel::widgets::ToggleSwitch *TgsRecarregarEncomendas = nullptr;
    QTreeView *GrdEncomendas = nullptr;
    TGradeEncomendas *Grade = nullptr;
    tarsel::widgets::MemTableModel *MtbSituacao = nullptr;
    QTimer *TmrCarregarDadosIniciais = nullptr;

    QAction *ActLocalizarEncomendas = nullptr;
    QAction *ActRecarregarEncomendas = nullptr;
    QAction *ActDetalharEncomenda = nullptr;
    QAction *ActPostarEncomenda = nullptr;
    QAction *ActAlterarEncomenda = nullptr;
    QAction *ActImprimirEtiqueta = nullptr;
    QAction *ActEmbarcarVolumes = nullptr;
    QAction *ActDesembarcarVolumes = nullptr;
    QAction *ActEntregarVolumes = nullptr;
    QAction *ActRomaneioEntrega = nullptr;
    QAction *ActCancelarEncomenda = nullptr;
    QAction *ActTermoEntrega = nullptr;
    QAction *ActTermoRecebimento = nullptr;
    QAction *ActEstornarEmbarque = nullptr;

    QList<QAction *> Acoes() const { return FAcoes; }
    QPushButton *BotaoAcao(const QAction *AAcao) const { return FBotoes.value(AAcao); }
    QUuid IdCidadeUnidade() const { return FIdCidadeUnidade; }

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    QAction *CriarAcao(const char *ANome, const QString &ATexto, const QString &ABotao, const QKeySequence &ATecla,
                       void (TFrmGerenciadorEncomendas::*AExecutar)());
    void CriarFiltros(QWidget *AParent);
    void CriarPesquisa(QWidget *AParent);

    void TmrCarregarDadosIniciaisTimer();
    void CarregarSituacoes();
    void CarregarCidades();
    void AjustarCidadesPorSituacao();
    void CmbSituacaoPropertiesEditValueChanged();
    void TgsRecarregarEncomendasPropertiesChange();
    void CmbCampoPropertiesChange();
    void BtnLocalizarClick();
    void HabilitarAcoes();
    void HabilitarFiltros();
    void DesabilitarFiltros();
    void BuscarEncomendas();
    void ExibirEncomendas();
    // Runs the reload when the automatic reload is on.
    void RecarregarSeDesejado();
    // After a write whose outcome is unknown: the list shown (the situation list or the
    // last search) comes again from the server, whatever the automatic reload says.
    void RecarregarLista();
    // What a window of a write handed back: its outcome unknown reloads the list, OK
    // reloads when wanted.
    void AposJanela(const kova::TRetornoJanela &AFim);
    // The parcel of the focused row, of any level; null without one.
    TEncomenda *EncomendaAtual() const;
    void Detalhar(TEncomenda *AEncomenda);
    // The unit and user of a volume's movements, loaded when the volume is opened.
    void GrdEncomendasExpanded(const QModelIndex &AIndice);

    void ActLocalizarEncomendasExecute();
    void ActRecarregarEncomendasExecute();
    void ActDetalharEncomendaExecute();
    void ActPostarEncomendaExecute();
    void ActAlterarEncomendaExecute();
    void ActImprimirEtiquetaExecute();
    void ActEmbarcarVolumesExecute();
    void ActDesembarcarVolumesExecute();
    void ActEntregarVolumesExecute();
    void ActRomaneioEntregaExecute();
    void ActCancelarEncomendaExecute();
    void ActTermoEntregaExecute();
    void ActTermoRecebimentoExecute();
    void ActEstornarEmbarqueExecute();

    std::unique_ptr<IEncomendaRest> FWebServiceEncomenda;
    std::unique_ptr<IItemEncomendaRest> FWebServiceItemEncomenda;
    std::unique_ptr<IOperacaoItemEncomendaRest> FWebServiceOperacaoItemEncomenda;
    std::unique_ptr<ICidadeRotaRest> FWebServiceCidadeRota;
    std::unique_ptr<Domain::Common::Pesquisa::TPesquisa> FPesquisa;
    QList<TEncomenda *> FListaEncomendas;
    // The search whose results are shown; null while the situation list is.
    TFiltroEncomenda *FFiltro = nullptr;
    QList<TItemEncomenda *> FListaItens;
    QList<TOperacaoItemEncomenda *> FListaOperacoes;
    QList<TCidade *> FCidades;
    QUuid FIdCidadeUnidade;
    std::unique_ptr<TCarro> FCarroRomaneio;
    std::shared_ptr<ICarroRepository> FCarroRepository;

    tarsel::widgets::EntityListModel *FCidadesModel = nullptr;
    QList<QAction *> FAcoes;
    QHash<const QAction *, QPushButton *> FBotoes;
};
