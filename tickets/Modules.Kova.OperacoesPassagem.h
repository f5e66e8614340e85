#pragma once
// The two operations that change a sold ticket for money: rebooking it onto another
// service stretch (Remarcar) and refunding it (Devolver). Both charge a fee when the
// operation happens less than 180 minutes before boarding by the server's clock; the
// fee's percentage is a company parameter, and lowering it inside that window may need
// a manager's code.

#include "Core.Views.Gravacao.h"
#include "Core.Views.WebClientBase.h"
#include "Domain.Model.Passagem.h"
#include "Money.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class IBilheteBlocoRest;
class IParametroEmpresaRest;
class IParametroUnidadeRest;
class IPassagemRest;
class IUtilRest;
class TBilheteBloco;
class TBilheteEmUso;
class TChaveAutorizacao;
class TPagtoPassagem;
class TPainelPagamento;
class TServicoTrajeto;

enum class TTipoBlocoPassagem : quint8;

namespace tarsel::widgets {
class NumericEdit;
class LineEdit;
class MoneyEdit;
} // namespace tarsel::widgets

class TFrmOperacoesPassagem : public TFrmWebClientBase {
    Q_OBJECT
public:
    static constexpr int MinutosTaxa = 180;

    explicit TFrmOperacoesPassagem(QWidget *AOwner = nullptr);
    ~TFrmOperacoesPassagem() override;

    // Rebooks the ticket (owned by the caller, changed in place) onto the new stretch
    // (owned by the caller); true when the server recorded it. No ticket: false.
    // Incerta() on either: a write's outcome is unknown (the rebooking's, or its paper
    // ticket's hold or give-back) and the caller reloads.
    static kova::TRetornoJanela Remarcar(TPassagem *Passagem, TServicoTrajeto *ANovoServico);
    // Refunds the ticket; Autorizacao is a code the caller already obtained, or empty.
    // True when the server recorded it. No ticket: false.
    static kova::TRetornoJanela Devolver(TPassagem *Passagem, const QString &Autorizacao);

    // Whether a fee applies at the server's time AAgora for a boarding at AEmbarque:
    // later than boarding minus 180 minutes.
    static bool DentroJanelaTaxa(const QDateTime &AAgora, const QDateTime &AEmbarque);
    // The paper ticket kind of the ticket: gratuity for fully discounted elderly,
    // free-pass, federal-agent and young-ID tickets, normal otherwise.
    static TTipoBlocoPassagem GetTipoBloco(const TPassagem *APassagem);

    // The opening steps of the class functions: values, fee percentage by the server's
    // clock, observation.
    void PrepararRemarcacao(TPassagem *APassagem, TServicoTrajeto *ANovoServico);
    void PrepararDevolucao(TPassagem *APassagem, const QString &AAutorizacao);

    TTipoOperacaoPassagem Operacao() const { return FOperacao; }
    TBilheteBloco *Bilhete() const;
    bool UtilizaBloco() const;
    double PercTaxaConfigurado() const { return FPercTaxaConfigurado; }

    void BtnOkClick();
    void BtnInutilizarClick();
    void ChkEmitirPosteriormenteChange();
    void CalcularTotalRemarcacao();

    // Rebooking values.
    QFrame *PnlValoresRemarcacao = nullptr;
    tarsel::widgets::MoneyEdit *EdtValorPassagemRemarcacao = nullptr;
    tarsel::widgets::MoneyEdit *EdtValorPagoRemarcacao = nullptr;
    tarsel::widgets::MoneyEdit *EdtValorDiferencaRemarcacao = nullptr;
    tarsel::widgets::MoneyEdit *EdtValorDescontoRemarcacao = nullptr;
    tarsel::widgets::NumericEdit *EdtPercDescontoRemarcacao = nullptr;
    tarsel::widgets::MoneyEdit *EdtValorTaxaRemarcacao = nullptr;
    tarsel::widgets::NumericEdit *EdtPercTaxaRemarcacao = nullptr;
    tarsel::widgets::MoneyEdit *EdtValorTotalRemarcacao = nullptr;
    // Refund values.
    QFrame *PnlValores = nullptr;
    tarsel::widgets::MoneyEdit *EdtValor = nullptr;
    tarsel::widgets::MoneyEdit *EdtTaxa = nullptr;
    tarsel::widgets::NumericEdit *EdtPercTaxa = nullptr;
    tarsel::widgets::MoneyEdit *EdtTotal = nullptr;
    // Paper ticket (rebooking in a unit with ticket stock).
    QFrame *PnlBilhete = nullptr;
    QCheckBox *ChkEmitirPosteriormente = nullptr;
    tarsel::widgets::LineEdit *EdtNumeroPassagem = nullptr;
    QPushButton *BtnInutilizar = nullptr;
    QPlainTextEdit *MemObs = nullptr;
    TPainelPagamento *PnlPagamento = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancel = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
    void done(int AResult) override;
    void FormKeyDown(int &AKey, Qt::KeyboardModifiers AShift) override;

private:
    void CriarControles();
    void AjustarLayout();
    QDateTime DataHoraServidor();
    bool DentroJanelaTaxa();
    void LimitarObs();

    void EdtPercDescontoRemarcacaoChange();
    void EdtValorDescontoRemarcacaoChange();
    void EdtPercTaxaRemarcacaoChange();
    void EdtValorTaxaRemarcacaoChange();
    void EdtPercTaxaChange();
    void EdtTaxaChange();
    void AtualizarTotalDevolucao();

    TPassagem *FPassagem = nullptr;
    TTipoOperacaoPassagem FOperacao = TTipoOperacaoPassagem::topRemarcacao;
    TServicoTrajeto *FServico = nullptr;
    QString FAutorizacao;
    std::unique_ptr<TBilheteEmUso> FBilhete;
    double FPercTaxaConfigurado = 0;
    QString FObsAnterior;
    // A value edit being written by its pair: the pair's handler does not answer.
    bool FAtualizandoPar = false;

    std::unique_ptr<IBilheteBlocoRest> FWebServiceBilhete;
    std::unique_ptr<IUtilRest> FWebServiceUtil;
    std::unique_ptr<IParametroEmpresaRest> FWebServiceParametroEmpresa;
    std::unique_ptr<IParametroUnidadeRest> FWebServiceParametroUnidade;
    std::unique_ptr<IPassagemRest> FWebServicePassagem;
};
