#pragma once
// The ticket form of one seat of one service stretch: sale, reservation, confirmation
// of a reservation, issue of a ticket sold for later issue, and the lap child linked to
// an adult's ticket. It shows the types offered, the fares, fees and taxes, collects the
// passenger and the payments, holds the paper ticket of units that sell on stock, and
// records the operation with one server call.
//
//   QList<int> livres = ...;   // the service's free seats, ascending
//   if (TFrmPassagem::PreencherPassagem(passagem, servico, TTipoOperacaoPassagem::topVenda,
//                                       livres, QUuid()))
//       ...   // reload the service's tickets
//
// A held paper ticket is given back whenever the form ends without recording.

#include "Core.Views.Gravacao.h"
#include "Core.Views.WebClientBase.h"
#include "Domain.Model.Passagem.h"
#include "Money.h"
#include "Passagem.Domain.Model.BlocoPassagem.h"

#include <QList>
#include <QUuid>

#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class IBilheteBlocoRest;
class ICofinsRest;
class IIcmsRest;
class IParametroEmpresaRest;
class IParametroUnidadeRest;
class IPassageiroRest;
class IPassagemRest;
class IPessoaRest;
class IPisRest;
class TFraPassageiro;
class TPainelPagamento;
class TBilheteEmUso;
class TServicoTrajeto;

namespace tarsel::widgets {
class FixedListCombo;
class LineEdit;
class MoneyEdit;
class NumericEdit;
} // namespace tarsel::widgets

class TFrmPassagem : public TFrmWebClientBase {
    Q_OBJECT
public:
    explicit TFrmPassagem(QWidget *AOwner = nullptr);
    ~TFrmPassagem() override;

    // Opens the modal form. True when it ended with OK: the operation was recorded, or
    // the server stored the sale and reported its electronic document as pending;
    // APassagem then holds what was sent. False on Cancel, Esc or close, at once without
    // a ticket, and after a write whose outcome is unknown (Incerta(): the agent was told,
    // the held paper ticket is kept, and the caller reloads; the paper ticket's own hold
    // and give-back count too). AAssentosDisponiveis receives the ticket's seat when missing. A ticket without service or stretch is warned about and ends
    // in a silent abort.
    static kova::TRetornoJanela PreencherPassagem(TPassagem *APassagem, TServicoTrajeto *AServico, TTipoOperacaoPassagem AOperacao,
                                  QList<int> &AAssentosDisponiveis, const QUuid &AIdPassagemPai);

    // The opening steps up to the modal show (PreencherPassagem runs them, then exec()).
    void Preparar(TPassagem *APassagem, TServicoTrajeto *AServico, TTipoOperacaoPassagem AOperacao,
                  QList<int> &AAssentosDisponiveis, const QUuid &AIdPassagemPai);
    bool Confirmado() const { return FConfirmado; }
    TBilheteBloco *Bilhete() const;
    bool UtilizaBloco() const;

    void CmbTipoPropertiesChange();
    void CmbAssentoPropertiesChange();
    void EdtDescontoPropertiesChange();
    void EdtPercDescontoPropertiesChange();
    void EdtDescontoExit();
    void EdtPercDescontoExit();
    void EdtTaxaEmbPropertiesChange();
    void EdtSeguroPropertiesChange();
    void EdtPedagioPropertiesChange();
    void ChkEmitirPosteriormenteClick();
    void ChkPassageiroPosteriormenteClick();
    void BtnInutilizarClick();
    void BtnOkClick();
    void BtnCancelClick();

    // Header
    QFrame *PnlBilhete = nullptr;
    tarsel::widgets::LineEdit *EdtNumeroPassagem = nullptr;
    QPushButton *BtnInutilizar = nullptr;
    QCheckBox *ChkEmitirPosteriormente = nullptr;
    QCheckBox *ChkPassageiroPosteriormente = nullptr;
    tarsel::widgets::FixedListCombo *CmbPoltrona = nullptr;
    QLabel *LblTipo = nullptr;
    tarsel::widgets::FixedListCombo *CmbTipo = nullptr;
    QLabel *LblBox = nullptr;
    tarsel::widgets::LineEdit *EdtBox = nullptr;
    TFraPassageiro *FraPassageiro = nullptr;
    // Values, fees, taxes and total
    QFrame *PnlLayoutEsquerda = nullptr;
    tarsel::widgets::MoneyEdit *EdtValorTarifa = nullptr;
    tarsel::widgets::MoneyEdit *EdtValorPromocional = nullptr;
    tarsel::widgets::MoneyEdit *EdtDescontoPadrao = nullptr;
    tarsel::widgets::MoneyEdit *EdtDesconto = nullptr;
    tarsel::widgets::NumericEdit *EdtPercDesconto = nullptr;
    tarsel::widgets::MoneyEdit *EdtDescontoTotal = nullptr;
    tarsel::widgets::MoneyEdit *EdtValorPassagem = nullptr;
    tarsel::widgets::MoneyEdit *EdtTaxaEmb = nullptr;
    tarsel::widgets::MoneyEdit *EdtSeguro = nullptr;
    tarsel::widgets::MoneyEdit *EdtPedagio = nullptr;
    tarsel::widgets::MoneyEdit *EdtValorTotal = nullptr;
    tarsel::widgets::NumericEdit *EdtAliquotaIcms = nullptr;
    tarsel::widgets::NumericEdit *EdtAliquotaPis = nullptr;
    tarsel::widgets::NumericEdit *EdtAliquotaCofins = nullptr;
    tarsel::widgets::MoneyEdit *EdtValorIcms = nullptr;
    tarsel::widgets::MoneyEdit *EdtValorPis = nullptr;
    tarsel::widgets::MoneyEdit *EdtValorCofins = nullptr;
    // Payments and observation
    QFrame *PnlLayoutDireita = nullptr;
    TPainelPagamento *PnlPagamento = nullptr;
    QPlainTextEdit *MemObs = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancel = nullptr;

    void done(int AResult) override;

protected:
    void FormCreate() override;
    void FormShow() override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    // The observation holds at most 255 characters however it is typed in (a paste too).
    void LimitarObs();
    int FObsInicio = 0;
    int FObsIncluidos = 0;
    bool FLimitandoObs = false;
    struct TAutorizacaoObtida {
        bool Pedida = false;
        QString Codigo;
    };

    TTipoPassagem TipoEscolhido() const;
    bool LinhaConvencional() const;
    bool TipoEspecial(TTipoPassagem ATipo) const;
    bool VendaOuConfirmacao() const;
    void ValidarServicoTrajeto();
    void PreencherTipos();
    void PreencherPoltronas(QList<int> &AAssentosDisponiveis);
    void AplicarLayout();
    void AjustarAltura();
    void HabilitarDescontos(TTipoPassagem ATipo);
    void AtualizarOpcoesPosteriores(TTipoPassagem ATipo);
    void CarregarDados();
    void CarregarPagamentos();
    void CarregarImpostos();
    void CalcularValores();
    void CalcularImpostos();
    void DescontoPelaPorcentagem();
    // The discount edit holds the amount in the cents the ticket takes and sends, so that
    // the edit, the totals and the request show one amount.
    void MostrarDesconto(tarsel::Money AValor);
    void ValidarDescontoIdoso();
    TTipoBlocoPassagem GetTipoBloco() const;
    // Gives the held paper ticket back as the window ends without recording; true when
    // the answer was lost.
    bool EstornarAoFechar();
    TAutorizacaoObtida SolicitarAutorizacoes();
    void CopiarParaPassagem();
    void Gravar(const QString &AAutorizacao);
    void FocarPassageiro();
    void MostrarErroEmissao(const QString &AMensagem);

    TPassagem *FPassagem = nullptr;
    TServicoTrajeto *FServicoTrajeto = nullptr;
    TTipoOperacaoPassagem FOperacao = TTipoOperacaoPassagem::topVenda;
    QUuid FIdPassagemVinculada;
    std::unique_ptr<TBilheteEmUso> FBilhete;
    bool FPassageiroPosterior = false;
    bool FCarregado = false;   // the show's loads ran; recomputations may ask the server
    bool FExibida = false;
    bool FConfirmado = false;
    bool FCalculando = false;
    bool FSeguindoDesconto = false;
    bool FGravando = false;

    std::unique_ptr<IPassagemRest> FWebServicePassagem;
    std::unique_ptr<IBilheteBlocoRest> FWebServiceBilhete;
    std::unique_ptr<IParametroEmpresaRest> FWebServiceParametroEmpresa;
    std::unique_ptr<IParametroUnidadeRest> FWebServiceParametroUnidade;
    std::unique_ptr<IIcmsRest> FWebServiceIcms;
    std::unique_ptr<IPisRest> FWebServicePis;
    std::unique_ptr<ICofinsRest> FWebServiceCofins;
    std::unique_ptr<IPassageiroRest> FWebServicePassageiro;
    std::unique_ptr<IPessoaRest> FWebServicePessoa;
};
