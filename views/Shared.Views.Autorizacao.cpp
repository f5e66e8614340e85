/*
 * Gets a manager's authorization code for an operation. SolicitarAutorizacao first asks the
 * server, through a client of its own, for codes the user already holds for that operation and
 * returns the first; only when there are none does it build the dialog, set its explanation from
 * TextoOperacao and return the typed code on OK, or an empty string otherwise. Every explanation
 * goes through SetTexto, which converts carriage returns into the line feeds the label breaks on.
 */
#include "Shared.Views.Autorizacao.h"

#include "Core.Client.AppClient.h"
#include "Core.Common.Components.h"
#include "Core.Views.Api.h"
#include "Core.Views.Layout.h"
#include "Core.Views.Wiring.h"
#include "Framework.Common.Utils.h"
#include "LineEdit.h"
#include "Rest.Autorizacao.h"
#include "Theme.h"
#include "XDataClient.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace {

// Closes every operation-specific explanation; the designed text ends differently.
const QString kSeTemCodigo = QStringLiteral("Se você tem um código, digite-o abaixo:");

// Returns empty for any operation not listed, which makes TextoOperacao fall back to the designed
// text.
QString Sentence(TOperacaoAutorizacao AOperacao)
{
    switch (AOperacao) {
    case TOperacaoAutorizacao::oaDescVenda:
        return QStringLiteral("Você aplicou um desconto na venda da passagem e precisa de um código de autorização para isto.");
    case TOperacaoAutorizacao::oaDescDevol:
        return QStringLiteral("Você aplicou um desconto na taxa de devolução da passagem e precisa de um código de autorização para isto.");
    case TOperacaoAutorizacao::oaDescRemarc:
        return QStringLiteral("Você aplicou um desconto na taxa de remarcação da passagem e precisa de um código de autorização para isto.");
    case TOperacaoAutorizacao::oaCancelamento:
        return QStringLiteral("Você está tentando cancelar uma passagem e precisa de um código de autorização para isto.");
    case TOperacaoAutorizacao::oaReservOutraUn:
        return QStringLiteral("Você está tentando alterar uma reserva feita por outra unidade e precisa de um código de autorização para isto.");
    case TOperacaoAutorizacao::oaDevolOutraUn:
        return QStringLiteral("Você está tentando devolver uma passagem vendida por outra unidade e precisa de um código de autorização para isto.");
    case TOperacaoAutorizacao::oaDevolucao:
        return QStringLiteral("Você está tentando devolver uma passagem e precisa de um código de autorização para isto.");
    default:
        return QString();
    }
}

// The window definition's own text.
QString DesignedText()
{
    // The two carriage returns become one blank line once SetTexto converts them.
    return Sentence(TOperacaoAutorizacao::oaReservOutraUn) + QStringLiteral("\r\rDigite o código abaixo:");
}

} // namespace

TFrmSolicitarAutorizacao::TFrmSolicitarAutorizacao(QWidget *AOwner) : TFrmBase(AOwner)
{
    setObjectName(QStringLiteral("FrmSolicitarAutorizacao"));
    SetTitle(QStringLiteral("Autorização"));
    resize(268, 256);
    BtnMaximize->hide();

    tarsel::views::TFormLayout layout(this);
    // Up to the strip's edge, so the longest explanation keeps its last line.
    LblTexto = layout.Label(QString(), {16, 44, 237, 101}, nullptr, "LblTexto");
    LblTexto->setWordWrap(true);
    LblTexto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LblTexto->setFont(tarsel::theme::UiFont(13));
    // Holds only until SolicitarAutorizacao sets the operation's text.
    SetTexto(DesignedText());

    EdtCodigo = layout.Add<tarsel::widgets::LineEdit>("EdtCodigo", {16, 148, 237, 46});
    EdtCodigo->setFont(tarsel::theme::UiFont(32, true));
    // At most MaxCodigo (6) characters.
    EdtCodigo->setMaxLength(MaxCodigo);
    // Digits only, typed or pasted (control characters pass).
    EdtCodigo->setKeyFilter([](QChar AChar) { return TUtils::CharControl(AChar, TCharMode::cmNumbersOnly); });

    BtnOk = layout.Button("BtnOk", QStringLiteral("&Ok"), {16, 202, 237, 30});
    // Without the shared components the button simply has no icon.
    if (CommonComponents)
        BtnOk->setIcon(CommonComponents->ImgList16x16.Icon(QStringLiteral("ok")));
    tarsel::views::Connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    // Runs after every control has been added, so all of them are in the tab order.
    layout.FinishTabOrder();
}

TFrmSolicitarAutorizacao::~TFrmSolicitarAutorizacao() = default;

QString TFrmSolicitarAutorizacao::TextoOperacao(TOperacaoAutorizacao AOperacao)
{
    const QString sentence = Sentence(AOperacao);
    if (sentence.isEmpty())
        return DesignedText();
    return sentence + QStringLiteral("\r\r") + kSeTemCodigo;
}

void TFrmSolicitarAutorizacao::SetTexto(const QString &AText)
{
    // Lines are broken by carriage returns; the label breaks on line feeds.
    QString shown = AText;
    // Pairs are replaced first: "a\r\nb" becomes "a\nb", whereas replacing single returns first
    // would leave "a\n\nb", a blank line.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    LblTexto->setText(shown);
}

void TFrmSolicitarAutorizacao::BtnOkClick()
{
    // An empty code keeps the dialog open and puts focus back on the edit.
    if (EdtCodigo->text().isEmpty()) {
        ViewApi()->ShowMessage(QStringLiteral("Informe o código"), QStringLiteral("Aviso"), TMessageType::mstWarning,
                               TMessageButton::mbDefault, false);
        EdtCodigo->setFocus(Qt::OtherFocusReason);
        return;
    }
    accept();
}

void TFrmSolicitarAutorizacao::FormKeyDown(int &AKey, Qt::KeyboardModifiers AShift)
{
    Q_UNUSED(AShift);
    // Only when the code edit has focus; AKey is cleared so the key counts as handled here.
    if ((AKey == Qt::Key_Return || AKey == Qt::Key_Enter) && focusWidget() == EdtCodigo) {
        AKey = 0;
        BtnOkClick();
    }
}

QString TFrmSolicitarAutorizacao::SolicitarAutorizacao(TOperacaoAutorizacao AOperacao)
{
    {
        // A client of its own, gone before any window shows.
        std::unique_ptr<tarsel::xdata::XDataClient> client = TAppClient::GetInstance()->GetNewXDataClient();
        IAutorizacaoRest autorizacoes(client.get());
        const tarsel::xdata::EntityListResult<TAutorizacao> disponiveis = autorizacoes.BuscarDisponiveisPorUsuario(AOperacao);
        // The first code in the server's list is used.
        if (!disponiveis.isEmpty())
            return disponiveis.at(0)->Codigo();
    }
    // The unique_ptr deletes the dialog on both returns below.
    std::unique_ptr<TFrmSolicitarAutorizacao> dialog(TFrmBase::CreateForm<TFrmSolicitarAutorizacao>());
    dialog->SetTexto(TextoOperacao(AOperacao));
    if (dialog->exec() == QDialog::Accepted)
        return dialog->EdtCodigo->text();
    // Rejected: the empty string callers take as giving up.
    return QString();
}
