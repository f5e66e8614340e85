// The password-change dialog: its checks before anything is sent, the change with the
// current password's digest, a wrong current password, the reset of a known user and
// the refusal to open without a user.

#include "Core.Client.AppClient.h"
#include "Core.Common.AppPaths.h"
#include "Core.Common.Application.h"
#include "Core.Common.Consts.h"
#include "Core.Common.ResourceStrings.h"
#include "Core.Common.SetupConnection.h"
#include "Core.Views.Api.h"
#include "Core.Views.Gravacao.h"
#include "Domain.Common.Biblioteca.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Usuario.h"
#include "Exception.h"
#include "Framework.Common.AppContext.h"
#include "Rest.Usuario.h"
#include "Shared.Views.AlterarSenha.h"
#include "StandinServer.h"
#include "TestMain.h"
#include "TestToolkit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

QApplication *makeApplication(int &argc, char **argv)
{
    // Its guard sends what escapes an event handler to the application-wide handler.
    return new TApplication(argc, argv);
}
// Chooses the same application factory as the window tests, while the file's globals are
// initialized.
const bool kApplicationChosen = (tarselTestApplicationFactory = &makeApplication, true);

// The installation folder pointing at a fresh stand-in server, messages answered and
// recorded in place of the agent.
class AlterarSenhaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If the temporary folder or the server fails, SetUp stops and the body is skipped.
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(servidor.start()) << servidor.errorString().toStdString();
        RegisterDomainModel();
        // Cleared so a token from an earlier test never reaches this test's server.
        SessionToken.clear();
        // The installation folder must be set before the connection data is saved into it; both
        // URIs point at this test's server.
        SetInstallationFolderForTests(dir.path());
        TClientConnectionData data;
        data.ServiceUri = servidor.baseUrl();
        data.JavaUri = servidor.baseUrl();
        data.UpdateInterval = 3600000;
        SaveClientConnectionData(dir.path(), data);
        // entrar passes this app id to Autenticar.
        TAppClient::GetInstance()->SetAppId(QUuid::fromString(QString(IdsSistemas[IdxSistemaKova])));
        TViewApi::GetInstance()->SetDialogResponder([this](const TMessageRequest &ARequest) {
            mensagens.push_back(ARequest);
            return TMessageReturn::msrOk;
        });
    }
    void TearDown() override
    {
        TViewApi::ReleaseInstance();
        TAppClient::ReleaseInstance();
        TAppContext::ReleaseInstance();
        SessionToken.clear();
        // Reset to empty so later code does not use the temporary folder, which QTemporaryDir
        // removes when the fixture goes.
        SetInstallationFolderForTests(QString());
    }

    // Autenticar as the main server's login does; the token ends on SessionToken.
    void entrar(const QString &ALogin, const QString &ASenha)
    {
        IUsuarioRest usuarios;
        // The password travels as GerarSenhaCripto(login, password), the same digest the change
        // must send as SenhaAtual; the tests read a throw as a refused login.
        SessionToken = usuarios.Autenticar(ALogin, TBibliotecaUtils::GerarSenhaCripto(ALogin, ASenha),
                                           TAppClient::GetInstance()->AppId(), QStringLiteral("1.0.0"));
    }
    QStringList textos() const
    {
        QStringList out;
        for (const TMessageRequest &m : mensagens)
            out << m.Message;
        return out;
    }
    bool mostrou(const QString &AText) const { return textos().contains(AText); }
    // Counts requests whose path ends with APathEnd, ignoring case, so "/AlterarSenha" also counts
    // "/tarsel/UsuarioRest/AlterarSenha".
    int pedidos(const QString &APathEnd) const
    {
        int n = 0;
        for (const standin::RecordedRequest &r : servidor.requests())
            n += r.path.endsWith(APathEnd, Qt::CaseInsensitive) ? 1 : 0;
        return n;
    }
    static QJsonObject corpo(const standin::RecordedRequest &ARequest)
    {
        // A body that is not a JSON object gives an empty object, whose values read as empty
        // strings.
        return QJsonDocument::fromJson(ARequest.body).object();
    }
    standin::RecordedRequest ultimo(const QString &APathEnd) const
    {
        // From the newest request back; no match gives a default RecordedRequest.
        const auto requests = servidor.requests();
        for (auto it = requests.crbegin(); it != requests.crend(); ++it)
            if (it->path.endsWith(APathEnd, Qt::CaseInsensitive))
                return *it;
        return {};
    }

    QTemporaryDir dir;
    standin::StandinServer servidor;
    std::vector<TMessageRequest> mensagens;
};

// Runs the action once on the first modal password dialog that shows.
void QuandoModal(std::function<void(TFrmAlterarSenha *)> AAcao)
{
    // Owned by qApp, so it outlives the caller; it polls every 10 ms from whatever event loop is
    // running, including the dialog's own modal loop.
    auto *timer = new QTimer(qApp);
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, elapsed, AAcao] {
        auto *dialog = qobject_cast<TFrmAlterarSenha *>(QApplication::activeModalWidget());
        // Acts as soon as the dialog is visible, with no wait for activation or focus; after 10000
        // ms without it, it fails instead.
        if ((dialog && dialog->isVisible()) || elapsed->elapsed() > 10000) {
            timer->stop();
            timer->deleteLater();
            if (dialog)
                AAcao(dialog);
            else
                ADD_FAILURE() << "the dialog did not show";
        }
    });
    timer->start();
}

// One validation case: the three field texts, the warning expected and the objectName of the field
// the warning points at.
struct CasoValidacao {
    const char *atual;
    const char *nova;
    const char *confirmacao;
    const char *mensagem;
    const char *campo;
};

TEST_F(AlterarSenhaTest, EachCheckStopsTheActionAtItsFieldAndSendsNothing)
{
    // Each case leaves exactly one check failing; the last differs only in letter case.
    const CasoValidacao casos[] = {
        {"", "nova1", "nova1", "Informe a senha atual", "EdtSenhaAtual"},
        {"ana123", "", "nova1", "Informe a nova senha", "EdtNovaSenha"},
        {"ana123", "nova1", "", "Informe a confirmação da nova senha", "EdtConfirmarNovaSenha"},
        // Letter case counts.
        {"ana123", "Nova1", "nova1", "A nova senha e a confirmação devem ser iguais", "EdtConfirmarNovaSenha"},
    };
    for (const CasoValidacao &caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        // Cleared per case, so each case must show exactly one message.
        mensagens.clear();
        // A fresh dialog each case, opened by login with true, which this file pairs with an
        // enabled current-password field.
        std::unique_ptr<TFrmAlterarSenha> dialog(TFrmBase::CreateForm<TFrmAlterarSenha>(QStringLiteral("ANA"), true));
        dialog->EdtSenhaAtual->setText(QString::fromUtf8(caso.atual));
        dialog->EdtNovaSenha->setText(QString::fromUtf8(caso.nova));
        dialog->EdtConfirmarNovaSenha->setText(QString::fromUtf8(caso.confirmacao));
        // BtnOkClick is called directly: a failed check shows its warning and throws
        // tarsel::EAbort, leaving the dialog not accepted.
        EXPECT_THROW(dialog->BtnOkClick(), tarsel::EAbort);
        ASSERT_EQ(mensagens.size(), 1u);
        EXPECT_EQ(mensagens[0].Message, QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(mensagens[0].Title, QStringLiteral("Aviso"));
        EXPECT_EQ(mensagens[0].Type, TMessageType::mstWarning);
        ASSERT_TRUE(mensagens[0].Control);
        EXPECT_EQ(mensagens[0].Control->objectName(), QString::fromUtf8(caso.campo));
        EXPECT_NE(dialog->result(), QDialog::Accepted);
    }
    // After all four cases no change request has reached the server.
    EXPECT_EQ(pedidos(QStringLiteral("/AlterarSenha")), 0);
}

TEST_F(AlterarSenhaTest, TheChangeSendsTheDigestOfTheCurrentPasswordAndReturnsTheNewOne)
{
    std::unique_ptr<TFrmAlterarSenha> dialog(TFrmBase::CreateForm<TFrmAlterarSenha>(QStringLiteral("ANA"), true));
    // Opened for a login only: the login in the code field, no name field.
    EXPECT_EQ(dialog->EdtCodUsuario->text(), QStringLiteral("ANA"));
    EXPECT_TRUE(dialog->EdtNomeUsuario->isHidden());
    EXPECT_TRUE(dialog->EdtSenhaAtual->isEnabled());

    // Queued before AlterarSenha shows the dialog modally; the action then runs inside that
    // dialog's loop, and Return in the confirmation submits.
    QuandoModal([](TFrmAlterarSenha *d) {
        Digitar(d->EdtSenhaAtual, QStringLiteral("ana123"));
        Digitar(d->EdtNovaSenha, QStringLiteral("Nova#2"));
        Digitar(d->EdtConfirmarNovaSenha, QStringLiteral("Nova#2"));
        QTest::keyClick(d->EdtConfirmarNovaSenha, Qt::Key_Return);
    });
    EXPECT_EQ(dialog->AlterarSenha(), QStringLiteral("Nova#2"));
    EXPECT_TRUE(mostrou(QStringLiteral("Senha alterada com sucesso!")));

    const QJsonObject body = corpo(ultimo(QStringLiteral("/UsuarioRest/AlterarSenha")));
    EXPECT_EQ(body.value(QStringLiteral("Login")).toString(), QStringLiteral("ANA"));
    // The current password goes as its digest with the login, while NovaSenha goes as typed.
    EXPECT_EQ(body.value(QStringLiteral("SenhaAtual")).toString(),
              TBibliotecaUtils::GerarSenhaCripto(QStringLiteral("ANA"), QStringLiteral("ana123")));
    EXPECT_EQ(body.value(QStringLiteral("NovaSenha")).toString(), QStringLiteral("Nova#2"));
    // The server took it: the new password logs in.
    EXPECT_NO_THROW(entrar(QStringLiteral("ANA"), QStringLiteral("Nova#2")));
}

TEST_F(AlterarSenhaTest, AWrongCurrentPasswordShowsTheServersMessageAndKeepsTheDialogOpen)
{
    std::unique_ptr<TFrmAlterarSenha> dialog(TFrmBase::CreateForm<TFrmAlterarSenha>(QStringLiteral("ANA"), true));
    dialog->EdtSenhaAtual->setText(QStringLiteral("errada"));
    dialog->EdtNovaSenha->setText(QStringLiteral("nova1"));
    dialog->EdtConfirmarNovaSenha->setText(QStringLiteral("nova1"));
    // The local checks pass, so the request is sent and refused; the server's message is shown and
    // EAbort keeps the dialog open.
    EXPECT_THROW(dialog->BtnOkClick(), tarsel::EAbort);
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens[0].Message, QStringLiteral("Usuário ou senha inválidos."));
    EXPECT_EQ(mensagens[0].Title, QStringLiteral("Atenção"));
    EXPECT_EQ(mensagens[0].Buttons, TMessageButton::mbOk);
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    // The old password still logs in, so nothing changed on the server.
    EXPECT_NO_THROW(entrar(QStringLiteral("ANA"), QStringLiteral("ana123")));
}

TEST_F(AlterarSenhaTest, WithoutTheCurrentPasswordTheKnownUserIsReset)
{
    entrar(QStringLiteral("ANA"), QStringLiteral("ana123"));
    IUsuarioRest usuarios;
    auto usuario = usuarios.BuscarPorLogin(QStringLiteral("ANA"));
    ASSERT_TRUE(usuario);

    // Opened from a TUsuario with false: code and name come from the user found, and the current
    // password cannot be typed.
    std::unique_ptr<TFrmAlterarSenha> dialog(TFrmBase::CreateForm<TFrmAlterarSenha>(usuario.get(), false));
    EXPECT_EQ(dialog->EdtCodUsuario->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog->EdtNomeUsuario->text(), QStringLiteral("ANA PAULA SOUZA"));
    EXPECT_FALSE(dialog->EdtSenhaAtual->isEnabled());
    dialog->EdtNovaSenha->setText(QStringLiteral("reset9"));
    dialog->EdtConfirmarNovaSenha->setText(QStringLiteral("reset9"));
    // No throw is expected here; the reset sends the user's Id and the new password, never an
    // AlterarSenha request.
    dialog->BtnOkClick();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    const QJsonObject body = corpo(ultimo(QStringLiteral("/UsuarioRest/ReiniciarSenha")));
    EXPECT_EQ(QUuid::fromString(body.value(QStringLiteral("Id")).toString()), usuario->Id());
    EXPECT_EQ(body.value(QStringLiteral("NovaSenha")).toString(), QStringLiteral("reset9"));
    EXPECT_EQ(pedidos(QStringLiteral("/AlterarSenha")), 0);
}

// A change whose answer is lost after the server took it: the agent reads that the outcome
// is unknown, the dialog closes without a new password for its caller (the login asks
// again) and Ok can never send it a second time.
TEST_F(AlterarSenhaTest, ALostAnswerClosesTheDialogAfterOneRequest)
{
    struct Caso {
        const char *nome;
        bool senhaAtual;
        const char *caminho;
        const char *antiga;
        const char *nova;
    };
    // The reset logs in with the password the lost change left.
    const Caso casos[] = {{"Alteracao", true, "/tarsel/UsuarioRest/AlterarSenha", "ana123", "Nova#3"},
                          {"Reinicio", false, "/tarsel/UsuarioRest/ReiniciarSenha", "Nova#3", "Nova#4"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        ASSERT_NO_THROW(entrar(QStringLiteral("ANA"), QString::fromLatin1(c.antiga)));
        auto usuario = IUsuarioRest().BuscarPorLogin(QStringLiteral("ANA"));
        ASSERT_TRUE(usuario);
        std::unique_ptr<TFrmAlterarSenha> dialog(
            c.senhaAtual ? TFrmBase::CreateForm<TFrmAlterarSenha>(QStringLiteral("ANA"), true)
                         : TFrmBase::CreateForm<TFrmAlterarSenha>(usuario.get(), false));
        // Cleared so pedidos counts only this case; the server then loses its answer to that path.
        servidor.clearRequests();
        servidor.cutBody(QLatin1String(c.caminho), 1);
        // Set right after the first click; the second click and reject run only if the dialog
        // stayed open, so the modal loop ends even when the check fails.
        bool abertoDepois = true;
        QuandoModal([&](TFrmAlterarSenha *d) {
            if (c.senhaAtual)
                Digitar(d->EdtSenhaAtual, QString::fromLatin1(c.antiga));
            Digitar(d->EdtNovaSenha, QString::fromLatin1(c.nova));
            Digitar(d->EdtConfirmarNovaSenha, QString::fromLatin1(c.nova));
            QTest::mouseClick(d->BtnOk, Qt::LeftButton);
            abertoDepois = d->isVisible();
            if (d->isVisible())
                QTest::mouseClick(d->BtnOk, Qt::LeftButton);
            if (d->isVisible())
                d->reject();
        });
        // An empty string gives the caller no new password, and the result is kGravacaoIncerta
        // rather than Accepted.
        EXPECT_EQ(dialog->AlterarSenha(), QString());
        EXPECT_FALSE(abertoDepois);
        EXPECT_EQ(dialog->result(), kova::kGravacaoIncerta);
        // Exactly one request, though Ok could be clicked twice.
        EXPECT_EQ(pedidos(QLatin1String(c.caminho)), 1);
        EXPECT_EQ(textos(), QStringList{ResourceStrings::MsgOutcomeUnknown()});
        // Faults are cleared so the next case and the final login get normal answers.
        servidor.clearFaults();
    }
    // Both reached the server: the last new password logs in.
    EXPECT_NO_THROW(entrar(QStringLiteral("ANA"), QStringLiteral("Nova#4")));
}

TEST_F(AlterarSenhaTest, WithoutAUserNoDialogOpens)
{
    // A null user and an empty login both throw EAbort from CreateForm, each showing the same
    // error, hence two messages.
    EXPECT_THROW(TFrmBase::CreateForm<TFrmAlterarSenha>(static_cast<TUsuario *>(nullptr), true), tarsel::EAbort);
    EXPECT_THROW(TFrmBase::CreateForm<TFrmAlterarSenha>(QString(), true), tarsel::EAbort);
    ASSERT_EQ(mensagens.size(), 2u);
    for (const TMessageRequest &m : mensagens) {
        EXPECT_EQ(m.Message, QStringLiteral("Não foi possível alterar a senha. Usuário não informado"));
        EXPECT_EQ(m.Title, QStringLiteral("Erro"));
        EXPECT_EQ(m.Type, TMessageType::mstError);
    }
}

} // namespace
