/*
 * Builds the password-change dialog in code and sends the change through the user REST service.
 * Both constructors check their input, record the login and call Construir, which creates the
 * edits, wires OK, Enter and Cancel and creates the service client; only after that do they fill
 * the user fields. AlterarSenha runs the dialog modally. BtnOkClick validates the fields, then
 * hands the write to kova::Gravar, whose success callback shows the confirmation and accepts the
 * dialog.
 */
#include "Shared.Views.AlterarSenha.h"
#include "Core.Views.Layout.h"

#include "Core.Views.Wiring.h"
#include "Core.Common.Components.h"
#include "Core.Views.Api.h"
#include "Core.Views.Gravacao.h"
#include "Domain.Common.Biblioteca.h"
#include "Exception.h"
#include "ExceptionGuard.h"
#include "Rest.Usuario.h"
#include "XDataErrors.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Applies only to the three password edits; the user code and name edits are built without a
// length limit.
constexpr int kMaxSenha = 50;

QLabel *NewLabel(QWidget *AParent, const QString &AName, const QString &ACaption, int AX, int AY)
{
    auto *label = new QLabel(ACaption, AParent);
    label->setObjectName(AName);
    label->move(AX, AY);
    label->adjustSize();
    SetControlTag(label, 1);
    return label;
}

QLineEdit *NewEdit(QWidget *AParent, const QString &AName, const QRect &AGeometry, bool APassword)
{
    auto *edit = new QLineEdit(AParent);
    edit->setObjectName(AName);
    edit->setGeometry(AGeometry);
    SetControlTag(edit, TagKeepAsDesigned);
    if (APassword) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setMaxLength(kMaxSenha);
    }
    return edit;
}

// Shows the error and then throws EAbort, so a constructor that calls it never finishes and no
// dialog object is left.
[[noreturn]] void UsuarioNaoInformado()
{
    ViewApi()->ShowMessage(QStringLiteral("Não foi possível alterar a senha. Usuário não informado"),
                           QStringLiteral("Erro"), TMessageType::mstError, TMessageButton::mbDefault, false);
    throw tarsel::EAbort();
}

} // namespace

TFrmAlterarSenha::TFrmAlterarSenha(TUsuario *Usuario, bool ASolicitarSenhaAtual) : TFrmWebClientBase()
{
    if (!Usuario)
        UsuarioNaoInformado();
    FUsuario = Usuario;
    // Taking the login from the user means the change path in BtnOkClick has a login whichever
    // constructor ran.
    FLogin = Usuario->Login();
    // Must run before the texts below: the edit pointers stay null until Construir creates them.
    Construir(ASolicitarSenhaAtual);
    EdtCodUsuario->setText(QString::number(Usuario->Codigo()));
    EdtNomeUsuario->setText(Usuario->Nome());
}

TFrmAlterarSenha::TFrmAlterarSenha(const QString &ALogin, bool ASolicitarSenhaAtual) : TFrmWebClientBase()
{
    if (ALogin.isEmpty())
        UsuarioNaoInformado();
    FLogin = ALogin;
    Construir(ASolicitarSenhaAtual);
    EdtCodUsuario->setText(ALogin);
    // FUsuario stays null here, so a reset from this dialog sends a null QUuid instead of a user
    // id.
    EdtNomeUsuario->hide();
}

TFrmAlterarSenha::~TFrmAlterarSenha() = default;

void TFrmAlterarSenha::Construir(bool ASolicitarSenhaAtual)
{
    setObjectName(QStringLiteral("FrmAlterarSenha"));
    setWindowTitle(QStringLiteral("Alterar Senha"));
    resize(442, 311);
    BtnMaximize->hide();
    BtnClose->hide();

    QWidget *area = ClientArea();
    LblUsuario = NewLabel(area, QStringLiteral("LblUsuario"), QStringLiteral("Usuário"), 24, 16);
    EdtCodUsuario = NewEdit(area, QStringLiteral("EdtCodUsuario"), QRect(24, 34, 88, 24), false);
    EdtNomeUsuario = NewEdit(area, QStringLiteral("EdtNomeUsuario"), QRect(118, 34, 299, 24), false);
    // The user fields are for display only.
    EdtCodUsuario->setEnabled(false);
    EdtNomeUsuario->setEnabled(false);

    LblSenhaAtual = NewLabel(area, QStringLiteral("LblSenhaAtual"), QStringLiteral("Senha atual"), 24, 70);
    EdtSenhaAtual = NewEdit(area, QStringLiteral("EdtSenhaAtual"), QRect(24, 88, 393, 24), true);
    LblNovaSenha = NewLabel(area, QStringLiteral("LblNovaSenha"), QStringLiteral("Nova senha"), 24, 124);
    EdtNovaSenha = NewEdit(area, QStringLiteral("EdtNovaSenha"), QRect(24, 142, 393, 24), true);
    LblConfirmarNovaSenha =
        NewLabel(area, QStringLiteral("LblConfirmarNovaSenha"), QStringLiteral("Confirmar nova senha"), 24, 178);
    EdtConfirmarNovaSenha = NewEdit(area, QStringLiteral("EdtConfirmarNovaSenha"), QRect(24, 196, 393, 24), true);

    BtnOk = new QPushButton(QStringLiteral("&Ok"), area);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setGeometry(221, 236, 95, 30);
    BtnCancel = new QPushButton(QStringLiteral("&Cancelar"), area);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setGeometry(322, 236, 95, 30);
    tarsel::views::SetOkCancelIcons(BtnOk, BtnCancel);
    tarsel::views::Connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    tarsel::views::Connect(BtnCancel, &QPushButton::clicked, this, [this] { reject(); });
    // Enter in the last field takes the same path as OK.
    tarsel::views::Connect(EdtConfirmarNovaSenha, &QLineEdit::returnPressed, this, [this] { BtnOkClick(); });

    // Chains the editable fields, then OK and Cancel.
    setTabOrder(EdtSenhaAtual, EdtNovaSenha);
    setTabOrder(EdtNovaSenha, EdtConfirmarNovaSenha);
    setTabOrder(EdtConfirmarNovaSenha, BtnOk);
    setTabOrder(BtnOk, BtnCancel);

    // The service lives as long as the dialog and uses the client from GetXDataClient.
    FWebServiceUsuario = std::make_unique<IUsuarioRest>(GetXDataClient());
    FSolicitarSenhaAtual = ASolicitarSenhaAtual;
    // Without the current password this edit is disabled, ValidarCampos skips it and BtnOkClick
    // takes the reset path.
    EdtSenhaAtual->setEnabled(ASolicitarSenhaAtual);
}

QString TFrmAlterarSenha::AlterarSenha()
{
    // Changed, also when what followed the change failed.
    if (kova::TRetornoJanela(exec()).Confirmada())
        return EdtNovaSenha->text();
    return QString();
}

void TFrmAlterarSenha::ValidarCampos()
{
    // The control is passed along so the warning refers to the field at fault.
    const auto aviso = [](QWidget *AControl, const QString &AMessage) {
        ViewApi()->ShowMessage(AControl, AMessage, QStringLiteral("Aviso"), TMessageType::mstWarning, true);
    };
    if (FSolicitarSenhaAtual && EdtSenhaAtual->text().isEmpty())
        aviso(EdtSenhaAtual, QStringLiteral("Informe a senha atual"));
    if (EdtNovaSenha->text().isEmpty())
        aviso(EdtNovaSenha, QStringLiteral("Informe a nova senha"));
    if (EdtConfirmarNovaSenha->text().isEmpty())
        aviso(EdtConfirmarNovaSenha, QStringLiteral("Informe a confirmação da nova senha"));
    // Compares the exact text, so a trailing space in one field alone counts as a mismatch.
    if (EdtNovaSenha->text() != EdtConfirmarNovaSenha->text())
        aviso(EdtConfirmarNovaSenha, QStringLiteral("A nova senha e a confirmação devem ser iguais"));
}

void TFrmAlterarSenha::BtnOkClick()
{
    ValidarCampos();
    const auto escrita = [this] {
        if (!FSolicitarSenhaAtual) {
            // Reset path: only the new password is sent as typed, with the user's id.
            FWebServiceUsuario->ReiniciarSenha(FUsuario ? FUsuario->Id() : QUuid(), EdtNovaSenha->text());
            return;
        }
        try {
            // Change path: the current password goes as the digest GerarSenhaCripto builds from
            // login and typed text; the new one goes as typed.
            FWebServiceUsuario->AlterarSenha(FLogin, TBibliotecaUtils::GerarSenhaCripto(FLogin, EdtSenhaAtual->text()),
                                             EdtNovaSenha->text());
        } catch (const EXDataOperationRequestException &E) {
            // Only a LoginFailed error is turned into a warning here; any other error code is
            // rethrown for Gravar to handle.
            if (E.ErrorCode() != QLatin1String("LoginFailed"))
                throw;
            ViewApi()->ShowMessage(E.ErrorMessage(), QStringLiteral("Atenção"), TMessageType::mstWarning,
                                   TMessageButton::mbOk, true);
        }
    };
    // The password may have changed: the dialog closes without a new password and is
    // never sent again; the login asks for the password anew. Once changed, it closes as
    // changed whatever follows.
    kova::Gravar(this, escrita, [this] {
        // Runs only through Gravar's success callback, once the write has returned.
        ViewApi()->ShowMessage(QStringLiteral("Senha alterada com sucesso!"), QStringLiteral("Informação"),
                               TMessageType::mstInformation, TMessageButton::mbDefault, false);
        // Ends exec with acceptance, which AlterarSenha turns into returning the new password.
        accept();
    });
}
