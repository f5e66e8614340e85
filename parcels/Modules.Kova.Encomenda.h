#pragma once
// The parcel form: posting of a new parcel, alteration of a posted one and the
// collection of the rest of its payment. The three parties are looked up by code, CPF
// or CNPJ as the agent leaves their fields; the volumes come from the volume entry; the
// payment lines are the payment controller's, this form being its view.
//
// Ownership: the form has its own server client; what the server answers, the new
// parcel and the volume and payment rows stay in the form's bin. The parties are
// shared with the answer they came in.

#include "Core.Views.WebClientBase.h"
#include "Core.Views.Gravacao.h"
#include "Modules.Kova.Pagamento.h"

#include <QList>

#include <functional>
#include <memory>

namespace Domain::Common::Pesquisa {
class TPesquisa;
}
class ICidadeRotaRest;
class IClienteRest;
class IEncomendaRest;
class IItemEncomendaRest;
class IPagtoEncomendaRest;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class QTimer;
class QToolButton;
class TCidade;
class TCliente;
class TEncomenda;
class TItemEncomenda;
class TPagtoEncomenda;

namespace tarsel::widgets {
class ButtonEdit;
class EntityListModel;
class LineEdit;
class LookupCombo;
class MoneyEdit;
class NumericEdit;
class ToggleSwitch;
} // namespace tarsel::widgets

enum class TOperacaoEncomenda : quint8 { oePostagem = 0, oeAlteracao = 1, oeFinalizacaoPagto = 2 };

class TFrmEncomenda : public TFrmWebClientBase, public IPagamentoView {
    Q_OBJECT
public:
    explicit TFrmEncomenda(QWidget *AOwner = nullptr);
    ~TFrmEncomenda() override;

    // A null parcel with oePostagem posts a new one. True when the form closed with OK;
    // after a save whose outcome is unknown the form closes at once (Incerta()).
    static kova::TRetornoJanela Postar(TEncomenda *AEncomenda, TOperacaoEncomenda AOperacao);
    // Collects the rest of a posted parcel's payment; cancelled volumes are left out.
    static kova::TRetornoJanela FinalizarPagto(TEncomenda *AEncomenda, const QList<TItemEncomenda *> &AListaItens);

    // What Postar and FinalizarPagto set before showing.
    void Preparar(TEncomenda *AEncomenda, TOperacaoEncomenda AOperacao);
    void PrepararFinalizacao(TEncomenda *AEncomenda, const QList<TItemEncomenda *> &AListaItens);

    TEncomenda *Encomenda() const { return FEncomenda; }
    TOperacaoEncomenda Operacao() const { return FOperacao; }
    const QList<TItemEncomenda *> &Itens() const { return FItens; }
    const QList<TPagtoEncomenda *> &Pagtos() const { return FPagtos; }
    TCliente *Remetente() const { return FRemetente.get(); }
    TCliente *Destinatario() const { return FDestinatario.get(); }
    TCliente *Entregador() const { return FEntregador.get(); }
    TPagamentoController *PagamentoController() const { return FPagamentoController.get(); }

    // IPagamentoView
    void CarregarFormasPagto(const QList<TFormaPagto *> &AFormasPagto) override;
    void AtualizarValorRestante(tarsel::Money AValor) override;
    void IncluirPagamento(TPagamento *APagamento) override;
    void AlterarPagamento(TPagamento *APagamento) override;
    void ExcluirPagamento(TPagamento *APagamento) override;

    tarsel::widgets::LineEdit *EdtDespacho = nullptr;
    tarsel::widgets::LookupCombo *CmbCidadeOrigem = nullptr;
    tarsel::widgets::LookupCombo *CmbCidadeDestino = nullptr;
    tarsel::widgets::ButtonEdit *EdtCodRemetente = nullptr;
    tarsel::widgets::LineEdit *EdtNomeRemetente = nullptr;
    tarsel::widgets::ButtonEdit *EdtCodDestinatario = nullptr;
    tarsel::widgets::LineEdit *EdtNomeDestinatario = nullptr;
    tarsel::widgets::ToggleSwitch *TgsEntregadorRemetente = nullptr;
    QLabel *LblEntregador = nullptr;
    tarsel::widgets::ButtonEdit *EdtCodEntregador = nullptr;
    tarsel::widgets::LineEdit *EdtNomeEntregador = nullptr;
    QPushButton *BtnIncluirVolume = nullptr;
    QPushButton *BtnCancelarVolume = nullptr;
    QTableView *GrdItens = nullptr;
    tarsel::widgets::MoneyEdit *EdtValor = nullptr;
    tarsel::widgets::MoneyEdit *EdtValorAdicional = nullptr;
    tarsel::widgets::MoneyEdit *EdtValorDesconto = nullptr;
    tarsel::widgets::NumericEdit *EdtPercDesconto = nullptr;
    tarsel::widgets::MoneyEdit *EdtValorTotal = nullptr;
    QGroupBox *RdgSituacaoPagto = nullptr;
    QButtonGroup *GrpSituacaoPagto = nullptr;
    QGroupBox *PnlPagamento = nullptr;
    tarsel::widgets::LookupCombo *CmbFormaPagto = nullptr;
    tarsel::widgets::MoneyEdit *EdtValorPagamento = nullptr;
    QToolButton *BtnAdicionarValor = nullptr;
    QToolButton *BtnSubtrairValor = nullptr;
    QTableView *GrdPagamentos = nullptr;
    QLabel *LblTotalPagamentos = nullptr;
    QPushButton *BtnSalvar = nullptr;
    QPushButton *BtnCancelar = nullptr;
    QPushButton *BtnOk = nullptr;
    QTimer *TmrCidades = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(int &AKey, Qt::KeyboardModifiers AShift) override;

private:
    // Which party a code field stands for.
    enum class TParte { Remetente, Destinatario, Entregador };

    void TmrCidadesTimer();
    void CarregarEncomenda();
    void CarregarCidades();
    void HabilitarEdicao(bool Value);
    void EdtCodParteExit(TParte AParte);
    void EdtCodPartePropertiesButtonClick(TParte AParte, int AButtonIndex);
    void ExibirParte(TParte AParte);
    void LimparParte(TParte AParte);
    std::shared_ptr<TCliente> &Parte(TParte AParte);
    tarsel::widgets::ButtonEdit *EdtCodParte(TParte AParte) const;
    tarsel::widgets::LineEdit *EdtNomeParte(TParte AParte) const;
    std::shared_ptr<TCliente> CadastrarDocumento(const QString &ADocumento, bool ACnpj);
    std::shared_ptr<TCliente> Cadastrar(std::shared_ptr<TCliente> ACliente, int AOperacao);
    void TgsEntregadorRemetentePropertiesEditValueChanged();
    void BtnIncluirVolumeClick();
    void BtnCancelarVolumeClick();
    void ExibirItens();
    void ExibirPagamentos();
    void CalcularSubtotal();
    void CalcularTotal();
    void EdtValorAdicionalPropertiesChange();
    void EdtValorDescontoPropertiesChange();
    void EdtPercDescontoPropertiesChange();
    void RdgSituacaoPagtoPropertiesEditValueChanged();
    int SituacaoPagto() const;
    void SetSituacaoPagto(int AIndex);
    void BtnManipularValorClick(bool ASomar);
    void AjustarParadaSituacao();
    void BtnSalvarClick();
    // Sends the parcel with its volumes and payments; once that went through, ASeguimento
    // (reload, documents, closing) runs in the written state.
    void Enviar(const QString &AAguarde, const std::function<void()> &ASeguimento);
    // After a new posting: the volumes' labels and the delivery term.
    void OferecerDocumentos();
    TCidade *CidadeDaChave(const QVariant &AChave) const;
    void AtualizarTotalPagamentos();

    std::unique_ptr<IClienteRest> FWebServiceCliente;
    std::unique_ptr<IEncomendaRest> FWebServiceEncomenda;
    std::unique_ptr<IItemEncomendaRest> FWebServiceItemEncomenda;
    std::unique_ptr<IPagtoEncomendaRest> FWebServicePagtoEncomenda;
    std::unique_ptr<ICidadeRotaRest> FWebServiceCidadeRota;
    std::unique_ptr<Domain::Common::Pesquisa::TPesquisa> FPesquisa;
    std::unique_ptr<TPagamentoController> FPagamentoController;
    TEncomenda *FEncomenda = nullptr;
    QList<TItemEncomenda *> FItens;
    bool FItensCarregados = false;
    TOperacaoEncomenda FOperacao = TOperacaoEncomenda::oePostagem;
    std::shared_ptr<TCliente> FRemetente;
    std::shared_ptr<TCliente> FDestinatario;
    std::shared_ptr<TCliente> FEntregador;
    QList<TPagtoEncomenda *> FPagtos;
    QList<TCidade *> FCidades;
    QList<TFormaPagto *> FFormasPagto;
    tarsel::widgets::EntityListModel *FModelCidades = nullptr;
    tarsel::widgets::EntityListModel *FModelItens = nullptr;
    tarsel::widgets::EntityListModel *FModelFormas = nullptr;
    tarsel::widgets::EntityListModel *FModelPagamentos = nullptr;
    // The discount pair sets one edit from the other; neither change runs again.
    bool FAtualizandoDesconto = false;
};
