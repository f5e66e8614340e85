/*
 * Runs the client picker: the agent types a code or an 11-digit CPF into EdtCodigo, and leaving
 * the field makes EdtCodigoExit look the client up through the client REST service, offering to
 * register an unknown valid CPF in the client register. The edit's buttons run the client search
 * (index 0) or the register (index 1, bound to F7) instead. FCliente is the one state all handlers
 * share, and every path ends in ExibirCliente, which shows it or clears the fields. The REST
 * service and the search are built in FormCreate, so every look-up needs FormCreate to have run
 * first.
 */
#include "Modules.Kova.SelecionarCliente.h"

#include "ButtonEdit.h"
#include "Core.Common.Components.h"
#include "Core.Views.Api.h"
#include "Core.Views.Layout.h"
#include "Core.Views.Wiring.h"
#include "Domain.Common.Biblioteca.h"
#include "Domain.Common.Pesquisa.h"
#include "Domain.Model.Cliente.h"
#include "Domain.Model.Pessoa.h"
#include "Framework.Common.Utils.h"
#include "LineEdit.h"
#include "Modules.Kova.CadCliente.h"
#include "Rest.Cliente.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

using tarsel::widgets::ButtonEdit;
using tarsel::widgets::LineEdit;

// Only tcRecebedor has a text; any other value of the enum gives an empty string, which leaves the
// title and the label with no role name.
QString TipoClienteToStr(TTipoCliente AValue)
{
    switch (AValue) {
    case TTipoCliente::tcRecebedor: return QStringLiteral("RECEBEDOR");
    }
    return {};
}

TFrmSelecionarCliente::TFrmSelecionarCliente(QWidget *AOwner) : TFrmWebClientBase(AOwner)
{
    setObjectName(QStringLiteral("FrmSelecionarCliente"));
    setWindowTitle(QStringLiteral("Selecionar Cliente"));
    resize(420, 170);
    BtnMaximize->hide();

    // Each widget is placed in the client area at the rectangle given, as x, y, width and height.
    tarsel::views::TFormLayout layout(ClientArea());
    // Room for a whole CPF, or the 14 characters it takes, beside its two buttons.
    EdtCodigo = layout.Add<ButtonEdit>("EdtCodigo", {16, 32, 150, 26});
    // The label is tied to EdtCodigo, the field it names, and gets its text later from
    // SetTipoCliente.
    LblCliente = layout.Label(QString(), {16, 14, 386, 16}, EdtCodigo, "LblCliente");
    // The added button is the edit's index 1; F7 clicks it, so the key reaches
    // EdtCodUnidadePropertiesButtonClick with index 1.
    EdtCodigo->addButton(tarsel::widgets::Glyph::Add, QStringLiteral("Incluir"));
    EdtCodigo->setButtonKey(Qt::Key_F7, 1);
    EdtCodigo->setMaxLength(14);
    EdtNome = layout.Add<LineEdit>("EdtNome", {172, 32, 230, 26});
    EdtNome->setEnabled(false);
    BtnOk = layout.Button("BtnOk", QStringLiteral("&Ok"), {206, 72, 95, 30});
    BtnCancelar = layout.Button("BtnCancelar", QStringLiteral("&Cancelar"), {307, 72, 95, 30});
    tarsel::views::SetOkCancelIcons(BtnOk, BtnCancelar);
    layout.FinishTabOrder();

    // The status bar sits below the buttons (72 + 30 = 102) and shows the key hints while
    // EdtCodigo has the focus.
    StsPadrao = new QStatusBar(ClientArea());
    StsPadrao->setObjectName(QStringLiteral("StsPadrao"));
    StsPadrao->setSizeGripEnabled(false);
    StsPadrao->setGeometry(0, 112, 420, 22);

    using tarsel::views::Connect;
    // Leaving the edit runs the look-up; Enter either confirms the client already shown or runs
    // the same look-up.
    Connect(EdtCodigo, &LineEdit::exited, this, [this] { EdtCodigoExit(); });
    Connect(EdtCodigo, &QLineEdit::returnPressed, this, [this] { EdtCodigoReturn(); });
    Connect(EdtCodigo, &ButtonEdit::buttonClicked, this, [this](int AIndex) { EdtCodUnidadePropertiesButtonClick(AIndex); });
    Connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    Connect(BtnCancelar, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });
    // The filter lets eventFilter see EdtCodigo's focus-in and show the hints.
    EdtCodigo->installEventFilter(this);
    // This must come after LblCliente is built, because it writes the label's text.
    SetTipoCliente(TTipoCliente::tcRecebedor);
}

TFrmSelecionarCliente::~TFrmSelecionarCliente()
{
    FPesquisa.reset();
}

void TFrmSelecionarCliente::FormCreate()
{
    // The base runs first, because both objects below are built on the XData client that
    // GetXDataClient returns.
    TFrmWebClientBase::FormCreate();
    FWebServiceCliente = std::make_unique<IClienteRest>(GetXDataClient());
    FPesquisa = std::make_unique<Domain::Common::Pesquisa::TPesquisa>(GetXDataClient());
}

void TFrmSelecionarCliente::SetTipoCliente(TTipoCliente AValue)
{
    FTipoCliente = AValue;
    // The role's text, for example "RECEBEDOR", is capitalised through TUtils::UpperAllFirstLetter
    // and goes into both the title and the label.
    const QString tipo = TUtils::UpperAllFirstLetter(TextoTipo());
    SetTitle(QStringLiteral("Informe o ") + tipo);
    LblCliente->setText(QStringLiteral("CPF/Código - ") + tipo);
}

QString TFrmSelecionarCliente::TextoTipo() const
{
    return TipoClienteToStr(FTipoCliente);
}

std::shared_ptr<TCliente> TFrmSelecionarCliente::Selecionar(TTipoCliente ATipo)
{
    // The unique_ptr deletes the dialog on return; the shared client it hands back outlives it.
    std::unique_ptr<TFrmSelecionarCliente> dialog(TFrmBase::CreateForm<TFrmSelecionarCliente>());
    dialog->SetTipoCliente(ATipo);
    // Cancel, or any other way of ending without accept, returns null.
    if (dialog->exec() != QDialog::Accepted)
        return nullptr;
    return dialog->Cliente();
}

bool TFrmSelecionarCliente::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The hint is shown through Guard, and the event still goes on to the base filter, so the
    // focus change itself is not stopped.
    if (AWatched == EdtCodigo && AEvent->type() == QEvent::FocusIn)
        tarsel::views::Guard([this] { EdtCodigoEnter(); });
    return TFrmWebClientBase::eventFilter(AWatched, AEvent);
}

void TFrmSelecionarCliente::EdtCodigoEnter()
{
    StsPadrao->showMessage(QStringLiteral("F2 - Pesquisa | F7 - Incluir"));
}

void TFrmSelecionarCliente::EdtCodigoReturn()
{
    // Pressing Enter on the code of the client already shown confirms the dialog; EdtCodigoExit
    // then returns early, because the text still matches that client.
    if (FCliente && FCliente->Pessoa() && EdtCodigo->text() == QString::number(FCliente->Pessoa()->Codigo()))
        BtnOkClick();
    EdtCodigoExit();
}

void TFrmSelecionarCliente::EdtCodUnidadePropertiesButtonClick(int AButtonIndex)
{
    if (AButtonIndex == 0)
        FCliente = FPesquisa->PesquisarCliente(true);
    else if (AButtonIndex == 1)
        FCliente = Cadastrar(FCliente, FCliente ? 3 : 2);
    else
        return;
    // Whatever came back, null included, replaces FCliente, and ExibirCliente clears the fields
    // when it is null; the focus moves on only when there is a client.
    ExibirCliente();
    if (FCliente)
        FocusNextControl();
}

std::shared_ptr<TCliente> TFrmSelecionarCliente::Cadastrar(std::shared_ptr<TCliente> ACliente, int AOperacao)
{
    // The register is built on the same XData client, and Executar returns the client it ended
    // with.
    auto *cadastro = TFrmBase::CreateForm<TFrmCadCliente>(GetXDataClient());
    return cadastro->Executar(std::move(ACliente), AOperacao);
}

void TFrmSelecionarCliente::EdtCodigoExit()
{
    // The length of the text picks the look-up: up to 10 characters are read as a code, exactly 11
    // as a CPF, and 12 to 14 look nobody up, so the selection is cleared.
    const QString texto = EdtCodigo->text();
    std::shared_ptr<TCliente> cliente;
    if (!texto.isEmpty()) {
        // A text that still names the client shown (its code, or its CPF after TUtils::ClearMask)
        // returns before any request and keeps FCliente, so leaving the field again costs nothing.
        if (FCliente && FCliente->Pessoa()) {
            bool numero = false;
            const qint64 codigo = texto.toLongLong(&numero);
            if ((numero && codigo == FCliente->Pessoa()->Codigo()) ||
                texto == TUtils::ClearMask(FCliente->Pessoa()->CpfCnpj(), true))
                return;
        }
        // "123" goes to BuscarPorCodigo(123), while "abc" or "9999999999" fail toInt, leaving
        // cliente null, so the field is cleared.
        if (texto.size() <= 10) {
            // A code beyond 32 bits is nobody's: nothing is looked up.
            bool inteiro = false;
            const int codigo = texto.toInt(&inteiro);
            if (inteiro)
                cliente = Compartilhar(FWebServiceCliente->BuscarPorCodigo(codigo));
        } else if (texto.size() == 11) {
            // A CPF whose check digits fail only gets the information message, and cliente stays
            // null.
            if (TBibliotecaUtils::ECpfValido(texto)) {
                cliente = Compartilhar(FWebServiceCliente->BuscarPorCpfCnpj(texto));
                // An unknown valid CPF is offered for registration on the spot; on No, cliente
                // stays null.
                if (!cliente &&
                    ViewApi()->ShowMessage(QStringLiteral("O CPF informado não está cadastrado. Deseja cadastrar agora?"),
                                           QStringLiteral("Confirmação"), TMessageType::mstConfirmation,
                                           TMessageButton::mbYesNoFocusYes, false) == TMessageReturn::msrYes) {
                    // The new client is a natural person carrying the typed CPF. SetPessoa takes a
                    // raw pointer, so the person is handed to Manter together with the client, and
                    // the register opens in include mode (2).
                    auto novo = std::make_shared<TCliente>();
                    auto pessoa = std::make_shared<TPessoa>();
                    pessoa->SetTipo(TTipoPessoa::tpFisica);
                    pessoa->SetCpfCnpj(texto);
                    novo->SetPessoa(pessoa.get());
                    cliente = Cadastrar(Manter(novo, pessoa), 2);
                }
            } else {
                ViewApi()->ShowMessage(QStringLiteral("CPF inválido. Confira o número e digite novamente."),
                                       QStringLiteral("Aviso"), TMessageType::mstInformation, TMessageButton::mbOk,
                                       false);
            }
        }
    }
    // A client the server never stored is no client.
    if (cliente && cliente->Id().isNull())
        cliente.reset();
    // FCliente is replaced even by null, so a text that found nobody drops the earlier selection.
    FCliente = std::move(cliente);
    // An inactive client is cleared before the warning, so the OK button cannot accept it.
    if (FCliente && FCliente->Situacao() != TSituacaoPadrao::spAtivo) {
        LimparCliente();
        ViewApi()->ShowMessage(QStringLiteral("Este ") + TextoTipo() + QStringLiteral(" não está ativo"),
                               QStringLiteral("Aviso"), TMessageType::mstWarning, TMessageButton::mbOk, true);
    }
    ExibirCliente();
}

void TFrmSelecionarCliente::ExibirCliente()
{
    // A client without a person counts as none and is dropped as well.
    if (!FCliente || !FCliente->Pessoa()) {
        LimparCliente();
        return;
    }
    // The code is always shown, even when a CPF was typed: after a CPF look-up the field switches
    // to the person's code.
    EdtCodigo->setText(QString::number(FCliente->Pessoa()->Codigo()));
    EdtNome->setText(FCliente->Pessoa()->Nome());
}

void TFrmSelecionarCliente::LimparCliente()
{
    FCliente.reset();
    EdtCodigo->clear();
    EdtNome->clear();
}

void TFrmSelecionarCliente::BtnOkClick()
{
    if (!FCliente)
        ViewApi()->ShowMessage(EdtCodigo, QStringLiteral("Informe o ") + TextoTipo(), QStringLiteral("Aviso"),
                               TMessageType::mstWarning, true);
    // For the receiver role, a client whose person is a legal person gets a warning pointed at
    // EdtCodigo.
    if (FTipoCliente == TTipoCliente::tcRecebedor && FCliente->Pessoa() &&
        FCliente->Pessoa()->Tipo() == TTipoPessoa::tpJuridica)
        ViewApi()->ShowMessage(EdtCodigo, QStringLiteral("O ") + TextoTipo() + QStringLiteral(" deve ser uma Pessoa Física"),
                               QStringLiteral("Aviso"), TMessageType::mstWarning, true);
    accept();
}

void TFrmSelecionarCliente::BtnCancelarClick()
{
    reject();
}
