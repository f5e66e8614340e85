// On a bare X server (no window manager, as the demo under Xvfb runs) nobody but the
// program itself gives its windows the keyboard. Run under xvfb-run: the real program,
// installed against the stand-in, must hold the X server's input focus on its login
// window, then on its main window once the login closes, and again once a dialog opened
// from it closes; the keys typed (sent to whatever window holds the focus, as the
// keyboard's are) must log the agent in and run the routine typed.

#include "ServidorX.h"
#include "StandinServer.h"
#include "StandinSession.h"
#include "TarselVersion.h"
#include "TestToolkit.h"
#include "instalacao.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr xcb_keysym_t kTab = 0xff09;
constexpr xcb_keysym_t kReturn = 0xff0d;
constexpr xcb_keysym_t kEscape = 0xff1b;

const standin::RecordedRequest *autenticacao(const QList<standin::RecordedRequest> &APedidos)
{
    for (const standin::RecordedRequest &r : APedidos) {
        if (r.path.endsWith(QStringLiteral("/UsuarioRest/Autenticar"), Qt::CaseInsensitive))
            return &r;
    }
    return nullptr;
}

} // namespace

TEST(BareXActivationTest, TheKeyboardGoesToTheLoginThenBackToTheMainWindowAndTypedKeysAct)
{
    ServidorX x;
    ASSERT_TRUE(x.ok()) << "no X server on DISPLAY: run under xvfb-run";
    standin::StandinServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    // The installed version is the newest: the start-up check goes on to the login.
    ASSERT_TRUE(server.setSistema(QString::fromLatin1(testing_support::demo::kKova), QStringLiteral("TarselKova"),
                                  {QStringLiteral(TARSEL_VERSION)}));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    install(dir, server.baseUrl());
    if (HasFatalFailure())
        return;

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(QDir::tempPath());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(dir.filePath(QStringLiteral("TarselKova")), {});
    ASSERT_TRUE(program.waitForStarted(30000));
    auto esperar = [&](const std::function<bool()> &ACondicao) {
        EsperarAte([&] { return ACondicao() || program.state() != QProcess::Running; }, 30000);
        return ACondicao();
    };

    const bool focado = esperar([&] { return x.focoEmJanela() && x.titulo(x.foco()).contains(QStringLiteral("Login")); });
    EXPECT_TRUE(focado) << "the login window never got the keyboard; the focus is on "
                        << x.foco() << " (" << x.titulo(x.foco()).toStdString() << ")";
    if (focado) {
        // The login field has the focus as the window comes up; the keys reach the program
        // after the focus-in the X server sent it.
        ASSERT_TRUE(x.digitar(QStringLiteral("ANA")) && x.tecla(kTab) && x.digitar(QStringLiteral("ana123")) && x.tecla(kReturn));
        const bool entrou = esperar([&] { return autenticacao(server.requests()) != nullptr; });
        EXPECT_TRUE(entrou) << "the typed keys logged nobody in";
        if (entrou) {
            const QList<standin::RecordedRequest> pedidos = server.requests();
            const QJsonObject corpo = QJsonDocument::fromJson(autenticacao(pedidos)->body).object();
            EXPECT_EQ(corpo.value(QStringLiteral("Login")).toString(), QStringLiteral("ANA"));
        }
        // Then the main window has the keyboard back, and the keys typed in its routine
        // code field open the password change, which takes the keyboard in turn.
        const bool principal = esperar([&] {
            return x.focoEmJanela() && x.mapeada(x.foco()) && x.titulo(x.foco()) == QStringLiteral("Tarsel Kova");
        });
        EXPECT_TRUE(principal) << "the main window never got the keyboard back after the login; the focus is on "
                               << x.foco() << " (" << x.titulo(x.foco()).toStdString() << ")";
        if (principal) {
            const xcb_window_t janela = x.foco();
            ASSERT_TRUE(x.digitar(QStringLiteral("9901")) && x.tecla(kReturn));
            EXPECT_TRUE(esperar([&] {
                return x.focoEmJanela() && x.mapeada(x.foco()) && x.foco() != janela
                       && x.titulo(x.foco()).startsWith(QStringLiteral("9901"));
            })) << "the routine code typed in the main window opened nothing that took the keyboard";
            // Closed by its key, it gives the keyboard back to the main window.
            ASSERT_TRUE(x.tecla(kEscape));
            EXPECT_TRUE(esperar([&] { return x.foco() == janela; }))
                << "the main window did not get the keyboard back from the password change; the focus is on "
                << x.foco() << " (" << x.titulo(x.foco()).toStdString() << ")";
        }
    }
    program.kill();
    program.waitForFinished(5000);
}
