/*
 * Dialog that charges an excess-baggage amount on one ticket. The constructor lays out the amount
 * field, the payment panel and the buttons. FormCreate builds the ticket REST client and
 * initialises the panel. FormShow loads the payment methods and pushes the current amount into the
 * panel's controller as its total, and every later change of the amount keeps that total in step.
 * BtnOkClick validates the amount and the payments, asks for confirmation and sends the ticket id,
 * the total and the panel's payments through kova::Gravar, with accept() as the callback. Cobrar
 * creates, runs and frees the dialog.
 */
#include "Modules.Kova.ExcessoBagagem.h"

#include "Core.Common.Components.h"
#include "Core.Views.Api.h"
#include "Core.Views.Layout.h"
#include "Core.Views.Wiring.h"
#include "DecimalEdit.h"
#include "Domain.Model.Passagem.h"
#include "Core.Views.Gravacao.h"
#include "Modules.Kova.Pagamento.Painel.h"
#include "Rest.Passagem.h"

#include <QPushButton>
#include <QToolButton>

using tarsel::Money;

TFrmExcessoBagagem::TFrmExcessoBagagem(QWidget *AOwner) : TFrmWebClientBase(AOwner)
{
    setObjectName(QStringLiteral("FrmExcessoBagagem"));
    SetTitle(QStringLiteral("Excesso de Bagagem"));
    resize(392, 330);
    BtnMaximize->hide();

    tarsel::views::TFormLayout layout(this);
    EdtValorExcesso = layout.Add<tarsel::widgets::MoneyEdit>("EdtValorExcesso", {16, 64, 120, 24});
    layout.Label(QStringLiteral("Valor cobrado"), {16, 46, 120, 16}, EdtValorExcesso);
    // The amount takes at most ten characters of input, and a minus sign is refused, so no
    // negative amount can be typed.
    EdtValorExcesso->setMaxInputLength(10);
    EdtValorExcesso->setAllowNegative(false);
    PnlPagamento = layout.Add<TPainelPagamento>("PnlPagamento", {16, 96, 360, 196});
    BtnOk = layout.Button("BtnOk", QStringLiteral("&Ok"), {182, 296, 95, 30});
    BtnCancel = layout.Button("BtnCancel", QStringLiteral("&Cancelar"), {281, 296, 95, 30});
    tarsel::views::SetOkCancelIcons(BtnOk, BtnCancel);
    tarsel::views::Connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    tarsel::views::Connect(BtnCancel, &QPushButton::clicked, this, [this] { reject(); });
    // Each change of the amount resets the panel's total, so the payments are checked against what
    // is in the field now.
    tarsel::views::Connect(EdtValorExcesso, &tarsel::widgets::MoneyEdit::valueChanged, this,
                           [this] { EdtValorExcessoChange(); });
    layout.FinishTabOrder();
}

TFrmExcessoBagagem::~TFrmExcessoBagagem() = default;

void TFrmExcessoBagagem::FormCreate()
{
    TFrmWebClientBase::FormCreate();
    // BtnOkClick relies on FWebServicePassagem being created here, so FormCreate must have run
    // before OK can be pressed.
    FWebServicePassagem = std::make_unique<IPassagemRest>(GetXDataClient());
    // The two texts are the panel's messages for payments above the charge and for payments that
    // do not add up to it. The callback lets the panel start the same OK path as the button.
    PnlPagamento->Inicializar(GetXDataClient(), Factory(),
                              QStringLiteral("Valor do pagamento maior que o valor do excesso de bagagem"),
                              QStringLiteral("O valor dos pagamentos não confere com o valor do excesso de bagagem"),
                              [this] { BtnOkClick(); });
    // The dialog starts with no payments entered.
    PnlPagamento->SetPagamentos({});
}

void TFrmExcessoBagagem::FormShow()
{
    // Payment methods are loaded each time the dialog shows. Then the amount already in the field
    // becomes the panel's total before focus moves to that field.
    PnlPagamento->Controller()->BuscarFormasPagto();
    EdtValorExcessoChange();
    EdtValorExcesso->setFocus(Qt::OtherFocusReason);
}

void TFrmExcessoBagagem::EdtValorExcessoChange()
{
    PnlPagamento->Controller()->SetValorTotal(EdtValorExcesso->value());
}

void TFrmExcessoBagagem::BtnOkClick()
{
    // Nothing to charge is no charge: the server would record an empty operation.
    if (EdtValorExcesso->value() <= Money()) {
        ViewApi()->ShowMessage(EdtValorExcesso, QStringLiteral("Informe o valor"), QStringLiteral("Aviso"),
                               TMessageType::mstWarning, false);
        return;
    }
    // The server records the charge as paid: what it is sent must be what was taken.
    if (!PnlPagamento->ConferirPagamentos())
        return;
    // The confirmation text and the request both use the panel's total, which
    // EdtValorExcessoChange keeps equal to the amount field.
    const Money valor = PnlPagamento->Controller()->ValorTotal();
    const QString texto =
        QStringLiteral("Confirma cobrança de excesso de bagagem no valor de ") + tarsel::formatMoney(valor) + QLatin1Char('?');
    if (ViewApi()->ShowMessage(texto, QStringLiteral("Confirmação"), TMessageType::mstConfirmation,
                               TMessageButton::mbYesNoFocusNo, false)
        != TMessageReturn::msrYes)
        return;
    // The lambda captures by reference, so valor and the payments are read when Gravar runs the
    // call. accept() is the callback given for after it.
    kova::Gravar(
        this, [&] { FWebServicePassagem->CobrarExcessoBag(FIdPassagem, valor, PnlPagamento->Pagamentos()); },
        [this] { accept(); });
}

kova::TRetornoJanela TFrmExcessoBagagem::Cobrar(const QUuid &IdPassagem)
{
    // The unique_ptr frees the window when Cobrar returns, whatever exec() answered.
    std::unique_ptr<TFrmExcessoBagagem> form(TFrmBase::CreateForm<TFrmExcessoBagagem>());
    form->SetIdPassagem(IdPassagem);
    // The exec() result becomes the TRetornoJanela that the caller tests.
    return kova::TRetornoJanela(form->exec());
}
