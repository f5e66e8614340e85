/*
 * Builds the passenger block as two panels, one for the document and one for name, phone and
 * e-mail, and wires the document edit's exit to a lookup and the phone edit's focus, exit and
 * validation to its mask handling. The lookup needs the ticket and both proxies set by the host.
 * It asks the passenger service by document first and then the person service. Whatever it
 * attaches to the ticket is registered with the frame's own factory. Found values go only into the
 * edits. The phone mask is set on each entry and dropped when a stored phone is shown or when only
 * mask characters are left.
 */
#include "Modules.Kova.Passageiro.h"

#include "Core.Views.Api.h"
#include "Core.Views.Layout.h"
#include "Core.Views.Loading.h"
#include "Core.Views.Wiring.h"
#include "Domain.Model.Passageiro.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Pessoa.h"
#include "Framework.Common.Utils.h"
#include "LineEdit.h"
#include "MaskedEdit.h"
#include "Rest.Passageiro.h"
#include "Rest.Pessoa.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>

using tarsel::widgets::CharCase;
using tarsel::widgets::LineEdit;
using tarsel::widgets::MaskedEdit;

const QString TFraPassageiro::MascaraFone = QStringLiteral("\\([1-9]{2}\\)' '([2-8]|9[1-9])[0-9]{3}\\-[0-9]{4}");

// The factory exists before any lookup can adopt objects into it.
TFraPassageiro::TFraPassageiro(QWidget *AOwner) : TFrameBase(AOwner), FFactory(std::make_unique<TObjectFactory>())
{
    setObjectName(QStringLiteral("FraPassageiro"));
    resize(590, 50);

    PnlDocumento = new QFrame(this);
    PnlDocumento->setObjectName(QStringLiteral("PnlDocumento"));
    PnlDocumento->setGeometry(0, 0, 130, 50);
    tarsel::views::TFormLayout documento(PnlDocumento);
    EdtDocumento = documento.Add<LineEdit>("EdtDocumento", {4, 22, 122, 24});
    documento.Label(QStringLiteral("*Documento"), {4, 4, 122, 16}, EdtDocumento);
    EdtDocumento->setCharCase(CharCase::Upper);
    EdtDocumento->setMaxLength(15);
    // The key filter lets only digits through, so the document is typed without punctuation, up to
    // 15 characters.
    EdtDocumento->setKeyFilter([](QChar c) { return TUtils::CharControl(c, TCharMode::cmNumbersOnly); });
    documento.FinishTabOrder();

    PnlPassageiro = new QFrame(this);
    PnlPassageiro->setObjectName(QStringLiteral("PnlPassageiro"));
    PnlPassageiro->setGeometry(130, 0, 460, 50);
    tarsel::views::TFormLayout passageiro(PnlPassageiro);
    EdtNome = passageiro.Add<LineEdit>("EdtNome", {4, 22, 200, 24});
    LblNome = passageiro.Label(QStringLiteral("*Nome do Passageiro"), {4, 4, 200, 16}, EdtNome, "LblNome");
    EdtNome->setCharCase(CharCase::Upper);
    EdtNome->setMaxLength(60);
    EdtFone = passageiro.Add<MaskedEdit>("EdtFone", {210, 22, 110, 24});
    passageiro.Label(QStringLiteral("Telefone"), {210, 4, 110, 16}, EdtFone);
    EdtFone->setCharCase(CharCase::Upper);
    EdtEmail = passageiro.Add<LineEdit>("EdtEmail", {326, 22, 130, 24});
    passageiro.Label(QStringLiteral("E-mail"), {326, 4, 130, 16}, EdtEmail);
    EdtEmail->setCharCase(CharCase::Lower);
    EdtEmail->setMaxLength(60);
    passageiro.FinishTabOrder();
    // Joins the two panels' separate tab chains, so Tab from the document goes on to the name.
    QWidget::setTabOrder(EdtDocumento, EdtNome);

    tarsel::views::Connect(EdtDocumento, &LineEdit::exited, this, [this] { EdtDocumentoExit(); });
    tarsel::views::Connect(EdtFone, &LineEdit::exited, this, [this] { EdtFoneExit(); });
    // If the guarded call does not complete, aceita keeps its false start and the text is refused.
    EdtFone->setValidateHandler([this](const QString &AText, bool AComplete) {
        bool aceita = false;
        tarsel::views::Guard([&] { aceita = EdtFonePropertiesValidate(AText, AComplete); });
        return aceita;
    });
    // The frame watches the phone edit's own events to see focus-in, because the mask is applied
    // on entry.
    EdtFone->installEventFilter(this);
}

TFraPassageiro::~TFraPassageiro() = default;

bool TFraPassageiro::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // Focus-in is only observed and never consumed: the event still goes on to the base filter.
    if (AWatched == EdtFone && AEvent->type() == QEvent::FocusIn)
        tarsel::views::Guard([this] { EdtFoneEnter(); });
    return TFrameBase::eventFilter(AWatched, AEvent);
}

void TFraPassageiro::EdtDocumentoExit()
{
    const QString documento = EdtDocumento->text().trimmed();
    if (documento.isEmpty())
        return;
    // Without a ticket there is nowhere to attach a passenger, so no lookup is made.
    if (!FPassagem) {
        ViewApi()->ShowMessage(QStringLiteral("Passagem não informada"), QStringLiteral("Erro"), TMessageType::mstError,
                               TMessageButton::mbOk, false);
        return;
    }

    TLoadingScope carregando(QStringLiteral("Buscando cadastro..."));
    // A registered passenger found by document replaces the ticket's passenger and its person
    // fills the edits; no person lookup follows.
    if (TPassageiro *registrado = FFactory->Adopt(FWebServicePassageiro->BuscarPorRg(documento))) {
        FPassagem->SetPassageiro(registrado);
        PreencherPessoa(registrado->Pessoa());
        return;
    }

    // Otherwise a fresh passenger goes on the ticket before the person lookup, so the ticket holds
    // it even if that lookup throws.
    auto *novo = new TPassageiro;
    FFactory->AddObject(novo);
    FPassagem->SetPassageiro(novo);
    TPessoa *pessoa = nullptr;
    try {
        pessoa = FFactory->Adopt(FWebServicePessoa->BuscarPorRgIe(documento));
    } catch (...) {
        // A passenger on the ticket always has a person.
        auto *vazia = new TPessoa;
        FFactory->AddObject(vazia);
        novo->SetPessoa(vazia);
        throw;
    }
    if (pessoa) {
        novo->SetPessoa(pessoa);
        PreencherPessoa(pessoa);
    } else {
        auto *vazia = new TPessoa;
        FFactory->AddObject(vazia);
        novo->SetPessoa(vazia);
    }
}

void TFraPassageiro::PreencherPessoa(const TPessoa *APessoa)
{
    if (!APessoa)
        return;
    // The focus reached the name before the lookup filled it: what the agent types
    // replaces the filled name instead of being appended to it.
    EdtNome->fill(APessoa->Nome());
    // An empty stored phone or e-mail leaves what is already in the edit, rather than blanking it.
    if (!APessoa->Fone().isEmpty()) {
        // The stored phone shows as stored; the mask comes back when the agent enters.
        EdtFone->clearMask();
        EdtFone->fill(APessoa->Fone());
    }
    if (!APessoa->Email().isEmpty())
        EdtEmail->fill(APessoa->Email());
}

void TFraPassageiro::EdtFoneEnter()
{
    EdtFone->setRegExpMask(MascaraFone);
}

void TFraPassageiro::EdtFoneExit()
{
    // When stripping the mask leaves nothing, both the mask and the text go, so an untouched phone
    // keeps no placeholder.
    if (TUtils::ClearMask(EdtFone->text(), true).isEmpty()) {
        EdtFone->clearMask();
        EdtFone->clear();
    }
}

bool TFraPassageiro::EdtFonePropertiesValidate(const QString &AText, bool AComplete)
{
    // Only mask characters: the exit clears it, an untouched phone stays empty.
    if (AComplete || TUtils::ClearMask(AText, true).isEmpty())
        return true;
    // A partial number warns and returns false, which keeps the text from leaving the edit.
    ViewApi()->ShowMessage(QStringLiteral("Informe um número de telefone válido"), QStringLiteral("Aviso"),
                           TMessageType::mstWarning, TMessageButton::mbOk, false);
    return false;
}
