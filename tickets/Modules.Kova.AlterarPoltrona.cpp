/*
 * Seat-change dialog for one ticket: Executar fills it with the ticket and the free seats, and the
 * agent picks one in the combo. FormCreate builds the two REST clients that BtnOkClick uses, so it
 * must have run before OK is pressed. On OK the dialog checks that a seat was chosen. It asks for
 * an authorization when a reserved ticket of another unit needs one. It then hands the server call
 * to kova::Gravar, whose second callback writes the new seat into the ticket and ends the dialog
 * with Accepted.
 */
#include "Modules.Kova.AlterarPoltrona.h"

#include "Core.Common.Components.h"
#include "Core.Views.Api.h"
#include "Core.Views.Layout.h"
#include "Core.Views.Wiring.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Autorizacao.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Passagem.h"
#include "Core.Views.Gravacao.h"
#include "Rest.Parametro.h"
#include "Rest.Passagem.h"
#include "Shared.Views.Autorizacao.h"
#include "Theme.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

TFrmAlterarPoltrona::TFrmAlterarPoltrona(QWidget *AOwner) : TFrmWebClientBase(AOwner)
{
    setObjectName(QStringLiteral("FrmAlterarPoltrona"));
    SetTitle(QStringLiteral("Alterar Poltrona"));
    resize(270, 180);
    BtnMaximize->hide();

    tarsel::views::TFormLayout layout(this);
    layout.Label(QStringLiteral("Poltrona Atual"), {16, 48, 110, 16});
    LblPoltronaAtual = layout.Label(QString(), {16, 66, 110, 40}, nullptr, "LblPoltronaAtual");
    LblPoltronaAtual->setFont(tarsel::theme::UiFont(28, true));
    LblPoltronaAtual->setAlignment(Qt::AlignCenter);
    CmbPoltrona = layout.Add<QComboBox>("CmbPoltrona", {144, 74, 110, 28});
    layout.Label(QStringLiteral("Nova Poltrona"), {144, 48, 110, 16}, CmbPoltrona);
    CmbPoltrona->setEditable(false);

    BtnOk = layout.Button("BtnOk", QStringLiteral("&Ok"), {60, 130, 95, 30});
    BtnCancel = layout.Button("BtnCancel", QStringLiteral("&Cancelar"), {159, 130, 95, 30});
    tarsel::views::SetOkCancelIcons(BtnOk, BtnCancel);
    tarsel::views::Connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    // Cancel ends with Rejected, so the ticket's seat stays as it was.
    tarsel::views::Connect(BtnCancel, &QPushButton::clicked, this, [this] { reject(); });
    layout.FinishTabOrder();
}

TFrmAlterarPoltrona::~TFrmAlterarPoltrona() = default;

void TFrmAlterarPoltrona::FormCreate()
{
    TFrmWebClientBase::FormCreate();
    FWebServicePassagem = std::make_unique<IPassagemRest>(GetXDataClient());
    FWebServiceParametroEmpresa = std::make_unique<IParametroEmpresaRest>(GetXDataClient());
}

void TFrmAlterarPoltrona::FormShow()
{
    CmbPoltrona->setFocus(Qt::OtherFocusReason);
}

void TFrmAlterarPoltrona::Preencher(TPassagem *APassagem, const QList<int> &APoltronas)
{
    FPassagem = APassagem;
    LblPoltronaAtual->setText(QString::number(APassagem->NumAssento()));
    CmbPoltrona->clear();
    // Each item's text and data are both the seat number; BtnOkClick reads the number from the
    // data, not from the text.
    for (int poltrona : APoltronas)
        CmbPoltrona->addItem(QString::number(poltrona), poltrona);
    // Nothing is chosen until the agent picks a seat.
    CmbPoltrona->setCurrentIndex(-1);
}

void TFrmAlterarPoltrona::BtnOkClick()
{
    // With no seat chosen, a warning points at the combo and the dialog stays open for another
    // try.
    if (CmbPoltrona->currentIndex() < 0) {
        ViewApi()->ShowMessage(CmbPoltrona, QStringLiteral("Informar a nova poltrona"), QStringLiteral("Aviso"),
                               TMessageType::mstWarning, false);
        return;
    }
    const int novaPoltrona = CmbPoltrona->currentData().toInt();

    QString autorizacao;
    const TOperacaoPassagem *operacao = FPassagem->OperacaoSelecionada();
    const TUnidadeEmpresa *unidadeOperacao = operacao ? operacao->Unidade() : nullptr;
    const TUnidadeEmpresa *unidadeAgente = Sessao()->UnidadeSelecionada();
    // A missing unit on either side counts as the null id, so when both units are missing they
    // compare equal and no authorization is asked.
    const bool outraUnidade = (unidadeOperacao ? unidadeOperacao->Id() : QUuid())
                              != (unidadeAgente ? unidadeAgente->Id() : QUuid());
    // The company parameter is fetched from the server only when the ticket is reserved and
    // belongs to another unit, since && stops at the first false term.
    if (FPassagem->Situacao() == TSituacaoPassagem::spReservada && outraUnidade
        && FWebServiceParametroEmpresa->BuscarValorLogico(QStringLiteral("AUTORIZACAOALTRESERVOUTUN"))) {
        autorizacao = TFrmSolicitarAutorizacao::SolicitarAutorizacao(TOperacaoAutorizacao::oaReservOutraUn);
        // An empty authorization means the request was given up: nothing is sent and the dialog
        // stays open.
        if (autorizacao.isEmpty())
            return;
    }

    kova::Gravar(
        this, [&] { FWebServicePassagem->AlterarAssento(FPassagem->Id(), quint8(novaPoltrona), autorizacao); },
        [this, novaPoltrona] {
            // The ticket's seat changes only in this second callback, so NumAssento and the
            // Accepted result reach the caller together.
            FPassagem->SetNumAssento(quint8(novaPoltrona));
            accept();
        });
}

kova::TRetornoJanela TFrmAlterarPoltrona::Executar(TPassagem *Passagem, const QList<int> &PoltronasDisponiveis)
{
    // A null ticket returns Rejected without building the dialog.
    if (!Passagem)
        return kova::TRetornoJanela(QDialog::Rejected);
    // The unique_ptr deletes the dialog once exec returns, so the caller keeps only the returned
    // result and the ticket.
    std::unique_ptr<TFrmAlterarPoltrona> dialog(TFrmBase::CreateForm<TFrmAlterarPoltrona>());
    dialog->Preencher(Passagem, PoltronasDisponiveis);
    return kova::TRetornoJanela(dialog->exec());
}
