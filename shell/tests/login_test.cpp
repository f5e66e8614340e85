// The login dialog: the remembered logins of users.dll, a wrong password, a password
// that must be changed, the checks before anything is sent and the Caps Lock label.

#include "Core.Common.AppPaths.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Usuario.h"
#include "Exception.h"
#include "Framework.Common.AppContext.h"
#include "Framework.Common.Utils.h"
#include "Framework.Common.Utils.Download.h"
#include "Modules.Kova.Login.h"
#include "WindowTest.h"
#include "Core.Client.AppClient.h"
#include "Core.Common.Consts.h"
#include "Core.Common.ResourceStrings.h"
#include "Domain.Common.Biblioteca.h"
#include "Shared.Views.AlterarSenha.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>

#include <memory>

namespace {

// Fixture that keeps one login dialog at a time in `dialog`; each new dialog replaces the previous
// one through reset, so after a helper returns the dialog it used can still be inspected.
class LoginTest : public WindowTest {
protected:
    void TearDown() override
    {
        // The dialog goes first, before the base class tears down its own state, so nothing the
        // dialog still refers to is gone while it is being destroyed.
        dialog.reset();
        WindowTest::TearDown();
    }

    // A dialog as the main window shows it; the agent types and presses Enter.
    int Entrar(const QString &ALogin, const QString &ASenha, std::function<void()> ADepois = {})
    {
        // A fresh dialog on every call; reset deletes the dialog of the previous call, so `dialog`
        // afterwards is the one this call ran and its fields can be checked once exec has
        // returned.
        dialog.reset(TFrmBase::CreateForm<TFrmLogin>());
        // The action is registered before exec and runs while the dialog is up modally; it
        // captures by value, so it holds its own copies of the login, the password and the
        // callback.
        QuandoModal<TFrmLogin>([=](TFrmLogin *d) {
            Digitar(d->CmbLogin->lineEdit(), ALogin);
            Digitar(d->EdtSenha, ASenha);
            QTest::keyClick(d->EdtSenha, Qt::Key_Return);
            // The callback runs after Enter and before any reject, so it sees the dialog as the
            // first attempt left it: whether it is still open and where the focus went.
            if (ADepois)
                ADepois();
            // When the login did not accept, reject ends exec so the test cannot hang; exec then
            // returns a result other than Accepted, which is what the failing tests compare
            // against.
            if (d->isVisible())
                d->reject();
        });
        // QDialog::Accepted only when the login went through.
        return dialog->exec();
    }

    // Owned here so TearDown can destroy it before the base teardown.
    std::unique_ptr<TFrmLogin> dialog;
};

TEST_F(LoginTest, ASuccessfulLoginKeepsTheTokenTheUserAndRemembersTheLoginOnce)
{
    // The file must not exist yet, so every line found later was written by the logins of this
    // test.
    ASSERT_FALSE(QFile::exists(TFrmLogin::ArquivoUsuarios()));
    // Typed in lower case: shown, sent and stored in upper case.
    EXPECT_EQ(Entrar(QStringLiteral("ana"), QStringLiteral("ana123")), QDialog::Accepted);
    // A successful login leaves the session token set.
    EXPECT_FALSE(SessionToken.isEmpty());
    ASSERT_NE(Sessao()->UsuarioLogado(), nullptr);
    EXPECT_EQ(Sessao()->UsuarioLogado()->Nome(), QStringLiteral("ANA PAULA SOUZA"));
    // users.dll holds each login as TUtils::Encrypt of its upper-case text, one per line; "ana"
    // was stored as the encryption of "ANA".
    EXPECT_EQ(linhasUsuarios(), QStringList{TUtils::Encrypt(QStringLiteral("ANA"))});
    // The user outlives the dialog: the session keeps it.
    dialog.reset();
    EXPECT_EQ(Sessao()->UsuarioLogado()->Login(), QStringLiteral("ANA"));

    // The next dialog lists the login; the same login again adds no line.
    EXPECT_EQ(Entrar(QStringLiteral("ANA"), QStringLiteral("ana123")), QDialog::Accepted);
    // Two logins of ANA still leave a single item, since the second added no line.
    EXPECT_EQ(dialog->CmbLogin->count(), 1);
    EXPECT_EQ(dialog->CmbLogin->itemText(0), QStringLiteral("ANA"));
    EXPECT_EQ(Entrar(QStringLiteral("BETO"), QStringLiteral("beto123")), QDialog::Accepted);
    // A new login is appended after the ones already there, in the order of the logins.
    EXPECT_EQ(linhasUsuarios(),
              (QStringList{TUtils::Encrypt(QStringLiteral("ANA")), TUtils::Encrypt(QStringLiteral("BETO"))}));
    // On failure the shown message texts are printed joined by '|'.
    EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
}

TEST_F(LoginTest, TheRememberedLoginsListIsReadableAndDropsBelowTheField)
{
    // users.dll is written in the format the dialog reads: each login encrypted, followed by CRLF,
    // encoded as Latin-1.
    QFile arquivo(TFrmLogin::ArquivoUsuarios());
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    for (const char *login : {"ANA", "BETO", "CAIO"})
        arquivo.write((TUtils::Encrypt(QString::fromLatin1(login)) + QStringLiteral("\r\n")).toLatin1());
    arquivo.close();
    // The dialog is built after the file exists, so its combo lists the three logins.
    dialog.reset(TFrmBase::CreateForm<TFrmLogin>());
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    ASSERT_EQ(dialog->CmbLogin->count(), 3);
    // The popup appears asynchronously, so its visibility is waited for rather than asserted at
    // once.
    dialog->CmbLogin->showPopup();
    QAbstractItemView *lista = dialog->CmbLogin->view();
    ASSERT_TRUE(EsperarAte([&] { return lista->isVisible(); }));
    // Each row must be at least the font's line height plus 6 pixels tall.
    const int linha = lista->fontMetrics().height();
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(lista->visualRect(lista->model()->index(i, 0)).height(), linha + 6) << i;
    // Under the field, never over it or the login's label.
    EXPECT_GE(lista->window()->geometry().top(), dialog->CmbLogin->mapToGlobal(QPoint(0, dialog->CmbLogin->height())).y() - 1);
    dialog->CmbLogin->hidePopup();
}

TEST_F(LoginTest, TheLoginFieldTakesLettersAndDigitsOnly)
{
    dialog.reset(TFrmBase::CreateForm<TFrmLogin>());
    // Typing into the line edit directly, with no dialog shown: the filter drops '-', ' ' and '.'
    // and upper-cases the rest, so "a-n a.1" becomes "ANA1".
    Digitar(dialog->CmbLogin->lineEdit(), QStringLiteral("a-n a.1"));
    EXPECT_EQ(dialog->CmbLogin->currentText(), QStringLiteral("ANA1"));
}

TEST_F(LoginTest, AWrongPasswordShowsTheServersMessageAndTheDialogStaysOpen)
{
    bool aberto = false;
    QWidget *foco = nullptr;
    // The callback records whether the dialog is open and which widget has focus right after the
    // wrong password was sent.
    EXPECT_NE(Entrar(QStringLiteral("ANA"), QStringLiteral("errada"),
                     [&] {
                         aberto = dialog->isVisible();
                         foco = QApplication::focusWidget();
                     }),
              QDialog::Accepted);
    EXPECT_TRUE(aberto);
    // The focus returns to the password field.
    EXPECT_EQ(foco, dialog->EdtSenha);
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens[0].Message, QStringLiteral("Usuário ou senha inválidos."));
    EXPECT_EQ(mensagens[0].Title, QStringLiteral("Atenção"));
    EXPECT_EQ(mensagens[0].Buttons, TMessageButton::mbOk);
    // A failed login leaves no token, no logged user and no users.dll.
    EXPECT_TRUE(SessionToken.isEmpty());
    EXPECT_EQ(Sessao()->UsuarioLogado(), nullptr);
    EXPECT_FALSE(QFile::exists(TFrmLogin::ArquivoUsuarios()));
}

TEST_F(LoginTest, EmptyFieldsAreReportedAtTheFirstOneAndNothingIsSent)
{
    // One empty-field case: the typed texts, the expected balloon text and the objectName of the
    // widget the balloon must point at.
    struct Caso {
        const char *login;
        const char *senha;
        const char *mensagem;
        const char *campo;
    };
    // The login is checked before the password, so with both empty only the login is reported.
    const Caso casos[] = {
        {"", "", "Informe o usuário", "CmbLogin"},
        {"", "ana123", "Informe o usuário", "CmbLogin"},
        {"ANA", "", "Informe a senha", "EdtSenha"},
    };
    dialog.reset(TFrmBase::CreateForm<TFrmLogin>());
    // Requests are cleared once, before all three cases, so the final check covers every case.
    server().clearRequests();
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        // Cleared per case so each attempt must show exactly one message.
        mensagens.clear();
        dialog->CmbLogin->setEditText(QString::fromUtf8(caso.login));
        dialog->EdtSenha->setText(QString::fromUtf8(caso.senha));
        // BtnOkClick is called directly; a failed check shows its balloon and then aborts with
        // tarsel::EAbort instead of sending anything.
        EXPECT_THROW(dialog->BtnOkClick(), tarsel::EAbort);
        ASSERT_EQ(mensagens.size(), 1u);
        EXPECT_EQ(mensagens[0].Message, QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(mensagens[0].Title, QStringLiteral("Aviso"));
        // The balloon carries the control it points at; its objectName identifies the field.
        ASSERT_TRUE(mensagens[0].Control);
        EXPECT_EQ(mensagens[0].Control->objectName(), QString::fromUtf8(caso.campo));
    }
    // None of the three attempts reached the server.
    EXPECT_TRUE(server().requests().isEmpty());
}

// The agent's next keys land where the message pointed: Enter on an empty password
// leaves the focus in the password, and after a wrong one the retyped password
// replaces the old (its text is selected when the focus comes back).
TEST_F(LoginTest, AfterAMessageTheNextKeysGoToTheFieldThatFailed)
{
    bool aceito = false;
    dialog.reset(TFrmBase::CreateForm<TFrmLogin>());
    QuandoModal<TFrmLogin>([&](TFrmLogin *d) {
        Digitar(d->CmbLogin->lineEdit(), QStringLiteral("ANA"));
        // Enter in the login field moves on to the password field.
        QTest::keyClick(d->CmbLogin->lineEdit(), Qt::Key_Return); // on to the password
        ASSERT_TRUE(EsperarAte([d] { return QApplication::focusWidget() == d->EdtSenha; }));
        QTest::keyClick(d->EdtSenha, Qt::Key_Return);               // empty: its balloon
        // The balloon is awaited before the keys are typed, so the keys follow the message as the
        // agent's would.
        ASSERT_TRUE(EsperarAte([this] { return mostrou(QStringLiteral("Informe a senha")); }));
        // Enter's queued focus step runs before the agent's next keys.
        RodarPendentes();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("errada"));
        // The typed text must land in the password field, where the balloon pointed.
        ASSERT_EQ(d->EdtSenha->text(), QStringLiteral("errada")) << "the keys left the field that failed";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // wrong: the server's message
        ASSERT_TRUE(EsperarAte([this] { return mostrou(QStringLiteral("Usuário ou senha inválidos.")); }));
        RodarPendentes();
        // After the server's message the retyped password must replace "errada" rather than append
        // to it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ana123"));
        EXPECT_EQ(d->EdtSenha->text(), QStringLiteral("ana123"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Recorded before any reject, so it is true only if the correct password closed the
        // dialog.
        aceito = !d->isVisible();
        if (d->isVisible())
            d->reject();
    });
    EXPECT_EQ(dialog->exec(), QDialog::Accepted);
    EXPECT_TRUE(aceito);
    // Exactly these two messages, in this order, and nothing else.
    EXPECT_EQ(textos(), (QStringList{QStringLiteral("Informe a senha"), QStringLiteral("Usuário ou senha inválidos.")}));
}

// What the first login sends: no token yet, the module and its recorded version, the
// password's digest and never the password itself.
TEST_F(LoginTest, TheFirstLoginSendsTheModuleItsVersionAndOnlyTheDigest)
{
    // The client instance whose AppId the request must carry.
    TAppClient *appClient = TAppClient::GetInstance();
    QFile versoes(InstallationFolder() + QStringLiteral("versioninfo.dll"));
    ASSERT_TRUE(versoes.open(QIODevice::WriteOnly));
    // versioninfo.dll gets a section named after Kova's system id with the key CurrentyVersion,
    // spelled as written here, holding 3.1.4.15.
    versoes.write("[" + QByteArray(IdsSistemas[IdxSistemaKova].data(), IdsSistemas[IdxSistemaKova].size())
                  + "]\r\nCurrentyVersion=3.1.4.15\r\n");
    versoes.close();
    // Cleared so the recorded requests are only those of this login.
    server().clearRequests();

    EXPECT_EQ(Entrar(QStringLiteral("ANA"), QStringLiteral("ana123")), QDialog::Accepted);

    const QList<standin::RecordedRequest> pedidos = server().requests();
    // The authentication request is found by its path suffix, compared case-insensitively.
    const auto autenticar = std::find_if(pedidos.cbegin(), pedidos.cend(), [](const standin::RecordedRequest &r) {
        return r.path.endsWith(QStringLiteral("/UsuarioRest/Autenticar"), Qt::CaseInsensitive);
    });
    ASSERT_NE(autenticar, pedidos.cend());
    EXPECT_EQ(autenticar->method, QByteArray("POST"));
    // The first login has no token yet, so it carries no authorization header.
    EXPECT_TRUE(autenticar->header("authorization").isEmpty()) << autenticar->header("authorization").toStdString();
    const QJsonObject corpo = QJsonDocument::fromJson(autenticar->body).object();
    EXPECT_EQ(corpo.value(QStringLiteral("Login")).toString(), QStringLiteral("ANA"));
    // Senha is the digest GerarSenhaCripto makes from the login and the password, not the
    // password.
    EXPECT_EQ(corpo.value(QStringLiteral("Senha")).toString(),
              TBibliotecaUtils::GerarSenhaCripto(QStringLiteral("ANA"), QStringLiteral("ana123")));
    EXPECT_EQ(QUuid::fromString(corpo.value(QStringLiteral("IdSistema")).toString()), appClient->AppId());
    EXPECT_EQ(appClient->AppId(), QUuid::fromString(QString(IdsSistemas[IdxSistemaKova])));
    EXPECT_EQ(corpo.value(QStringLiteral("Versao")).toString(), QStringLiteral("3.1.4"));
    // The requests after it carry the token.
    EXPECT_EQ(autorizacaoDe(QStringLiteral("/UsuarioRest/login")), "Bearer " + SessionToken.toUtf8());
    // Path, query, body and every header name and value of each request are joined, and the plain
    // password must not appear anywhere in them.
    for (const standin::RecordedRequest &r : pedidos) {
        QByteArray tudo = r.path.toUtf8() + r.rawQuery + r.body;
        for (auto it = r.headers.cbegin(); it != r.headers.cend(); ++it)
            tudo += it.key() + it.value();
        EXPECT_FALSE(tudo.contains("ana123")) << r.path.toStdString();
    }
}

TEST_F(LoginTest, APasswordThatMustBeChangedIsChangedAndTheLoginGoesOn)
{
    dialog.reset(TFrmBase::CreateForm<TFrmLogin>());
    // The password-change action is registered inside the login's action, so it is set up while
    // the login dialog is already showing and applies to the change dialog the login opens.
    QuandoModal<TFrmLogin>([](TFrmLogin *d) {
        QuandoModal<TFrmAlterarSenha>([](TFrmAlterarSenha *a) {
            // The change dialog comes filled with the login that was typed.
            EXPECT_EQ(a->EdtCodUsuario->text(), QStringLiteral("CAIO"));
            Digitar(a->EdtSenhaAtual, QStringLiteral("caio123"));
            Digitar(a->EdtNovaSenha, QStringLiteral("caio456"));
            Digitar(a->EdtConfirmarNovaSenha, QStringLiteral("caio456"));
            QTest::mouseClick(a->BtnOk, Qt::LeftButton);
        });
        Digitar(d->CmbLogin->lineEdit(), QStringLiteral("CAIO"));
        Digitar(d->EdtSenha, QStringLiteral("caio123"));
        // OK is clicked with the mouse here instead of pressing Enter.
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    });
    EXPECT_EQ(dialog->exec(), QDialog::Accepted);
    EXPECT_EQ(textos(), (QStringList{QStringLiteral("É necessário alterar a senha atual para uma nova senha"),
                                     QStringLiteral("Senha alterada com sucesso!")}));
    // After the change the login's password field holds the new password, which the login then
    // goes on with.
    EXPECT_EQ(dialog->EdtSenha->text(), QStringLiteral("caio456"));
    ASSERT_NE(Sessao()->UsuarioLogado(), nullptr);
    EXPECT_EQ(Sessao()->UsuarioLogado()->Login(), QStringLiteral("CAIO"));
    // Only the login that finally went through is stored.
    EXPECT_EQ(linhasUsuarios(), QStringList{TUtils::Encrypt(QStringLiteral("CAIO"))});
}

TEST_F(LoginTest, CancellingThePasswordChangeLeavesTheLoginOpenAndStoresNothing)
{
    bool aberto = false;
    // Cancel is clicked as soon as the change dialog shows.
    QuandoModal<TFrmAlterarSenha>([](TFrmAlterarSenha *a) { QTest::mouseClick(a->BtnCancel, Qt::LeftButton); });
    EXPECT_NE(Entrar(QStringLiteral("CAIO"), QStringLiteral("caio123"), [&] { aberto = dialog->isVisible(); }),
              QDialog::Accepted);
    EXPECT_TRUE(aberto);
    // The demand to change the password was shown before the change dialog was cancelled.
    EXPECT_TRUE(mostrou(QStringLiteral("É necessário alterar a senha atual para uma nova senha")));
    EXPECT_EQ(Sessao()->UsuarioLogado(), nullptr);
    // Nothing is stored when the change is cancelled.
    EXPECT_FALSE(QFile::exists(TFrmLogin::ArquivoUsuarios()));
}

// A lost answer to the login changed nothing on the server: the agent reads that the
// server could not be reached, and the dialog stays open for another try.
TEST_F(LoginTest, ALostAnswerToTheLoginIsAConnectionFailure)
{
    // The connectivity probe finds the network up.
    QTcpServer sonda;
    // Listens on a free localhost port so that the probe's connection succeeds.
    ASSERT_TRUE(sonda.listen(QHostAddress::LocalHost));
    // The probe is pointed at that local server, so the failure is put down to the application
    // server and not to the network.
    TUtilsFiles::SetConnectivityProbeOverride(QStringLiteral("http://127.0.0.1:%1").arg(sonda.serverPort()));
    // The answer to Autenticar is cut in its body, so the request reaches the server but its
    // answer does not arrive whole.
    server().cutBody(QStringLiteral("/tarsel/UsuarioRest/Autenticar"), 1);
    bool aberto = false;
    const int resultado = Entrar(QStringLiteral("ANA"), QStringLiteral("ana123"), [&] { aberto = dialog->isVisible(); });
    // Restored right after the dialog returns, before any assertion could end the test early.
    TUtilsFiles::SetConnectivityProbeOverride(QString());
    EXPECT_NE(resultado, QDialog::Accepted);
    EXPECT_TRUE(aberto);
    ASSERT_EQ(mensagens.size(), 1u) << textos().join(QLatin1Char('|')).toStdString();
    // Only the start of the message is compared; the rest may vary.
    EXPECT_TRUE(mensagens[0].Message.startsWith(QStringLiteral("Não foi possível se conectar ao servidor da aplicação. ")))
        << mensagens[0].Message.toStdString();
    EXPECT_EQ(mensagens[0].Title, QStringLiteral("Erro catastrófico"));
    EXPECT_EQ(Sessao()->UsuarioLogado(), nullptr);
}

// A lost answer to the change the login demanded: the password may have changed, so the
// change is never sent again; the password dialog closes and the login stays open for a
// fresh login, which the new password passes.
TEST_F(LoginTest, ALostAnswerToTheDemandedChangeLeavesTheLoginOpenForAFreshOne)
{
    // Counts the recorded requests whose path ends with AFim, compared case-insensitively.
    const auto pedidos = [this](const char *AFim) {
        int n = 0;
        for (const standin::RecordedRequest &r : server().requests())
            n += r.path.endsWith(QLatin1String(AFim), Qt::CaseInsensitive) ? 1 : 0;
        return n;
    };
    server().clearRequests();
    // The answer to AlterarSenha is cut, so the change may have happened on the server without the
    // client knowing.
    server().cutBody(QStringLiteral("/tarsel/UsuarioRest/AlterarSenha"), 1);
    // Starts true and becomes false only if the first OK closed the change dialog.
    bool senhaAberta = true;
    QuandoModal<TFrmAlterarSenha>([&](TFrmAlterarSenha *a) {
        Digitar(a->EdtSenhaAtual, QStringLiteral("caio123"));
        Digitar(a->EdtNovaSenha, QStringLiteral("caio456"));
        Digitar(a->EdtConfirmarNovaSenha, QStringLiteral("caio456"));
        QTest::mouseClick(a->BtnOk, Qt::LeftButton);
        senhaAberta = a->isVisible();
        // A second OK would try to send the change again if the dialog had stayed open; the count
        // below shows whether it did.
        if (a->isVisible())
            QTest::mouseClick(a->BtnOk, Qt::LeftButton);
        // Closes the change dialog if it is still open, so the login's loop can go on.
        if (a->isVisible())
            a->reject();
    });
    bool loginAberto = false;
    EXPECT_NE(Entrar(QStringLiteral("CAIO"), QStringLiteral("caio123"), [&] { loginAberto = dialog->isVisible(); }),
              QDialog::Accepted);
    EXPECT_FALSE(senhaAberta);
    EXPECT_TRUE(loginAberto);
    EXPECT_EQ(textos(), (QStringList{QStringLiteral("É necessário alterar a senha atual para uma nova senha"),
                                     ResourceStrings::MsgOutcomeUnknown()}));
    // The change was sent once only, and the login did not authenticate again by itself.
    EXPECT_EQ(pedidos("/UsuarioRest/AlterarSenha"), 1);
    EXPECT_EQ(pedidos("/UsuarioRest/Autenticar"), 1);
    EXPECT_EQ(Sessao()->UsuarioLogado(), nullptr);
    // A fresh login with the new password is accepted, which shows that the server applied the
    // change whose answer was lost.
    EXPECT_EQ(Entrar(QStringLiteral("CAIO"), QStringLiteral("caio456")), QDialog::Accepted);
}

TEST_F(LoginTest, AUsersFileThatCannotBeWrittenDoesNotStopTheLogin)
{
    // A folder where the file should be: reading and writing it fail.
    ASSERT_TRUE(QDir().mkpath(TFrmLogin::ArquivoUsuarios()));
    EXPECT_EQ(Entrar(QStringLiteral("ANA"), QStringLiteral("ana123")), QDialog::Accepted);
    ASSERT_NE(Sessao()->UsuarioLogado(), nullptr);
    EXPECT_FALSE(mensagens.empty());
    // Every message shown names users.dll.
    for (const TMessageRequest &m : mensagens)
        EXPECT_TRUE(m.Message.contains(QStringLiteral("users.dll"))) << m.Message.toStdString();
}

TEST_F(LoginTest, AUsersFileFarLargerThanAnyCounterKeepsIsNotReadAndTheLoginGoesOn)
{
    // Three hundred thousand remembered logins: read whole, the list would hold them all.
    QFile arquivo(TFrmLogin::ArquivoUsuarios());
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    // One encrypted ANA line with its CRLF; repeated 300000 times below.
    const QByteArray linha = (TUtils::Encrypt(QStringLiteral("ANA")) + QStringLiteral("\r\n")).toLatin1();
    QByteArray conteudo;
    for (int i = 0; i < 300000; ++i)
        conteudo += linha;
    arquivo.write(conteudo);
    arquivo.close();
    EXPECT_EQ(Entrar(QStringLiteral("ANA"), QStringLiteral("ana123")), QDialog::Accepted);
    // The combo stays empty: the file was not read into the list.
    EXPECT_EQ(dialog->CmbLogin->count(), 0);
    ASSERT_FALSE(mensagens.empty());
    EXPECT_TRUE(mensagens.front().Message.contains(QStringLiteral("users.dll"))) << mensagens.front().Message.toStdString();
    // The first message names users.dll and says it is too large.
    EXPECT_TRUE(mensagens.front().Message.contains(QStringLiteral("grande demais"))) << mensagens.front().Message.toStdString();
    // The file is left as it was, unread and not rewritten.
    EXPECT_EQ(QFileInfo(TFrmLogin::ArquivoUsuarios()).size(), conteudo.size());
}

TEST_F(LoginTest, TheCapsLockLabelFollowsTheKeyboard)
{
    bool capsLock = true;
    // The probe is replaced by one that returns `capsLock`; SetCapsLockProbe hands back the
    // previous probe, which is put back at the end.
    const auto previous = TFrmLogin::SetCapsLockProbe([&] { return capsLock; });
    dialog.reset(TFrmBase::CreateForm<TFrmLogin>());
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    // With the probe reporting true, the label is visible as soon as the window is active.
    EXPECT_TRUE(dialog->LblCaps->isVisible());
    EXPECT_TRUE(dialog->CmbLogin->hasFocus());
    capsLock = false;
    // Releasing Caps Lock makes the dialog ask the probe again, which now says false.
    QTest::keyRelease(dialog->CmbLogin->lineEdit(), Qt::Key_CapsLock);
    EXPECT_FALSE(dialog->LblCaps->isVisible());
    TFrmLogin::SetCapsLockProbe(previous);
}

} // namespace
