/*
 * Builds the login dialog and runs the agent's authentication. FormCreate fills the editable login
 * list from users.dll, where each non-empty line is decrypted. BtnOkClick validates the fields,
 * then calls Autenticar, which sends the login and a digest of login and password to the user REST
 * service, keeps the session token, loads the user into the session and remembers the login. The
 * server errors LoginFailed and ChangePassword are handled inside the dialog: the first by
 * focusing the password again, the second by a password change and a second authentication. Other
 * errors propagate. The Caps Lock label is refreshed on activation and on Caps Lock key release,
 * through a replaceable probe kept in a function-local static.
 */
#include "Modules.Kova.Login.h"
#include "Core.Views.Layout.h"

#include "Core.Views.Wiring.h"
#include "Core.Client.AppClient.h"
#include "Core.Common.AppPaths.h"
#include "Core.Common.Components.h"
#include "Core.Common.LocalFiles.h"
#include "Core.Views.Api.h"
#include "Domain.Common.Biblioteca.h"
#include "Domain.Common.Sessao.h"
#include "Exception.h"
#include "ExceptionGuard.h"
#include "Framework.Common.AppContext.h"
#include "Framework.Common.Utils.h"
#include "LineEdit.h"
#include "Rest.Usuario.h"
#include "Shared.Views.AlterarSenha.h"
#include "XDataErrors.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QPushButton>

#if __has_include(<QtGui/qguiapplication_platform.h>)
#include <QtGui/qguiapplication_platform.h>
#endif

#include <memory>
#include <optional>

namespace {

// The Caps Lock indicator of the X server's core keyboard; false where there is none
// (offscreen, Wayland without X).
bool SystemCapsLockOn()
{
#if QT_CONFIG(xcb)
    // qApp is null before the application object exists, and the X11 interface is null on other
    // platforms. Either case, or a missing display, answers false.
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return false;
    using TGetIndicatorState = int (*)(Display *, unsigned int, unsigned int *);
    // Resolved once per process from libX11 with major version 6. A null pointer, when the library
    // or symbol is missing, makes every later call answer false.
    static const auto getState =
        reinterpret_cast<TGetIndicatorState>(QLibrary::resolve(QStringLiteral("X11"), 6, "XkbGetIndicatorState"));
    constexpr unsigned int kUseCoreKbd = 0x0100;
    unsigned int state = 0;
    // A nonzero status from the call counts as off.
    return getState && getState(x11->display(), kUseCoreKbd, &state) == 0 && (state & 1u);
#else
    return false;
#endif
}

TFrmLogin::TCapsLockProbe &CapsLockProbe()
{
    // Created on first use and shared by every TFrmLogin. It starts as the X11 probe.
    static TFrmLogin::TCapsLockProbe probe = SystemCapsLockOn;
    return probe;
}

} // namespace

TFrmLogin::TCapsLockProbe TFrmLogin::SetCapsLockProbe(TCapsLockProbe AProbe)
{
    // An empty function restores the system probe, so this setter never stores an empty probe.
    if (!AProbe)
        AProbe = SystemCapsLockOn;
    // After the swap AProbe holds the previous probe, which is returned so the caller can put it
    // back.
    std::swap(CapsLockProbe(), AProbe);
    return AProbe;
}

TFrmLogin::TFrmLogin(QWidget *AOwner) : TFrmWebClientBase(AOwner)
{
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    resize(330, 200);
    PnlTitle->hide();

    QWidget *area = ClientArea();
    LblLogin = new QLabel(QStringLiteral("Login"), area);
    LblLogin->setObjectName(QStringLiteral("LblLogin"));
    LblLogin->move(24, 20);

    CmbLogin = new QComboBox(area);
    CmbLogin->setObjectName(QStringLiteral("CmbLogin"));
    CmbLogin->setEditable(true);
    // NoInsert keeps typed logins out of the list. Only GravarUsuario remembers a login, and only
    // after a successful authentication.
    CmbLogin->setInsertPolicy(QComboBox::NoInsert);
    auto *loginEdit = new tarsel::widgets::LineEdit(CmbLogin);
    loginEdit->setCharCase(tarsel::widgets::CharCase::Upper);
    // Keys pass only when TUtils::CharControl accepts them as letters or numbers.
    loginEdit->setKeyFilter([](QChar c) { return TUtils::CharControl(c, TCharMode::cmLettersAndNumbersOnly); });
    CmbLogin->setLineEdit(loginEdit);
    // No completion: the text is what was typed, in upper case.
    CmbLogin->setCompleter(nullptr);
    CmbLogin->setGeometry(24, 38, 282, 26);

    LblSenha = new QLabel(QStringLiteral("Senha"), area);
    LblSenha->setObjectName(QStringLiteral("LblSenha"));
    LblSenha->move(24, 74);
    EdtSenha = new QLineEdit(area);
    EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
    EdtSenha->setEchoMode(QLineEdit::Password);
    EdtSenha->setMaxLength(50);
    // The password keeps the case it was typed in.
    SetControlTag(EdtSenha, TagKeepAsDesigned);
    EdtSenha->setGeometry(24, 92, 282, 26);

    LblCaps = new QLabel(QStringLiteral("A tecla Caps Lock está ativada"), area);
    LblCaps->setObjectName(QStringLiteral("LblCaps"));
    LblCaps->setStyleSheet(QStringLiteral("color: red;"));
    LblCaps->move(24, 122);
    LblCaps->adjustSize();
    // Stays hidden until VerificarCapsLock finds the indicator on.
    LblCaps->hide();

    BtnOk = new QPushButton(QStringLiteral("&OK"), area);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setGeometry(110, 148, 95, 30);
    BtnCancel = new QPushButton(QStringLiteral("&CANCELAR"), area);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setGeometry(211, 148, 95, 30);
    tarsel::views::SetOkCancelIcons(BtnOk, BtnCancel);
    tarsel::views::Connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    tarsel::views::Connect(BtnCancel, &QPushButton::clicked, this, [this] { reject(); });
    // Enter in the password field submits exactly like OK.
    tarsel::views::Connect(EdtSenha, &QLineEdit::returnPressed, this, [this] { BtnOkClick(); });

    setTabOrder(CmbLogin, EdtSenha);
    setTabOrder(EdtSenha, BtnOk);
    setTabOrder(BtnOk, BtnCancel);
}

TFrmLogin::~TFrmLogin() = default;

void TFrmLogin::FormCreate()
{
    // The base form's creation runs before the list is filled.
    TFrmWebClientBase::FormCreate();
    try {
        CarregarUsuarios();
    } catch (...) {
        // An unreadable users.dll costs only the list: the agent can still type the login.
        tarsel::handleUnhandledException(std::current_exception());
    }
}

void TFrmLogin::FormActivate()
{
    TFrmWebClientBase::FormActivate();
    // The login field takes the focus when the dialog comes up; later activations
    // (after a message) leave the focus where the handler put it.
    if (!FFocado) {
        FFocado = true;
        ViewApi()->SetFocus(CmbLogin);
    }
    VerificarCapsLock();
}

bool TFrmLogin::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // Only Caps Lock releases in widgets of this dialog re-read the indicator. Every event still
    // reaches the base filter.
    if (AEvent->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_CapsLock) {
        auto *widget = qobject_cast<QWidget *>(AWatched);
        if (widget && widget->window() == this)
            VerificarCapsLock();
    }
    return TFrmWebClientBase::eventFilter(AWatched, AEvent);
}

void TFrmLogin::VerificarCapsLock()
{
    const TCapsLockProbe &probe = CapsLockProbe();
    // The label shows only when a probe is set and it answers true.
    LblCaps->setVisible(probe && probe());
}

QString TFrmLogin::ArquivoUsuarios()
{
    return InstallationFolder() + QStringLiteral("users.dll");
}

QStringList TFrmLogin::LerUsuarios()
{
    QStringList logins;
    // Blank lines are skipped. Every other line goes through TUtils::Decrypt, and file order is
    // kept.
    for (const QString &line : LerLinhasUsers(ArquivoUsuarios())) {
        if (!line.isEmpty())
            logins.append(TUtils::Decrypt(line));
    }
    return logins;
}

void TFrmLogin::CarregarUsuarios()
{
    // Without the file, the list keeps whatever items and text it already has.
    if (!QFile::exists(ArquivoUsuarios()))
        return;
    const QStringList logins = LerUsuarios();
    // The typed text is saved because clear() also empties an editable combo's text. It is put
    // back after the items are added.
    const QString typed = CmbLogin->currentText();
    CmbLogin->clear();
    CmbLogin->addItems(logins);
    // Rows as tall as a line of the list's font and its margins: the style's own rows
    // leave the letters touching.
    const int altura = CmbLogin->view()->fontMetrics().height() + 8;
    // Set per existing item, so only the items just added get the taller rows.
    for (int i = 0; i < CmbLogin->count(); ++i)
        CmbLogin->setItemData(i, QSize(0, altura), Qt::SizeHintRole);
    CmbLogin->setEditText(typed);
}

void TFrmLogin::GravarUsuario()
{
    // Stores the text as it stands in the field, upper case because of the login edit.
    LembrarLoginUsers(ArquivoUsuarios(), CmbLogin->currentText());
}

void TFrmLogin::ValidarCampos()
{
    // The login is checked before the password, each with a warning anchored to its own field.
    if (CmbLogin->currentText().isEmpty())
        ViewApi()->ShowMessage(CmbLogin, QStringLiteral("Informe o usuário"), QStringLiteral("Aviso"),
                               TMessageType::mstWarning, true);
    if (EdtSenha->text().isEmpty())
        ViewApi()->ShowMessage(EdtSenha, QStringLiteral("Informe a senha"), QStringLiteral("Aviso"),
                               TMessageType::mstWarning, true);
}

void TFrmLogin::Autenticar()
{
    const QString login = CmbLogin->currentText();
    TAppClient *appClient = TAppClient::GetInstance();
    // Built per call on the app client's XData connection.
    IUsuarioRest webService(appClient->XDataClient());
    // The password is sent as TBibliotecaUtils::GerarSenhaCripto of the login and password, never
    // as typed, together with the application id and its version.
    SessionToken = webService.Autenticar(login, TBibliotecaUtils::GerarSenhaCripto(login, EdtSenha->text()),
                                         appClient->AppId(), appClient->GetAppVersion(appClient->AppId(), false));
    auto usuario = webService.BuscarPorLogin(login);
    // The user's object graph goes to the form's factory, and the root comes back typed as
    // TUsuario.
    TUsuario *user = Factory()->AddGraphRoot<TUsuario>(usuario.takeGraph());
    // A null root means the server returned no user for this login, even though authentication
    // passed.
    if (!user)
        throw tarsel::Exception(QStringLiteral("Usuário %1 não encontrado").arg(login));
    Sessao()->SetUsuarioLogado(user, *Factory());
    try {
        GravarUsuario();
    } catch (...) {
        // The agent is authenticated: a users.dll that cannot be written only costs the
        // remembered login.
        tarsel::handleUnhandledException(std::current_exception());
    }
}

void TFrmLogin::BtnOkClick()
{
    ValidarCampos();
    // Stays empty when authentication succeeds, so neither branch below runs and the dialog is
    // accepted.
    std::optional<QString> codigo;
    QString mensagem;
    try {
        Autenticar();
    } catch (const EXDataOperationRequestException &E) {
        // Other server error codes, and every other exception, leave BtnOkClick with the dialog
        // still open.
        if (E.ErrorCode() != QLatin1String("ChangePassword") && E.ErrorCode() != QLatin1String("LoginFailed"))
            throw;
        codigo = E.ErrorCode();
        mensagem = E.ErrorMessage();
    }
    if (codigo == QLatin1String("LoginFailed")) {
        ViewApi()->ShowMessage(mensagem, QStringLiteral("Atenção"), TMessageType::mstWarning, TMessageButton::mbOk,
                               false);
        // The dialog stays open with the focus on the password for another try.
        ViewApi()->SetFocus(EdtSenha);
        return;
    }
    if (codigo == QLatin1String("ChangePassword")) {
        ViewApi()->ShowMessage(QStringLiteral("É necessário alterar a senha atual para uma nova senha"),
                               QStringLiteral("Aviso"), TMessageType::mstWarning, TMessageButton::mbDefault, false);
        QString novaSenha;
        {
            // The inner scope frees the password dialog before the second authentication.
            std::unique_ptr<TFrmAlterarSenha> dialog(
                TFrmBase::CreateForm<TFrmAlterarSenha>(CmbLogin->currentText(), true));
            novaSenha = dialog->AlterarSenha();
        }
        // An empty new password, meaning the change was abandoned, leaves the login dialog open
        // and makes no further call.
        if (novaSenha.isEmpty())
            return;
        // Autenticar reads the password field, so the new password has to replace the typed one
        // first.
        EdtSenha->setText(novaSenha);
        // Not caught: a refusal now goes to the application-wide handler.
        Autenticar();
    }
    // Reached only after a successful authentication, either directly or after the password
    // change.
    accept();
}
