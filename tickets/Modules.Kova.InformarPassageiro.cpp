/*
 * Dialog that sets the passenger of one ticket and stores it on the server. FormCreate builds the
 * ticket, passenger and person REST clients and lends the last two to the passenger frame.
 * FormShow gives the frame the ticket and preloads its fields from the ticket's current person.
 * BtnOkClick checks the name and document, asks for confirmation, writes the fields into the
 * ticket's passenger and person (creating them in the form's Factory when absent) and sends them
 * through kova::Gravar. Informar runs the dialog and afterwards leaves the caller's ticket
 * pointing at a passenger it can keep.
 */
#include "Modules.Kova.InformarPassageiro.h"

#include "Core.Common.Components.h"
#include "Core.Views.Api.h"
#include "Core.Views.Layout.h"
#include "Core.Views.Wiring.h"
#include "Domain.Model.Passageiro.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Pessoa.h"
#include "Framework.Common.Utils.h"
#include "Core.Views.Gravacao.h"
#include "LineEdit.h"
#include "MaskedEdit.h"
#include "Modules.Kova.Passageiro.h"
#include "Rest.Passageiro.h"
#include "Rest.Passagem.h"
#include "Rest.Pessoa.h"

#include <QPushButton>
#include <QToolButton>

TFrmInformarPassageiro::TFrmInformarPassageiro(QWidget *AOwner) : TFrmWebClientBase(AOwner)
{
    setObjectName(QStringLiteral("FrmInformarPassageiro"));
    SetTitle(QStringLiteral("Informar Passageiro"));
    resize(622, 146);
    BtnMaximize->hide();

    // The frame is placed by hand, outside the layout, so the tab order out of it is joined
    // explicitly below.
    FraPassageiro = TFrameBase::CreateFrame<TFraPassageiro>(this);
    FraPassageiro->move(16, 44);

    tarsel::views::TFormLayout layout(this);
    BtnOk = layout.Button("BtnOk", QStringLiteral("&Ok"), {412, 104, 95, 30});
    BtnCancel = layout.Button("BtnCancel", QStringLiteral("&Cancelar"), {511, 104, 95, 30});
    tarsel::views::SetOkCancelIcons(BtnOk, BtnCancel);
    tarsel::views::Connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    tarsel::views::Connect(BtnCancel, &QPushButton::clicked, this, [this] { reject(); });
    layout.FinishTabOrder();
    // From the frame's e-mail field, the Tab key goes to OK.
    QWidget::setTabOrder(FraPassageiro->EdtEmail, BtnOk);
}

TFrmInformarPassageiro::~TFrmInformarPassageiro() = default;

void TFrmInformarPassageiro::FormCreate()
{
    TFrmWebClientBase::FormCreate();
    FWebServicePassagem = std::make_unique<IPassagemRest>(GetXDataClient());
    FWebServicePassageiro = std::make_unique<IPassageiroRest>(GetXDataClient());
    FWebServicePessoa = std::make_unique<IPessoaRest>(GetXDataClient());
    // The frame only borrows these clients; the unique_ptrs in the dialog keep them alive for the
    // dialog's life.
    FraPassageiro->SetWebServicePassageiro(FWebServicePassageiro.get());
    FraPassageiro->SetWebServicePessoa(FWebServicePessoa.get());
}

void TFrmInformarPassageiro::FormShow()
{
    // The frame is given the ticket even when it is null; the field preloading below is then
    // skipped.
    FraPassageiro->SetPassagem(FPassagem);
    const TPassageiro *passageiro = FPassagem ? FPassagem->Passageiro() : nullptr;
    if (const TPessoa *pessoa = passageiro ? passageiro->Pessoa() : nullptr) {
        FraPassageiro->EdtDocumento->setText(pessoa->RgIe());
        FraPassageiro->EdtNome->setText(pessoa->Nome());
        if (!pessoa->Fone().isEmpty()) {
            // The mask is cleared before a stored phone is set, so the number shows as stored.
            // With no stored phone, the mask stays for typing.
            FraPassageiro->EdtFone->clearMask();
            FraPassageiro->EdtFone->setText(pessoa->Fone());
        }
        FraPassageiro->EdtEmail->setText(pessoa->Email());
    }
    FraPassageiro->EdtDocumento->setFocus(Qt::OtherFocusReason);
}

void TFrmInformarPassageiro::FormKeyDown(int &AKey, Qt::KeyboardModifiers AShift)
{
    Q_UNUSED(AShift);
    // Enter in the e-mail field acts as OK. AKey is set to 0 so the key is not handled again.
    if ((AKey == Qt::Key_Return || AKey == Qt::Key_Enter) && focusWidget() == FraPassageiro->EdtEmail) {
        AKey = 0;
        BtnOkClick();
    }
}

void TFrmInformarPassageiro::BtnOkClick()
{
    // Both checks use trimmed text, so spaces alone count as empty, and each message is attached
    // to the field at fault.
    if (FraPassageiro->EdtNome->text().trimmed().isEmpty()) {
        ViewApi()->ShowMessage(FraPassageiro->EdtNome, QStringLiteral("Informe o nome do passageiro"),
                               QStringLiteral("Aviso"), TMessageType::mstWarning, false);
        return;
    }
    if (FraPassageiro->EdtDocumento->text().trimmed().isEmpty()) {
        ViewApi()->ShowMessage(FraPassageiro->EdtDocumento, QStringLiteral("Informe o documento"),
                               QStringLiteral("Aviso"), TMessageType::mstWarning, false);
        return;
    }
    if (ViewApi()->ShowMessage(QStringLiteral("Confirma informação de passageiro"), QStringLiteral("Confirmação"),
                               TMessageType::mstConfirmation, TMessageButton::mbYesNoFocusNo, false)
        != TMessageReturn::msrYes)
        return;

    // When the dialog comes from Informar, FPassagem is non-null here, because Informar returns
    // before showing anything for a null ticket.
    TPassageiro *passageiro = FPassagem->Passageiro();
    if (!passageiro) {
        // New passenger and person objects go into the form's Factory and are attached to the
        // ticket. Informar later clones or undoes this on the caller's ticket.
        passageiro = new TPassageiro;
        Factory()->AddObject(passageiro);
        FPassagem->SetPassageiro(passageiro);
    }
    TPessoa *pessoa = passageiro->Pessoa();
    if (!pessoa) {
        pessoa = new TPessoa;
        Factory()->AddObject(pessoa);
        passageiro->SetPessoa(pessoa);
    }
    pessoa->SetNome(FraPassageiro->EdtNome->text().trimmed());
    pessoa->SetRgIe(FraPassageiro->EdtDocumento->text().trimmed());
    // The phone is stored as typed, mask included, unless TUtils::ClearMask leaves nothing. In
    // that case it is stored as an empty string.
    pessoa->SetFone(TUtils::ClearMask(FraPassageiro->EdtFone->text(), true).isEmpty() ? QString()
                                                                                       : FraPassageiro->EdtFone->text());
    pessoa->SetEmail(FraPassageiro->EdtEmail->text().trimmed());

    kova::Gravar(
        this,
        [&] { FPassagemRetornada = Factory()->Adopt(FWebServicePassagem->InformarPassageiro(FPassagem->Id(), passageiro)); },
        [this] { accept(); });
}

kova::TRetornoJanela TFrmInformarPassageiro::Informar(TPassagem *APassagem)
{
    if (!APassagem)
        return kova::TRetornoJanela(QDialog::Rejected);
    // The passenger before the dialog is kept so that, afterwards, a different pointer shows that
    // the frame or OK attached another one.
    TPassageiro *original = APassagem->Passageiro();
    bool informado = false;
    int resultado = QDialog::Rejected;
    {
        // The inner block destroys the dialog only after the ticket has been fixed up below, while
        // any passenger attached during the dialog still exists.
        std::unique_ptr<TFrmInformarPassageiro> dialog(TFrmBase::CreateForm<TFrmInformarPassageiro>());
        dialog->SetPassagem(APassagem);
        resultado = dialog->exec();
        informado = kova::TRetornoJanela(resultado).Confirmada();
        TPassageiro *atual = APassagem->Passageiro();
        // When the pointer is unchanged, nothing is swapped: edits to an existing passenger were
        // made on the caller's own object.
        if (atual != original) {
            // What the frame or the dialog attached goes with the dialog: the caller's
            // ticket keeps a copy of its own (after OK) or its own passenger again.
            if (informado && atual) {
                // The clone is parented to the ticket, so it survives the dialog's objects being
                // freed when the block ends.
                TPassageiro *copia = TUtils::Clone(atual);
                copia->setParent(APassagem);
                APassagem->SetPassageiro(copia);
            } else {
                APassagem->SetPassageiro(original);
            }
        }
    }
    return kova::TRetornoJanela(resultado);
}
