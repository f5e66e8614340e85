/*
 * Runs the dialog that rebooks a sold ticket onto another service stretch or refunds it, showing
 * the matching value panel with an editable fee, and for rebooking a discount, a payment panel and
 * an optional paper ticket. The static entry points create the form and call the matching Preparar
 * method, which fills values from the ticket and fetches the fee percentage. That method uses the
 * REST clients built in FormCreate, so FormCreate must already have run. FormShow lays out the
 * panels and, for rebooking, sets up and fetches a paper ticket. BtnOkClick checks the fee,
 * payments, confirmation and authorizations, then writes through kova::Gravar, while done() gives
 * a held paper ticket back on any close that is not confirmed.
 */
#include "Modules.Kova.OperacoesPassagem.h"

#include "Core.Common.Components.h"
#include "Core.Views.Api.h"
#include "Core.Views.Layout.h"
#include "Core.Views.Loading.h"
#include "Core.Views.Wiring.h"
#include "DecimalEdit.h"
#include "Domain.Model.Autorizacao.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Servico.h"
#include "Domain.Model.TabelaPreco.h"
#include "Framework.Common.Utils.h"
#include "Core.Views.Gravacao.h"
#include "LineEdit.h"
#include "LookupCombo.h"
#include "Modules.Kova.Pagamento.Painel.h"
#include "Passagem.Application.BilheteBloco.h"
#include "Passagem.Domain.Model.BlocoPassagem.h"
#include "Passagem.Presentation.Rest.BlocoPassagem.h"
#include "Rest.Parametro.h"
#include "Rest.Passagem.h"
#include "Rest.Util.h"
#include "Shared.Views.Autorizacao.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QToolButton>

using tarsel::Money;
using tarsel::widgets::MoneyEdit;
using tarsel::widgets::NumericEdit;

namespace {

// Observation length limit in characters, enforced by LimitarObs on every edit of MemObs.
constexpr int kMaxObs = 255;
// Shown by BtnOkClick when the fee, in cents, is above its base: the amount paid for rebooking, or
// the ticket value for a refund.
const QString kTaxaMaior = QStringLiteral("O valor da taxa não pode ser maior que o valor da passagem.");

// Rounds to cents with ties to the even cent: 10.125 becomes 10.12 and 10.135 becomes 10.14.
Money R(Money AValue)
{
    return AValue.roundedToCents(tarsel::Rounding::HalfEven);
}

// APerc % of ABase in cents, as it is sent and summed, so that the edit shows the amount
// the totals use; 0 when the base is not above zero.
Money Percentual(double APerc, Money ABase)
{
    if (ABase <= Money())
        return Money();
    // Worked example: 10% of 45.67 is 4.567, which rounds to 4.57.
    return R(Money::fromLongDouble(static_cast<long double>(APerc) / 100.0L * ABase.toLongDouble()));
}

// AValor as a percentage of ABase; 0 when the base is not above zero.
double PercentualDe(Money AValor, Money ABase)
{
    if (ABase <= Money())
        return 0;
    // Not rounded, so it need not invert Percentual exactly: 4.57 of 45.67 gives about 10.0066%.
    // FAtualizandoPar keeps that figure from being fed back into the amount.
    return static_cast<double>(AValor.toLongDouble() * 100.0L / ABase.toLongDouble());
}

// Adds a money edit at x=140 on row AY with its caption to the left as a buddy label. Values are
// non-negative and limited to 10 typed characters. Read-only edits also take no focus, so Tab
// skips them.
MoneyEdit *Valor(tarsel::views::TFormLayout &ALayout, const char *ANome, const QString &ACaption, int AY, bool AEditavel)
{
    auto *edit = ALayout.Add<MoneyEdit>(ANome, {140, AY, 100, 24});
    ALayout.Label(ACaption, {8, AY + 4, 130, 16}, edit);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setAllowNegative(false);
    edit->setMaxInputLength(10);
    if (!AEditavel) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
    }
    return edit;
}

// Adds the percentage edit at x=246, to the right of the money edit on the same row AY, shown with
// a " %" suffix and limited to 6 typed characters.
NumericEdit *Percentagem(tarsel::views::TFormLayout &ALayout, const char *ANome, int AY)
{
    auto *edit = ALayout.Add<NumericEdit>(ANome, {246, AY, 90, 24});
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setDisplaySuffix(QStringLiteral(" %"));
    edit->setAllowNegative(false);
    edit->setMaxInputLength(6);
    return edit;
}

// Puts the caret after the last character of the edit.
void CursorNoFim(QLineEdit *AEdit)
{
    AEdit->setCursorPosition(int(AEdit->text().size()));
}

} // namespace

// Only builds widgets here. The REST clients and the paper ticket helper come later, in
// FormCreate.
TFrmOperacoesPassagem::TFrmOperacoesPassagem(QWidget *AOwner) : TFrmWebClientBase(AOwner)
{
    setObjectName(QStringLiteral("FrmOperacoesPassagem"));
    BtnMaximize->hide();
    CriarControles();
}

TFrmOperacoesPassagem::~TFrmOperacoesPassagem() = default;

// Creates every widget with its size and signal wiring. The panels' positions, their visibility
// and the window-wide tab order are set later, by AjustarLayout.
void TFrmOperacoesPassagem::CriarControles()
{
    // Paper ticket.
    PnlBilhete = new QFrame(this);
    PnlBilhete->setObjectName(QStringLiteral("PnlBilhete"));
    PnlBilhete->resize(360, 56);
    {
        tarsel::views::TFormLayout layout(PnlBilhete);
        // The number is shown, not typed: the paper ticket helper writes it through MostrarNumero,
        // and MarcarEmissaoPosterior or ChkEmitirPosteriormenteChange write "0". The key filter
        // only lets digits through, and length is capped at 14.
        EdtNumeroPassagem = layout.Add<tarsel::widgets::LineEdit>("EdtNumeroPassagem", {8, 24, 110, 24});
        layout.Label(QStringLiteral("*Número"), {8, 6, 110, 16}, EdtNumeroPassagem);
        EdtNumeroPassagem->setReadOnly(true);
        EdtNumeroPassagem->setMaxLength(14);
        EdtNumeroPassagem->setFocusPolicy(Qt::NoFocus);
        EdtNumeroPassagem->setKeyFilter([](QChar c) { return TUtils::CharControl(c, TCharMode::cmNumbersOnly); });
        BtnInutilizar = layout.Button("BtnInutilizar", QStringLiteral("Inutilizar Bilhete"), {124, 22, 110, 28});
        ChkEmitirPosteriormente = layout.Add<QCheckBox>("ChkEmitirPosteriormente", {240, 4, 118, 48},
                                                        QStringLiteral("Emitir passagem\nposteriormente"));
        ChkEmitirPosteriormente->setStyleSheet(QStringLiteral("QCheckBox { }"));
        // Sets the panel's own tab order. AjustarLayout later overrides it with the order for the
        // whole window.
        layout.FinishTabOrder();
    }
    // QCheckBox::clicked is emitted only on user interaction, not by setChecked.
    // MarcarEmissaoPosterior can therefore check the box without running
    // ChkEmitirPosteriormenteChange and giving a ticket back.
    tarsel::views::Connect(BtnInutilizar, &QPushButton::clicked, this, [this] { BtnInutilizarClick(); });
    tarsel::views::Connect(ChkEmitirPosteriormente, &QCheckBox::clicked, this, [this] { ChkEmitirPosteriormenteChange(); });

    // Rebooking values.
    PnlValoresRemarcacao = new QFrame(this);
    PnlValoresRemarcacao->setObjectName(QStringLiteral("PnlValoresRemarcacao"));
    PnlValoresRemarcacao->setFrameShape(QFrame::StyledPanel);
    PnlValoresRemarcacao->resize(360, 196);
    {
        tarsel::views::TFormLayout layout(PnlValoresRemarcacao);
        // The rows sit 30 pixels apart, with the total at 162. Passage, paid and difference are
        // read-only. Discount and fee each have a percentage edit beside them on the same row.
        EdtValorPassagemRemarcacao = Valor(layout, "EdtValorPassagemRemarcacao", QStringLiteral("Valor da Passagem"), 8, false);
        EdtValorPagoRemarcacao = Valor(layout, "EdtValorPagoRemarcacao", QStringLiteral("Valor Pago"), 38, false);
        EdtValorDiferencaRemarcacao = Valor(layout, "EdtValorDiferencaRemarcacao", QStringLiteral("Valor Diferença"), 68, false);
        EdtValorDescontoRemarcacao = Valor(layout, "EdtValorDescontoRemarcacao", QStringLiteral("Desconto"), 98, true);
        EdtPercDescontoRemarcacao = Percentagem(layout, "EdtPercDescontoRemarcacao", 98);
        EdtValorTaxaRemarcacao = Valor(layout, "EdtValorTaxaRemarcacao", QStringLiteral("Taxa de Remarcação"), 128, true);
        EdtPercTaxaRemarcacao = Percentagem(layout, "EdtPercTaxaRemarcacao", 128);
        EdtValorTotalRemarcacao = Valor(layout, "EdtValorTotalRemarcacao", QStringLiteral("Total"), 162, false);
        QFont negrito = EdtValorTotalRemarcacao->font();
        negrito.setBold(true);
        EdtValorTotalRemarcacao->setFont(negrito);
        layout.FinishTabOrder();
    }
    // Each money edit and its percentage edit are kept in step by a pair of handlers. Both
    // handlers end by recomputing the total.
    tarsel::views::Connect(EdtPercDescontoRemarcacao, &NumericEdit::valueChanged, this, [this] { EdtPercDescontoRemarcacaoChange(); });
    tarsel::views::Connect(EdtValorDescontoRemarcacao, &MoneyEdit::valueChanged, this, [this] { EdtValorDescontoRemarcacaoChange(); });
    tarsel::views::Connect(EdtPercTaxaRemarcacao, &NumericEdit::valueChanged, this, [this] { EdtPercTaxaRemarcacaoChange(); });
    tarsel::views::Connect(EdtValorTaxaRemarcacao, &MoneyEdit::valueChanged, this, [this] { EdtValorTaxaRemarcacaoChange(); });

    // Refund values.
    PnlValores = new QFrame(this);
    PnlValores->setObjectName(QStringLiteral("PnlValores"));
    PnlValores->setFrameShape(QFrame::StyledPanel);
    PnlValores->resize(360, 104);
    {
        tarsel::views::TFormLayout layout(PnlValores);
        // The refund's ticket value is read-only. Only the fee and its percentage are editable.
        EdtValor = Valor(layout, "EdtValor", QStringLiteral("Valor da Passagem"), 8, false);
        EdtTaxa = Valor(layout, "EdtTaxa", QStringLiteral("Taxa de Devolução"), 38, true);
        EdtPercTaxa = Percentagem(layout, "EdtPercTaxa", 38);
        EdtTotal = Valor(layout, "EdtTotal", QStringLiteral("Total à Devolver"), 72, false);
        QFont negrito = EdtTotal->font();
        negrito.setBold(true);
        EdtTotal->setFont(negrito);
        layout.FinishTabOrder();
    }
    tarsel::views::Connect(EdtPercTaxa, &NumericEdit::valueChanged, this, [this] { EdtPercTaxaChange(); });
    tarsel::views::Connect(EdtTaxa, &MoneyEdit::valueChanged, this, [this] { EdtTaxaChange(); });

    // Stays uninitialised until FormCreate calls Inicializar with the REST client.
    PnlPagamento = new TPainelPagamento(this);

    auto *lblObs = new QLabel(QStringLiteral("Obs. / Informações Adicionais"), this);
    lblObs->setObjectName(QStringLiteral("LblObs"));
    MemObs = new QPlainTextEdit(this);
    MemObs->setObjectName(QStringLiteral("MemObs"));
    MemObs->setTabChangesFocus(true);
    lblObs->setBuddy(MemObs);
    // Checked on every change, so pasted text over kMaxObs is caught at once.
    tarsel::views::Connect(MemObs, &QPlainTextEdit::textChanged, this, [this] { LimitarObs(); });

    BtnOk = new QPushButton(QStringLiteral("&Ok"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    // With autoDefault off, neither button becomes the dialog's default when it takes focus. Enter
    // in the observation is handled by FormKeyDown instead.
    for (QPushButton *botao : {BtnOk, BtnCancel})
        botao->setAutoDefault(false);
    tarsel::views::SetOkCancelIcons(BtnOk, BtnCancel);
    tarsel::views::Connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    // reject() goes through done(), which gives a held paper ticket back.
    tarsel::views::Connect(BtnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TFrmOperacoesPassagem::FormCreate()
{
    // The base class runs first because it provides the XData client that every REST wrapper below
    // shares.
    TFrmWebClientBase::FormCreate();
    tarsel::xdata::XDataClient *client = GetXDataClient();
    FWebServiceBilhete = std::make_unique<IBilheteBlocoRest>(client);
    FWebServiceUtil = std::make_unique<IUtilRest>(client);
    FWebServiceParametroEmpresa = std::make_unique<IParametroEmpresaRest>(client);
    FWebServiceParametroUnidade = std::make_unique<IParametroUnidadeRest>(client);
    FWebServicePassagem = std::make_unique<IPassagemRest>(client);
    // The two messages are the panel's texts for an overpayment and for a mismatch with the total.
    // The callback lets the panel run the same OK path as BtnOk.
    PnlPagamento->Inicializar(client, Factory(), QStringLiteral("Valor do pagamento maior que o valor da passagem"),
                              QStringLiteral("O valor dos pagamentos não confere com o total da passagem"),
                              [this] { BtnOkClick(); });
    // These hooks let the paper ticket helper read the line, the block kind and the deferred-issue
    // state, and let it update this window. Linha reads FServico, which only PrepararRemarcacao
    // sets.
    TJanelaBilhete janela;
    janela.Janela = this;
    janela.Linha = [this] { return FServico->IdLinha(); };
    janela.TipoBloco = [this] { return GetTipoBloco(FPassagem); };
    janela.MostrarNumero = [this](const QString &ANumero) { EdtNumeroPassagem->setText(ANumero); };
    janela.EmissaoPosteriorHabilitada = [this] { return ChkEmitirPosteriormente->isEnabled(); };
    // Makes the same screen changes as checking the box by hand, but does not call Estornar.
    janela.MarcarEmissaoPosterior = [this] {
        ChkEmitirPosteriormente->setChecked(true);
        EdtNumeroPassagem->setText(QStringLiteral("0"));
        BtnInutilizar->setEnabled(false);
    };
    janela.FecharSemBilhete = true;
    FBilhete = std::make_unique<TBilheteEmUso>(FWebServiceBilhete.get(), Factory(), std::move(janela));
}

// Null before FormCreate, or whenever the helper holds no paper ticket.
TBilheteBloco *TFrmOperacoesPassagem::Bilhete() const
{
    return FBilhete ? FBilhete->Bilhete() : nullptr;
}

bool TFrmOperacoesPassagem::UtilizaBloco() const
{
    return FBilhete && FBilhete->UtilizaBloco();
}

// Example: for boarding at 14:00 the window opens at 11:00. At exactly 11:00 no fee applies,
// because the comparison is strict; at 11:01 it does.
bool TFrmOperacoesPassagem::DentroJanelaTaxa(const QDateTime &AAgora, const QDateTime &AEmbarque)
{
    return AAgora > AEmbarque.addSecs(-qint64(MinutosTaxa) * 60);
}

// Asks the server on each call, so the fee window follows the server's clock rather than the
// workstation's.
QDateTime TFrmOperacoesPassagem::DataHoraServidor()
{
    return FWebServiceUtil->BuscarDataHora();
}

// BtnOkClick calls this again, so the check made when OK is pressed uses the time at confirmation,
// not the time the window opened.
bool TFrmOperacoesPassagem::DentroJanelaTaxa()
{
    return DentroJanelaTaxa(DataHoraServidor(), FPassagem->DtEmbarque());
}

// Only the four listed types can be gratuity, and only when the discount equals the whole value.
// An elderly ticket worth 50.00 with a 50.00 discount is gratuity; with a 25.00 discount it is
// normal.
TTipoBlocoPassagem TFrmOperacoesPassagem::GetTipoBloco(const TPassagem *APassagem)
{
    switch (APassagem->Tipo()) {
    case TTipoPassagem::tpIdoso:
    case TTipoPassagem::tpPasseLivre:
    case TTipoPassagem::tpAgFederal:
    case TTipoPassagem::tpIdJovem:
        if (APassagem->Valor() == APassagem->ValorDesconto())
            return TTipoBlocoPassagem::tblGratuidade;
        break;
    default:
        break;
    }
    return TTipoBlocoPassagem::tblNormal;
}

void TFrmOperacoesPassagem::PrepararRemarcacao(TPassagem *APassagem, TServicoTrajeto *ANovoServico)
{
    FPassagem = APassagem;
    FOperacao = TTipoOperacaoPassagem::topRemarcacao;
    FServico = ANovoServico;
    SetTitle(QStringLiteral("Remarcação de Passagens"));

    const Money pago = FPassagem->ValorTotal();
    const Money tabela = FServico->Valor();
    // Worked example: paid 80, new price 100 gives a passage value of 100 and a difference of 20.
    // Paid 120, new price 100 gives 120 and a difference of 0, so the difference is never
    // negative.
    const Money valorPassagem = tabela >= pago ? tabela : pago;
    EdtValorPassagemRemarcacao->setValue(valorPassagem);
    EdtValorPagoRemarcacao->setValue(pago);
    EdtValorDiferencaRemarcacao->setValue(valorPassagem - pago);

    // Fetched once and kept. BtnOkClick compares the typed percentage against this value to decide
    // whether a lower fee needs authorization.
    FPercTaxaConfigurado = FWebServiceParametroEmpresa->BuscarValorPercentual(QStringLiteral("PERCTAXAREMARC"));
    EdtPercTaxaRemarcacao->setValue(DentroJanelaTaxa() ? FPercTaxaConfigurado : 0);
    // Called directly so the fee amount follows the percentage whether or not setValue signalled a
    // change. The base is the amount paid: 10% of 80.00 gives 8.00.
    EdtPercTaxaRemarcacaoChange();

    if (const TOperacaoPassagem *operacao = FPassagem->OperacaoSelecionada())
        MemObs->setPlainText(operacao->Obs());
    // Runs again here so the total reflects the fee and an empty discount, even if no handler
    // fired.
    CalcularTotalRemarcacao();
}

void TFrmOperacoesPassagem::PrepararDevolucao(TPassagem *APassagem, const QString &AAutorizacao)
{
    FPassagem = APassagem;
    FOperacao = TTipoOperacaoPassagem::topDevolucao;
    FAutorizacao = AAutorizacao;
    SetTitle(QStringLiteral("Devolução de Passagens"));

    // The refund base is the ticket's subtotal. For example, a subtotal of 100.00 at 10% gives a
    // fee of 10.00 and 90.00 to refund.
    EdtValor->setValue(FPassagem->ValorSubTotal());
    FPercTaxaConfigurado = FWebServiceParametroEmpresa->BuscarValorPercentual(QStringLiteral("PERCTAXADEVOL"));
    EdtPercTaxa->setValue(DentroJanelaTaxa() ? FPercTaxaConfigurado : 0);
    EdtPercTaxaChange();
    AtualizarTotalDevolucao();

    if (const TOperacaoPassagem *operacao = FPassagem->OperacaoSelecionada())
        MemObs->setPlainText(operacao->Obs());
}

void TFrmOperacoesPassagem::FormShow()
{
    if (FOperacao == TTipoOperacaoPassagem::topRemarcacao) {
        PnlPagamento->Controller()->BuscarFormasPagto();
        // Configurar must run before AjustarLayout, because the layout shows the paper ticket
        // panel only when UtilizaBloco() is true. The stock mode applies when the unit parameter
        // equals "BLOCO".
        FBilhete->Configurar(FWebServiceParametroUnidade->BuscarValorTexto(QStringLiteral("TIPOBILHETEPASSAGEM"))
                                 == QLatin1String("BLOCO"),
                             true);
        AjustarLayout();
        // No ticket left may end here: the window then closes.
        tarsel::views::Guard([this] { FBilhete->Buscar(); });
        // Starts with no payments. CalcularTotalRemarcacao then passes the current total to the
        // controller, whose payment forms were just loaded.
        PnlPagamento->SetPagamentos({});
        ViewApi()->SetFocus(EdtValorDescontoRemarcacao);
        CalcularTotalRemarcacao();
    } else {
        AjustarLayout();
        ViewApi()->SetFocus(EdtTaxa);
    }
}

// Stacks the panels from y=44 and sizes the window to fit. For a refund, the values sit at 44 and
// end at 148, the width is 392, the memo sits at 174, the buttons at 244 and the window is 288
// high.
void TFrmOperacoesPassagem::AjustarLayout()
{
    const bool remarcacao = FOperacao == TTipoOperacaoPassagem::topRemarcacao;
    PnlBilhete->setVisible(remarcacao && UtilizaBloco());
    // Deferred issue is not offered for federal-agent tickets, nor when no ticket has been
    // prepared.
    ChkEmitirPosteriormente->setEnabled(FPassagem && FPassagem->Tipo() != TTipoPassagem::tpAgFederal);
    PnlValores->setVisible(!remarcacao);
    PnlValoresRemarcacao->setVisible(remarcacao);
    PnlPagamento->setVisible(remarcacao);

    constexpr int margem = 16;
    int y = 44;
    if (PnlBilhete->isVisible()) {
        PnlBilhete->move(margem, y);
        // With the paper ticket panel shown, the values move down to 44+56+4=104.
        y += PnlBilhete->height() + 4;
    }
    QFrame *valores = remarcacao ? PnlValoresRemarcacao : PnlValores;
    valores->move(margem, y);
    int largura = margem + valores->width() + margem;
    int fim = y + valores->height();
    if (remarcacao) {
        // The payment panel goes to the right of the values, at x=16+360+16=392, and the taller of
        // the two sets where the observation starts.
        PnlPagamento->move(margem + valores->width() + 16, y);
        largura += PnlPagamento->width() + 16;
        fim = qMax(fim, y + PnlPagamento->height());
    }
    const int larguraObs = largura - 2 * margem;
    // The label has no member pointer, so it is found by the object name CriarControles gave it.
    auto *lblObs = findChild<QLabel *>(QStringLiteral("LblObs"));
    lblObs->setGeometry(margem, fim + 8, larguraObs, 16);
    MemObs->setGeometry(margem, fim + 26, larguraObs, 60);
    const int botoes = fim + 26 + 60 + 10;
    // Cancel is right-aligned with a 16-pixel margin, and OK sits 99 pixels to its left.
    BtnCancel->setGeometry(largura - margem - 95, botoes, 95, 30);
    BtnOk->setGeometry(BtnCancel->x() - 99, botoes, 95, 30);
    resize(largura, botoes + 30 + 14);

    // Tab order in screen order: paper ticket, values, payment, observation, buttons.
    QList<QWidget *> ordem;
    if (PnlBilhete->isVisible())
        ordem << BtnInutilizar << ChkEmitirPosteriormente;
    if (remarcacao)
        ordem << EdtValorDescontoRemarcacao << EdtPercDescontoRemarcacao << EdtValorTaxaRemarcacao
              << EdtPercTaxaRemarcacao << PnlPagamento->CmbFormaPagto << PnlPagamento->EdtValorPagamento;
    else
        ordem << EdtTaxa << EdtPercTaxa;
    ordem << MemObs << BtnOk << BtnCancel;
    // Links each widget to the next, so Tab follows the list from its first entry to its last.
    for (int i = 1; i < ordem.size(); ++i)
        QWidget::setTabOrder(ordem.at(i - 1), ordem.at(i));
}

// --- Value pairs ---------------------------------------------------------------------

void TFrmOperacoesPassagem::EdtPercDescontoRemarcacaoChange()
{
    // Example: with a difference of 20.00, typing 15 sets the discount to 3.00. That setValue
    // re-enters EdtValorDescontoRemarcacaoChange, which sees the flag and only recomputes the
    // total.
    if (!FAtualizandoPar) {
        FAtualizandoPar = true;
        EdtValorDescontoRemarcacao->setValue(
            Percentual(EdtPercDescontoRemarcacao->value(), EdtValorDiferencaRemarcacao->value()));
        FAtualizandoPar = false;
        CursorNoFim(EdtPercDescontoRemarcacao);
    }
    CalcularTotalRemarcacao();
}

void TFrmOperacoesPassagem::EdtValorDescontoRemarcacaoChange()
{
    // The reverse of the handler above: a discount of 3.00 on a difference of 20.00 sets the
    // percentage to 15.
    if (!FAtualizandoPar) {
        FAtualizandoPar = true;
        EdtPercDescontoRemarcacao->setValue(
            PercentualDe(EdtValorDescontoRemarcacao->value(), EdtValorDiferencaRemarcacao->value()));
        FAtualizandoPar = false;
        CursorNoFim(EdtValorDescontoRemarcacao);
    }
    CalcularTotalRemarcacao();
}

void TFrmOperacoesPassagem::EdtPercTaxaRemarcacaoChange()
{
    if (!FAtualizandoPar) {
        FAtualizandoPar = true;
        // The rebooking fee is a percentage of the amount paid, not of the difference: 10% of
        // 80.00 gives 8.00.
        EdtValorTaxaRemarcacao->setValue(Percentual(EdtPercTaxaRemarcacao->value(), EdtValorPagoRemarcacao->value()));
        FAtualizandoPar = false;
        CursorNoFim(EdtPercTaxaRemarcacao);
    }
    CalcularTotalRemarcacao();
}

void TFrmOperacoesPassagem::EdtValorTaxaRemarcacaoChange()
{
    if (!FAtualizandoPar) {
        FAtualizandoPar = true;
        EdtPercTaxaRemarcacao->setValue(PercentualDe(EdtValorTaxaRemarcacao->value(), EdtValorPagoRemarcacao->value()));
        FAtualizandoPar = false;
        CursorNoFim(EdtValorTaxaRemarcacao);
    }
    CalcularTotalRemarcacao();
}

void TFrmOperacoesPassagem::EdtPercTaxaChange()
{
    if (!FAtualizandoPar) {
        FAtualizandoPar = true;
        // The refund fee is a percentage of the ticket value: 10% of 100.00 gives 10.00.
        EdtTaxa->setValue(Percentual(EdtPercTaxa->value(), EdtValor->value()));
        FAtualizandoPar = false;
        CursorNoFim(EdtPercTaxa);
    }
    AtualizarTotalDevolucao();
}

void TFrmOperacoesPassagem::EdtTaxaChange()
{
    if (!FAtualizandoPar) {
        FAtualizandoPar = true;
        EdtPercTaxa->setValue(PercentualDe(EdtTaxa->value(), EdtValor->value()));
        FAtualizandoPar = false;
        CursorNoFim(EdtTaxa);
    }
    AtualizarTotalDevolucao();
}

void TFrmOperacoesPassagem::AtualizarTotalDevolucao()
{
    // Example: 100.00 minus a fee of 10.00 gives 90.00. The fee is rounded to cents first, as it
    // is when sent to the server.
    EdtTotal->setValue(EdtValor->value() - R(EdtTaxa->value()));
}

void TFrmOperacoesPassagem::CalcularTotalRemarcacao()
{
    // Returns early during a refund, because the rebooking edits may still change while a refund
    // is prepared.
    if (FOperacao != TTipoOperacaoPassagem::topRemarcacao)
        return;
    // Each term is rounded to cents: a difference of 20.00, minus a discount of 3.00, plus a fee
    // of 8.00 gives 25.00, which the payment panel must then collect.
    const Money total = R(EdtValorDiferencaRemarcacao->value()) - R(EdtValorDescontoRemarcacao->value())
                        + R(EdtValorTaxaRemarcacao->value());
    EdtValorTotalRemarcacao->setValue(total);
    // Skipped while the payment panel has no controller.
    if (PnlPagamento->Controller())
        PnlPagamento->Controller()->SetValorTotal(R(total));
}

void TFrmOperacoesPassagem::LimitarObs()
{
    const QString texto = MemObs->toPlainText();
    // Text within the limit becomes the fallback for the next edit that goes over it.
    if (texto.size() <= kMaxObs) {
        FObsAnterior = texto;
        return;
    }
    // An edit that goes over the limit is dropped whole rather than cut. Adding 10 characters to a
    // 250-character text restores the 250. Truncation to 255 is used only if the stored text is
    // itself too long.
    const QString mantido = FObsAnterior.size() <= kMaxObs ? FObsAnterior : texto.left(kMaxObs);
    // Blocks signals so that setPlainText does not call LimitarObs again.
    const QSignalBlocker bloqueio(MemObs);
    MemObs->setPlainText(mantido);
    MemObs->moveCursor(QTextCursor::End);
    FObsAnterior = mantido;
}

// --- Paper ticket ----------------------------------------------------------------------

void TFrmOperacoesPassagem::ChkEmitirPosteriormenteChange()
{
    TLoadingScope carregando(QStringLiteral("Atualizando bilhetes..."));
    // Checking the box gives the held ticket back and shows "0". Unchecking it fetches a fresh
    // ticket. Both cases are server calls, shown under a loading message.
    if (ChkEmitirPosteriormente->isChecked()) {
        EdtNumeroPassagem->setText(QStringLiteral("0"));
        FBilhete->Estornar();
        BtnInutilizar->setEnabled(false);
    } else {
        FBilhete->Buscar();
        BtnInutilizar->setEnabled(true);
    }
}

void TFrmOperacoesPassagem::BtnInutilizarClick()
{
    FBilhete->Inutilizar();
}

void TFrmOperacoesPassagem::done(int AResult)
{
    // A held paper ticket goes back to the stock unless the operation took it; the
    // window closes even when the server refuses to take it back, and when the answer is
    // lost its caller reloads.
    if (!kova::TRetornoJanela(AResult).Confirmada() && FBilhete && FBilhete->EstornarAoFechar())
        AResult = kova::kGravacaoIncerta;
    TFrmWebClientBase::done(AResult);
}

// --- OK ----------------------------------------------------------------------------------

void TFrmOperacoesPassagem::FormKeyDown(int &AKey, Qt::KeyboardModifiers AShift)
{
    // Enter or Return in the observation presses OK, and the key is cleared so the memo does not
    // get it. With Shift held, the key is left alone.
    if ((AKey == Qt::Key_Return || AKey == Qt::Key_Enter) && !(AShift & Qt::ShiftModifier) && focusWidget() == MemObs) {
        AKey = 0;
        BtnOkClick();
    }
}

void TFrmOperacoesPassagem::BtnOkClick()
{
    // The steps run in a fixed order: fee check, payment check, confirmation, authorization codes,
    // then the write. Any refusal returns before the server is called.
    const bool remarcacao = FOperacao == TTipoOperacaoPassagem::topRemarcacao;
    // A fee above what the ticket is worth would charge or refund a negative amount.
    MoneyEdit *taxa = remarcacao ? EdtValorTaxaRemarcacao : EdtTaxa;
    const Money base = remarcacao ? EdtValorPagoRemarcacao->value() : EdtValor->value();
    // Both sides are compared in cents, so a difference below one cent does not block the
    // operation.
    if (R(taxa->value()) > R(base)) {
        ViewApi()->ShowMessage(taxa, kTaxaMaior, QStringLiteral("Aviso"), TMessageType::mstWarning, false);
        return;
    }
    // A rebooking is recorded paid in full, or the drawer comes out short.
    if (remarcacao && !PnlPagamento->ConferirPagamentos())
        return;

    if (ViewApi()->ShowMessage(remarcacao ? QStringLiteral("Confirma a remarcação da passagem?")
                                          : QStringLiteral("Confirma a devolução da passagem?"),
                               QStringLiteral("Confirmação"), TMessageType::mstConfirmation,
                               TMessageButton::mbYesNoFocusNo, false)
        != TMessageReturn::msrYes)
        return;

    // chaves owns every authorization key, and autorizacoes points into it. Both live until this
    // method returns, which covers the write.
    TObjectFactory chaves;
    QList<TChaveAutorizacao *> autorizacoes;
    auto adicionarChave = [&](TOperacaoAutorizacao AOperacao, const QString &ACodigo) {
        auto *chave = new TChaveAutorizacao(AOperacao, ACodigo);
        chaves.AddObject(chave);
        autorizacoes << chave;
    };
    // A refund starts with the code the caller obtained. A rebooking sends its codes only as keys.
    QString codigo = remarcacao ? QString() : FAutorizacao;

    // A discount authorization is asked only for rebooking a normal ticket with a discount above
    // zero, and only while the company parameter is on. An empty code means the request was
    // cancelled, and nothing is written.
    if (remarcacao && EdtValorDescontoRemarcacao->value() > Money() && FPassagem->Tipo() == TTipoPassagem::tpNormal
        && FWebServiceParametroEmpresa->BuscarValorLogico(QStringLiteral("AUTORIZACAODESCVENDAPASS"))) {
        const QString desconto = TFrmSolicitarAutorizacao::SolicitarAutorizacao(TOperacaoAutorizacao::oaDescVenda);
        if (desconto.isEmpty())
            return;
        adicionarChave(TOperacaoAutorizacao::oaDescVenda, desconto);
    }

    // A refund that already has the caller's code skips this step. A rebooking is always checked.
    if (remarcacao || FAutorizacao.isEmpty()) {
        const double percentual = remarcacao ? EdtPercTaxaRemarcacao->value() : EdtPercTaxa->value();
        // Example: configured at 10%, typing 5% inside the fee window asks for a code when the
        // parameter is on. Outside the window a lower percentage is accepted without one.
        if (percentual < FPercTaxaConfigurado && DentroJanelaTaxa()
            && FWebServiceParametroEmpresa->BuscarValorLogico(remarcacao ? QStringLiteral("AUTORIZACAODESCREMARCPASS")
                                                                         : QStringLiteral("AUTORIZACAODESCDEVOLPASS"))) {
            const TOperacaoAutorizacao operacao =
                remarcacao ? TOperacaoAutorizacao::oaDescRemarc : TOperacaoAutorizacao::oaDescDevol;
            const QString reducao = TFrmSolicitarAutorizacao::SolicitarAutorizacao(operacao);
            if (reducao.isEmpty())
                return;
            adicionarChave(operacao, reducao);
            // For a refund, the new code replaces the empty caller code that Devolver sends.
            if (!remarcacao)
                codigo = reducao;
        }
    }

    // A held paper ticket whose write may have been carried out is not given back.
    auto esquecerBilhete = [this] { FBilhete->Liberar(); };
    const auto concluir = [this] {
        // The paper ticket now belongs to the rebooked ticket.
        FBilhete->Liberar();
        accept();
    };
    if (remarcacao) {
        // What the ticket was, for a refused rebooking: the caller's ticket stays as the
        // server has it.
        TServico *servico = FPassagem->Servico();
        TTrajetoLinha *trajeto = FPassagem->Trajeto();
        TBilheteBloco *bilhete = FPassagem->Bilhete();
        const QDateTime embarque = FPassagem->DtEmbarque();
        const bool emitida = FPassagem->Emitida();
        const Money valor = FPassagem->Valor(), tarifa = FPassagem->ValorTarifa(), desconto = FPassagem->ValorDesconto();
        // Captures by reference the values saved just above, to put them back if the write throws.
        auto restaurar = [&] {
            FPassagem->SetServico(servico);
            FPassagem->SetTrajeto(trajeto);
            FPassagem->SetBilhete(bilhete);
            FPassagem->SetDtEmbarque(embarque);
            FPassagem->SetEmitida(emitida);
            FPassagem->SetValor(valor);
            FPassagem->SetValorTarifa(tarifa);
            FPassagem->SetValorDesconto(desconto);
        };
        TLoadingScope carregando(QStringLiteral("Remarcando passagem..."));
        FPassagem->SetServico(FServico->Servico());
        FPassagem->SetDtEmbarque(FServico->DtSaida());
        // The stretch is null when the new service has no route.
        FPassagem->SetTrajeto(FServico->Trajeto() ? FServico->Trajeto()->TrajetoLinha() : nullptr);
        // Deferred issue records the ticket as not yet issued.
        FPassagem->SetEmitida(!ChkEmitirPosteriormente->isChecked());
        FPassagem->SetBilhete(Bilhete());
        // The ticket is worth "Valor da Passagem": a cheaper trip hands nothing back, so
        // the ticket keeps what was paid for it (a later refund or cancellation, and the
        // payments report, read that value).
        FPassagem->SetValor(EdtValorPassagemRemarcacao->value() - FPassagem->TaxaEmb() - FPassagem->ValorSeguro()
                            - FPassagem->ValorPedagio());
        FPassagem->SetValorTarifa(FServico->ValorTarifa());
        // The discount the total was charged with, in cents like every amount sent.
        FPassagem->SetValorDesconto(R(EdtValorDescontoRemarcacao->value()));
        // Any exception out of Gravar restores the ticket's fields and is then rethrown. concluir
        // runs only when the write succeeds.
        try {
            kova::Gravar(
                this,
                [&] {
                    FWebServicePassagem->Remarcar(FPassagem, PnlPagamento->Pagamentos(),
                                                  R(EdtValorTaxaRemarcacao->value()), autorizacoes,
                                                  MemObs->toPlainText());
                },
                concluir, {esquecerBilhete, {}});
        } catch (...) {
            restaurar();
            throw;
        }
    } else {
        // A refund sends only the ticket id, the fee in cents, the authorization code and the
        // observation. The ticket object itself is not changed here.
        kova::Gravar(
            this,
            [&] { FWebServicePassagem->Devolver(FPassagem->Id(), R(EdtTaxa->value()), codigo, MemObs->toPlainText()); },
            concluir);
    }
}

// --- Entry points -------------------------------------------------------------------------

kova::TRetornoJanela TFrmOperacoesPassagem::Remarcar(TPassagem *Passagem, TServicoTrajeto *ANovoServico)
{
    // Without a ticket or a target stretch, no window opens and the result is Rejected.
    if (!Passagem || !ANovoServico)
        return kova::TRetornoJanela(QDialog::Rejected);
    // Saved before exec, because a rebooking replaces the ticket's paper ticket through
    // SetBilhete.
    TBilheteBloco *const bilheteOriginal = Passagem->Bilhete();
    std::unique_ptr<TFrmOperacoesPassagem> form(TFrmBase::CreateForm<TFrmOperacoesPassagem>());
    form->PrepararRemarcacao(Passagem, ANovoServico);
    const int resultado = form->exec();
    // The paper ticket the rebooking took lives in the window's bin, which goes with it.
    TUtils::KeepOwn(Passagem->Bilhete(), bilheteOriginal, Passagem, kova::TRetornoJanela(resultado).Confirmada(),
                    [Passagem](TBilheteBloco *AValor) { Passagem->SetBilhete(AValor); });
    form.reset();
    return kova::TRetornoJanela(resultado);
}

// No paper ticket is involved in a refund. The form is destroyed when the unique_ptr leaves scope,
// after exec returns.
kova::TRetornoJanela TFrmOperacoesPassagem::Devolver(TPassagem *Passagem, const QString &Autorizacao)
{
    if (!Passagem)
        return kova::TRetornoJanela(QDialog::Rejected);
    std::unique_ptr<TFrmOperacoesPassagem> form(TFrmBase::CreateForm<TFrmOperacoesPassagem>());
    form->PrepararDevolucao(Passagem, Autorizacao);
    return kova::TRetornoJanela(form->exec());
}
