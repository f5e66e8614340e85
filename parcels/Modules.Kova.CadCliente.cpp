/*
 * Runs the client record form: it builds its edits, maps the form onto shared client, person,
 * address and city objects, and saves or cancels through kova::Gravar. Leaving the CPF/CNPJ or
 * RG/IE edit looks the document up, first as a client and then as a person, and MostrarEncontrado
 * shows what was found. FCliente, FPessoa and FCidade are the shared state. Anexar re-wraps
 * FCliente so that each object hung on it lives as long as the client. FormCreate must run before
 * any look-up, since it creates the services and the search helper.
 */
#include "Modules.Kova.CadCliente.h"

#include "ButtonEdit.h"
#include "Core.Views.Api.h"
#include "Core.Views.Gravacao.h"
#include "Core.Views.Layout.h"
#include "Core.Views.Loading.h"
#include "Core.Views.Wiring.h"
#include "Domain.Common.Biblioteca.h"
#include "Domain.Common.Pesquisa.h"
#include "Domain.Common.Tipos.h"
#include "Domain.Model.Cliente.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Pessoa.h"
#include "Exception.h"
#include "FixedListCombo.h"
#include "Framework.Common.Utils.h"
#include "LineEdit.h"
#include "MaskedEdit.h"
#include "Rest.Cliente.h"
#include "Rest.Endereco.h"
#include "Rest.Pessoa.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>

#include <limits>

using tarsel::widgets::ButtonEdit;
using tarsel::widgets::CharCase;
using tarsel::widgets::FixedListCombo;
using tarsel::widgets::LineEdit;
using tarsel::widgets::MaskedEdit;

// Edit masks: CmbTipoPessoaPropertiesChange picks the CPF or CNPJ mask from the person type, and
// EdtCep keeps its mask for good.
const QString TFrmCadCliente::MascaraCpf = QStringLiteral("999.999.999-99");
const QString TFrmCadCliente::MascaraCnpj = QStringLiteral("99.999.999/9999-99");
// A regular-expression mask, set only while the phone has focus (EdtFoneEnter). After the area
// code it accepts four digits starting 2 to 8, or five digits starting 9 then 1 to 9, then a dash
// and four digits; for example "(11) 3456-7890" or "(11) 91234-5678".
const QString TFrmCadCliente::MascaraFone = QStringLiteral("\\([1-9]{2}\\)' '([2-8]|9[1-9])[0-9]{3}\\-[0-9]{4}");
const QString TFrmCadCliente::MascaraCep = QStringLiteral("99999-999");

namespace {

// Key filter for the code, RG/IE, number and city code edits, so that typing lets only digits
// through.
QChar SoDigitos(QChar AChar)
{
    return TUtils::CharControl(AChar, TCharMode::cmNumbersOnly);
}

// A code field's text as a 32-bit integer; anything else is a conversion error.
int CodigoInteiro(const QString &ATexto)
{
    // toInt fails on an empty string, on non-digits and on values beyond int range. For example,
    // "3000000000" throws EConvertError instead of wrapping around.
    bool ok = false;
    const int codigo = ATexto.trimmed().toInt(&ok);
    if (!ok)
        throw tarsel::EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(ATexto));
    return codigo;
}

} // namespace

TFrmCadCliente::TFrmCadCliente(QWidget *AOwner) : TFrmRegBase(AOwner)
{
    BuildControls();
}

TFrmCadCliente::TFrmCadCliente(tarsel::xdata::XDataClient *AXDataClient) : TFrmRegBase(AXDataClient)
{
    BuildControls();
}

TFrmCadCliente::~TFrmCadCliente()
{
    FPesquisa.reset();
    // Our DestroyObjects must run while this part of the window still exists.
    FormDestroy();
}

void TFrmCadCliente::BuildControls()
{
    setObjectName(QStringLiteral("FrmCadCliente"));
    SetTitle(QStringLiteral("106 - Cadastro de Clientes"));

    // The group boxes only frame edits: GrpContato (y 100 to 166) holds the phone row at 134, and
    // GrpEndereco (y 172 to 288) holds the address rows at 206 and 252.
    QWidget *area = ClientArea();
    // The frames go first, so that the fields drawn over them take the clicks.
    GrpContato = new QGroupBox(QStringLiteral("Informações de Contato"), area);
    GrpContato->setObjectName(QStringLiteral("GrpContato"));
    GrpContato->setGeometry(8, 100, 626, 66);
    GrpEndereco = new QGroupBox(QStringLiteral("Informações de Endereço"), area);
    GrpEndereco->setObjectName(QStringLiteral("GrpEndereco"));
    GrpEndereco->setGeometry(8, 172, 626, 116);

    tarsel::views::TFormLayout layout(area);
    // Puts a 16-pixel label just above an edit and returns it. EdtNome at (16, 70, 300 wide) gets
    // its label at (16, 54, 300, 16). LblCpfCnpj and LblRgIe start blank, and
    // CmbTipoPessoaPropertiesChange writes their texts.
    const auto caption = [&layout](const QString &AText, QWidget *AEdit) {
        const QRect r = AEdit->geometry();
        return layout.Label(AText, {r.x(), r.y() - 16, r.width(), 16}, AEdit);
    };

    // Room for a code's digits beside its search button.
    EdtCodigo = layout.Add<ButtonEdit>("EdtCodigo", {16, 24, 110, 24});
    caption(QStringLiteral("Código"), EdtCodigo);
    SetControlTag(EdtCodigo, 4);
    EdtCodigo->setKeyFilter(SoDigitos);
    EdtDtCadastro = layout.Add<LineEdit>("EdtDtCadastro", {132, 24, 100, 24});
    caption(QStringLiteral("Dt. Cadastro"), EdtDtCadastro);
    EdtSituacao = layout.Add<LineEdit>("EdtSituacao", {238, 24, 110, 24});
    caption(QStringLiteral("Situação"), EdtSituacao);
    // Display-only fields: disabled, they only show what ObjectToForm writes.
    for (LineEdit *fixo : {EdtDtCadastro, EdtSituacao}) {
        SetControlTag(fixo, TagKeepAsDesigned);
        fixo->setEnabled(false);
    }
    CmbTipoPessoa = layout.Add<FixedListCombo>("CmbTipoPessoa", {354, 24, 140, 24});
    caption(QStringLiteral("*Tipo de Pessoa"), CmbTipoPessoa);
    SetControlTag(CmbTipoPessoa, 1);
    // The item index is what the code reads: 0 maps to tpFisica and any other index to tpJuridica,
    // both in FormToObject and in ExibirPessoa.
    CmbTipoPessoa->setItems({{QStringLiteral("FÍSICA"), 0}, {QStringLiteral("JURÍDICA"), 1}});

    EdtNome = layout.Add<LineEdit>("EdtNome", {16, 70, 300, 24});
    caption(QStringLiteral("*Nome"), EdtNome);
    EdtNome->setMaxLength(60);
    EdtCpfCnpj = layout.Add<MaskedEdit>("EdtCpfCnpj", {322, 70, 150, 24});
    LblCpfCnpj = caption(QString(), EdtCpfCnpj);
    LblCpfCnpj->setObjectName(QStringLiteral("LblCpfCnpj"));
    // Starts with the CNPJ mask until a person type is picked.
    EdtCpfCnpj->setEditMask(MascaraCnpj);
    EdtRgIe = layout.Add<LineEdit>("EdtRgIe", {478, 70, 148, 24});
    LblRgIe = caption(QString(), EdtRgIe);
    LblRgIe->setObjectName(QStringLiteral("LblRgIe"));
    EdtRgIe->setMaxLength(15);
    EdtRgIe->setKeyFilter(SoDigitos);

    EdtFone = layout.Add<MaskedEdit>("EdtFone", {16, 134, 150, 24});
    caption(QStringLiteral("Telefone"), EdtFone);
    EdtEmail = layout.Add<LineEdit>("EdtEmail", {172, 134, 454, 24});
    caption(QStringLiteral("E-mail"), EdtEmail);
    EdtEmail->setMaxLength(60);
    EdtEmail->setCharCase(CharCase::Lower);

    EdtLogradouro = layout.Add<LineEdit>("EdtLogradouro", {16, 206, 380, 24});
    caption(QStringLiteral("Logradouro"), EdtLogradouro);
    EdtLogradouro->setMaxLength(100);
    EdtNumero = layout.Add<LineEdit>("EdtNumero", {402, 206, 60, 24});
    caption(QStringLiteral("Número"), EdtNumero);
    EdtNumero->setMaxLength(5);
    EdtNumero->setKeyFilter(SoDigitos);
    EdtComplemento = layout.Add<LineEdit>("EdtComplemento", {468, 206, 158, 24});
    caption(QStringLiteral("Complemento"), EdtComplemento);
    EdtComplemento->setMaxLength(100);
    EdtCep = layout.Add<MaskedEdit>("EdtCep", {16, 252, 90, 24});
    caption(QStringLiteral("CEP"), EdtCep);
    EdtCep->setEditMask(MascaraCep);
    EdtBairro = layout.Add<LineEdit>("EdtBairro", {112, 252, 230, 24});
    caption(QStringLiteral("Bairro"), EdtBairro);
    EdtBairro->setMaxLength(50);
    EdtCodCidade = layout.Add<ButtonEdit>("EdtCodCidade", {348, 252, 100, 24});
    caption(QStringLiteral("Cidade"), EdtCodCidade);
    EdtCodCidade->setKeyFilter(SoDigitos);
    EdtNomeCidade = layout.Add<LineEdit>("EdtNomeCidade", {454, 252, 130, 24});
    EdtUfCidade = layout.Add<LineEdit>("EdtUfCidade", {590, 252, 36, 24});
    // Disabled: ExibirCidade fills these from FCidade, so they are never typed in.
    for (LineEdit *fixo : {EdtNomeCidade, EdtUfCidade}) {
        SetControlTag(fixo, TagKeepAsDesigned);
        fixo->setEnabled(false);
    }
    layout.FinishTabOrder();

    using tarsel::views::Connect;
    Connect(EdtCodigo, &QLineEdit::returnPressed, this, [this] {
        if (Tag() == 0 || Tag() == 1)
            LocalizarCliente();
    });
    Connect(EdtCodigo, &ButtonEdit::buttonClicked, this, [this](int AIndex) {
        if (AIndex == 0)
            ActSearch->trigger();
    });
    Connect(CmbTipoPessoa, &FixedListCombo::changed, this, [this] { CmbTipoPessoaPropertiesChange(); });
    Connect(EdtCpfCnpj, &LineEdit::exited, this, [this] { EdtCpfCnpjExit(); });
    Connect(EdtRgIe, &LineEdit::exited, this, [this] { EdtRgIeExit(); });
    Connect(EdtFone, &LineEdit::exited, this, [this] { EdtFoneExit(); });
    Connect(EdtCodCidade, &LineEdit::exited, this, [this] { EdtCodCidadeExit(); });
    Connect(EdtCodCidade, &ButtonEdit::buttonClicked, this, [this](int AIndex) {
        if (AIndex == 0)
            PesquisarCidade();
    });
    // The edits report leaving through the exited signal but have no enter signal, so FocusIn is
    // caught by eventFilter.
    EdtFone->installEventFilter(this);
    EdtCodCidade->installEventFilter(this);
}

void TFrmCadCliente::FormCreate()
{
    TFrmRegBase::FormCreate();
    // The services need the XData client, which is only available from FormCreate on; every
    // look-up handler depends on these having been made.
    FWebServiceCliente = std::make_unique<IClienteRest>(GetXDataClient());
    FWebServiceCidade = std::make_unique<ICidadeRest>(GetXDataClient());
    FWebServicePessoa = std::make_unique<IPessoaRest>(GetXDataClient());
    FPesquisa = std::make_unique<Domain::Common::Pesquisa::TPesquisa>(GetXDataClient());
    SetInativeControlFocus(EdtCodigo);
    SetActiveControlFocus(CmbTipoPessoa);
}

bool TFrmCadCliente::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::FocusIn) {
        if (AWatched == EdtFone)
            tarsel::views::Guard([this] { EdtFoneEnter(); });
        else if (AWatched == EdtCodCidade)
            tarsel::views::Guard([this] { EdtCodCidadeEnter(); });
    }
    // Always passes the event on, so the watched edits still get their focus.
    return TFrmRegBase::eventFilter(AWatched, AEvent);
}

std::shared_ptr<TCliente> TFrmCadCliente::Executar(std::shared_ptr<TCliente> ACliente, int AOperacao)
{
    std::shared_ptr<TCliente> cliente = TFrmRegBase::Executar<TCliente>(std::move(ACliente), AOperacao);
    // A client the server never stored is no client for the caller.
    if (cliente && cliente->Id().isNull())
        return nullptr;
    return cliente;
}

void TFrmCadCliente::DestroyObjects()
{
    TFrmRegBase::DestroyObjects();
    // Runs after the base. Dropping FCliente also drops the person, address and city Anexar
    // attached to it, unless a caller of Executar still holds the client.
    FCliente.reset();
    FPessoa.reset();
    FCidade.reset();
}

void TFrmCadCliente::ApplyState()
{
    TFrmRegBase::ApplyState();
    // A document once shown is never edited again.
    if (EdtCpfCnpj->isEnabled())
        EdtCpfCnpj->setEnabled(DigitosDocumento().isEmpty());
    if (EdtRgIe->isEnabled())
        EdtRgIe->setEnabled(EdtRgIe->text().isEmpty());
    EdtEmail->setCharCase(CharCase::Lower);
}

QString TFrmCadCliente::DigitosDocumento() const
{
    // The document's digits only; empty when the edit shows nothing but the mask, which is how the
    // code tells that no document was typed.
    return TUtils::ClearMask(EdtCpfCnpj->text(), true);
}

void TFrmCadCliente::FormToObject()
{
    if (CmbTipoPessoa->itemIndex() < 0)
        ViewApi()->ShowMessage(QStringLiteral("Informe o TIPO DE PESSOA"), QStringLiteral("Aviso"),
                               TMessageType::mstWarning, TMessageButton::mbOk, true);
    // A document with wrong check digits could never be found again: the parcel form and
    // the client picker refuse it before any look-up. Checked only while it can be mended.
    const QString documento = DigitosDocumento();
    if (EdtCpfCnpj->isEnabled() && !documento.isEmpty()) {
        const bool cnpj = CmbTipoPessoa->itemIndex() == 1;
        // Length is checked before the check digits. For example, a CPF typed as "123.456.789-0"
        // gives 10 digits and counts as invalid.
        const bool valido = cnpj ? documento.size() == 14 && TBibliotecaUtils::ECnpjValido(documento)
                                 : documento.size() == 11 && TBibliotecaUtils::ECpfValido(documento);
        if (!valido)
            ViewApi()->ShowMessage(EdtCpfCnpj,
                                   (cnpj ? QStringLiteral("CNPJ") : QStringLiteral("CPF")) +
                                       QStringLiteral(" inválido. Confira o número e digite novamente."),
                                   QStringLiteral("Aviso"), TMessageType::mstWarning, true);
    }
    // The address keeps a 16-bit number: a larger one would be stored as another number.
    const int numero = EdtNumero->text().isEmpty() ? 0 : EdtNumero->text().toInt();
    if (numero > std::numeric_limits<qint16>::max())
        ViewApi()->ShowMessage(EdtNumero, QStringLiteral("O NÚMERO deve ser de no máximo 32767"),
                               QStringLiteral("Aviso"), TMessageType::mstWarning, true);

    if (!FCliente)
        FCliente = std::make_shared<TCliente>();
    if (!FPessoa)
        FPessoa = std::make_shared<TPessoa>();
    // The client gets the form's person only when it does not already point at it, and Anexar then
    // keeps that person alive with the client.
    if (FCliente->Pessoa() != FPessoa.get()) {
        FCliente->SetPessoa(FPessoa.get());
        Anexar(FPessoa);
    }
    TPessoa *pessoa = FPessoa.get();
    pessoa->SetTipo(CmbTipoPessoa->itemIndex() == 0 ? TTipoPessoa::tpFisica : TTipoPessoa::tpJuridica);
    pessoa->SetNome(EdtNome->text());
    pessoa->SetCpfCnpj(EdtCpfCnpj->text());
    pessoa->SetRgIe(EdtRgIe->text());
    pessoa->SetFone(EdtFone->text());
    pessoa->SetEmail(EdtEmail->text());
    // An address is created only once per person; later saves rewrite the same one.
    if (!pessoa->Endereco()) {
        auto endereco = std::make_shared<TEndereco>();
        pessoa->SetEndereco(endereco.get());
        Anexar(endereco);
    }
    TEndereco *endereco = pessoa->Endereco();
    endereco->SetLogradouro(EdtLogradouro->text());
    // Safe to narrow here only because numbers above 32767 were warned about above.
    endereco->SetNumero(qint16(numero));
    endereco->SetComplemento(EdtComplemento->text());
    endereco->SetCep(EdtCep->text());
    endereco->SetBairro(EdtBairro->text());
    // When no city is chosen, SetCidade is not called and the address's city is left as it was.
    if (FCidade) {
        endereco->SetCidade(FCidade.get());
        Anexar(FCidade);
    }
}

void TFrmCadCliente::ObjectToForm()
{
    TFrmRegBase::ObjectToForm();
    // No client, for example when a search was cancelled or a code was not found, leaves the form
    // through GoBack.
    if (!FCliente) {
        GoBack();
        return;
    }
    if (TPessoa *pessoa = FCliente->Pessoa()) {
        // A person the server has not stored yet has no code.
        EdtCodigo->setText(pessoa->Codigo() ? QString::number(pessoa->Codigo()) : QString());
        // Aliases the client's pointer, so the person lives as long as the client's answer graph.
        FPessoa = std::shared_ptr<TPessoa>(FCliente, pessoa);
    }
    ExibirPessoa();
    EdtDtCadastro->setText(QLocale().toString(FCliente->DtCadastro(), QLocale::ShortFormat));
    EdtSituacao->setText(SituacaoPadraoToStr(FCliente->Situacao()));
}

void TFrmCadCliente::ClearForm()
{
    EdtCodigo->clear();
    EdtDtCadastro->clear();
    EdtSituacao->clear();
    LimparPessoa();
    LimparCidade();
}

void TFrmCadCliente::SaveObject()
{
    // Replaces FCliente with the server's answer, then hands it on as the transition object.
    Gravar([this] { FCliente = Compartilhar(FWebServiceCliente->Salvar(FCliente.get())); });
    SetTransitionObj(FCliente);
}

void TFrmCadCliente::DeleteObject()
{
    Gravar([this] { FWebServiceCliente->Cancelar(FCliente ? FCliente->Id() : QUuid()); });
}

void TFrmCadCliente::Gravar(const std::function<void()> &AEscrita)
{
    // The write may have reached the server: the window shows what it holds now, or
    // closes when that cannot be found, so the agent never sends it twice.
    kova::TAposIncerteza apos;
    apos.Recarregar = [this] { RecarregarAposFalha(); };
    // Any outcome other than dgGravada ends the action with EAbort. When the outcome is unknown,
    // RecarregarAposFalha shows the server's copy first.
    if (kova::Gravar(this, AEscrita, apos) != kova::TDesfechoGravacao::dgGravada)
        throw tarsel::EAbort();
}

void TFrmCadCliente::RecarregarGravado()
{
    RecarregarAposFalha();
}

// Looks up by Id when the client has one; otherwise by the typed document, sent with its mask.
// With neither, or when nothing is found, it throws EAbort. FPessoa is reset so that ObjectToForm
// takes the reloaded client's person.
void TFrmCadCliente::RecarregarAposFalha()
{
    std::shared_ptr<TCliente> cliente;
    if (FCliente && !FCliente->Id().isNull())
        cliente = Compartilhar(FWebServiceCliente->BuscarPorId(FCliente->Id()));
    else if (!DigitosDocumento().isEmpty())
        cliente = Compartilhar(FWebServiceCliente->BuscarPorCpfCnpj(EdtCpfCnpj->text()));
    if (!cliente)
        throw tarsel::EAbort();
    FCliente = std::move(cliente);
    FPessoa.reset();
    ObjectToForm();
}

void TFrmCadCliente::LoadTransitionObject()
{
    // The transition object must be a TCliente; a null one leaves FCliente and FPessoa null.
    FCliente = std::static_pointer_cast<TCliente>(TransitionObj());
    // The handed client's person is the one a save sends.
    FPessoa = FCliente && FCliente->Pessoa() ? std::shared_ptr<TPessoa>(FCliente, FCliente->Pessoa()) : nullptr;
    // A document handed in already filled (the parcel form and the client picker found
    // no client for it) is locked here, so it is looked up as if typed: a person the
    // server already holds (a passenger) becomes the new client's person, where a new
    // person with the same document would be refused at the save.
    if (!FCliente || !FCliente->Id().isNull() || !FPessoa || !FPessoa->Id().isNull())
        return;
    const QString documento = TUtils::ClearMask(FPessoa->CpfCnpj(), true);
    if (documento.isEmpty())
        return;
    std::shared_ptr<TPessoa> pessoa;
    {
        // The loading message shows only while the call runs and closes at the end of the block.
        TLoadingScope buscando(QStringLiteral("Buscando cadastro..."));
        pessoa = Compartilhar(FWebServicePessoa->BuscarPorCpfCnpj(documento));
    }
    if (!pessoa)
        return;
    FPessoa = std::move(pessoa);
    FCliente->SetPessoa(FPessoa.get());
    Anexar(FPessoa);
}

void TFrmCadCliente::ActSearchExecute()
{
    TFrmRegBase::ActSearchExecute();
    // A cancelled search gives null, and ObjectToForm then goes back.
    FCliente = FPesquisa->PesquisarCliente(false);
    FPessoa.reset();
    ObjectToForm();
}

void TFrmCadCliente::LocalizarCliente()
{
    // An empty code goes back; a code that is not a number throws EConvertError through
    // CodigoInteiro.
    const QString codigo = EdtCodigo->text().trimmed();
    if (codigo.isEmpty()) {
        GoBack();
        return;
    }
    FCliente = Compartilhar(FWebServiceCliente->BuscarPorCodigo(CodigoInteiro(codigo)));
    FPessoa.reset();
    ObjectToForm();
}

void TFrmCadCliente::CmbTipoPessoaPropertiesChange()
{
    // Index 0 and 1 set the labels and mask and send the focus to the name. Index -1, set by
    // LimparPessoa, clears the labels, mask and document.
    switch (CmbTipoPessoa->itemIndex()) {
    case 0:
        LblCpfCnpj->setText(QStringLiteral("CPF"));
        LblRgIe->setText(QStringLiteral("RG"));
        EdtCpfCnpj->setEditMask(MascaraCpf);
        EdtNome->setFocus(Qt::OtherFocusReason);
        break;
    case 1:
        LblCpfCnpj->setText(QStringLiteral("CNPJ"));
        LblRgIe->setText(QStringLiteral("Inscrição Estadual"));
        EdtCpfCnpj->setEditMask(MascaraCnpj);
        EdtNome->setFocus(Qt::OtherFocusReason);
        break;
    default:
        LblCpfCnpj->clear();
        LblRgIe->clear();
        EdtCpfCnpj->clearMask();
        EdtCpfCnpj->clear();
        break;
    }
}

void TFrmCadCliente::MostrarEncontrado(std::shared_ptr<TCliente> ACliente, std::shared_ptr<TPessoa> APessoa)
{
    // A found client replaces the edited one, and the form switches to altering it.
    if (ACliente) {
        FCliente = std::move(ACliente);
        FPessoa.reset();
        ObjectToForm();
        ActAlterExecute();
        return;
    }
    // Only a person was found: it becomes FPessoa, so the next FormToObject attaches it to the new
    // client. With neither found, nothing changes.
    if (APessoa) {
        FPessoa = std::move(APessoa);
        ExibirPessoa();
    }
}

void TFrmCadCliente::EdtCpfCnpjExit()
{
    // Disabling a focused edit passes the focus on: that is no agent leaving it.
    if (!EdtCpfCnpj->isEnabled() || DigitosDocumento().isEmpty())
        return;
    // Sent as shown, with the mask.
    const QString documento = EdtCpfCnpj->text();
    std::shared_ptr<TCliente> cliente;
    std::shared_ptr<TPessoa> pessoa;
    {
        TLoadingScope buscando(QStringLiteral("Buscando cadastro..."));
        // The person look-up runs only when no client holds the document.
        cliente = Compartilhar(FWebServiceCliente->BuscarPorCpfCnpj(documento));
        if (!cliente)
            pessoa = Compartilhar(FWebServicePessoa->BuscarPorCpfCnpj(documento));
    }
    MostrarEncontrado(std::move(cliente), std::move(pessoa));
}

void TFrmCadCliente::EdtRgIeExit()
{
    // The RG/IE is sent as typed, digits only.
    const QString documento = EdtRgIe->text();
    if (!EdtRgIe->isEnabled() || documento.isEmpty())
        return;
    std::shared_ptr<TCliente> cliente;
    std::shared_ptr<TPessoa> pessoa;
    {
        TLoadingScope buscando(QStringLiteral("Buscando cadastro..."));
        cliente = Compartilhar(FWebServiceCliente->BuscarPorRgIe(documento));
        if (!cliente)
            pessoa = Compartilhar(FWebServicePessoa->BuscarPorRgIe(documento));
    }
    MostrarEncontrado(std::move(cliente), std::move(pessoa));
}

void TFrmCadCliente::ExibirPessoa()
{
    if (!FPessoa) {
        LimparPessoa();
        return;
    }
    const TPessoa *pessoa = FPessoa.get();
    CmbTipoPessoa->setItemIndex(pessoa->Tipo() == TTipoPessoa::tpFisica ? 0 : 1);
    // The look-up runs once the focus has moved on, to an edit it may fill.
    EdtNome->fill(pessoa->Nome());
    // The document and RG/IE are filled only when empty, so the one just typed and looked up is
    // kept as the agent wrote it.
    if (DigitosDocumento().isEmpty())
        EdtCpfCnpj->fill(TUtils::ClearMask(pessoa->CpfCnpj(), true));
    if (EdtRgIe->text().isEmpty())
        EdtRgIe->fill(pessoa->RgIe());
    EdtFone->fill(pessoa->Fone());
    EdtEmail->fill(pessoa->Email());
    if (TEndereco *endereco = pessoa->Endereco()) {
        EdtLogradouro->fill(endereco->Logradouro());
        // A stored number of 0 shows as "0".
        EdtNumero->fill(QString::number(endereco->Numero()));
        EdtComplemento->fill(endereco->Complemento());
        EdtCep->fill(TUtils::ClearMask(endereco->Cep(), true));
        EdtBairro->fill(endereco->Bairro());
        if (TCidade *cidade = endereco->Cidade())
            FCidade = std::shared_ptr<TCidade>(FPessoa, cidade);
        else
            FCidade.reset();
        ExibirCidade();
    }
}

void TFrmCadCliente::LimparPessoa()
{
    CmbTipoPessoa->setItemIndex(-1);
    EdtNome->clear();
    EdtCpfCnpj->clear();
    EdtRgIe->clear();
    EdtFone->clear();
    EdtEmail->clear();
    EdtLogradouro->clear();
    EdtNumero->clear();
    EdtComplemento->clear();
    EdtCep->clear();
    EdtBairro->clear();
}

void TFrmCadCliente::ExibirCidade()
{
    if (!FCidade) {
        LimparCidade();
        return;
    }
    EdtCodCidade->setText(QString::number(FCidade->Codigo()));
    EdtNomeCidade->setText(FCidade->Nome());
    // The state's UF is left empty when the city has no state.
    EdtUfCidade->setText(FCidade->Estado() ? FCidade->Estado()->Uf() : QString());
}

void TFrmCadCliente::LimparCidade()
{
    EdtCodCidade->clear();
    EdtNomeCidade->clear();
    EdtUfCidade->clear();
}

void TFrmCadCliente::EdtFoneEnter()
{
    // The mask is set on entry and removed on exit when no digit was typed, so an untouched phone
    // is saved as empty text, not as the mask's literals.
    EdtFone->setRegExpMask(MascaraFone);
}

void TFrmCadCliente::EdtFoneExit()
{
    if (EdtFone->isEnabled() && TUtils::ClearMask(EdtFone->text(), true).isEmpty()) {
        EdtFone->clearMask();
        EdtFone->clear();
    }
}

void TFrmCadCliente::EdtCodCidadeEnter()
{
    SetStatusMessage(QStringLiteral("F2 - Pesquisar"));
}

void TFrmCadCliente::EdtCodCidadeExit()
{
    // Clears the "F2 - Pesquisar" hint set on entry, even when the edit is disabled.
    ClearStatusMessage();
    if (!EdtCodCidade->isEnabled())
        return;
    const QString codigo = EdtCodCidade->text().trimmed();
    if (codigo.isEmpty()) {
        FCidade.reset();
        LimparCidade();
        return;
    }
    // A code the server does not know gives a null city, and ExibirCidade then clears the city
    // fields.
    FCidade = Compartilhar(FWebServiceCidade->BuscarPorCodigo(CodigoInteiro(codigo)));
    ExibirCidade();
}

void TFrmCadCliente::PesquisarCidade()
{
    // A cancelled search gives null, which clears the city fields.
    FCidade = FPesquisa->PesquisarCidade();
    ExibirCidade();
}
