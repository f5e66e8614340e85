// On a bare X server (no window manager, as the demo under Xvfb runs) nobody but the
// program itself gives its windows the keyboard. Run under xvfb-run: the real program,
// installed against the stand-in, must hold the X server's input focus on its login
// window, then on its main window once the login closes, and again once a dialog opened
// from it closes; the keys typed (sent to whatever window holds the focus, as the
// keyboard's are) must log the agent in and run the routine typed.

#include "StandinServer.h"
#include "StandinSession.h"
#include "TarselVersion.h"
#include "instalacao.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The display's X server, spoken to directly.
class ServidorX {
public:
    ServidorX() : FConexao(xcb_connect(nullptr, &FTela)) {}
    ~ServidorX() { xcb_disconnect(FConexao); }
    ServidorX(const ServidorX &) = delete;
    ServidorX &operator=(const ServidorX &) = delete;

    bool ok() const { return !xcb_connection_has_error(FConexao); }

    xcb_window_t raiz() const
    {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(FConexao));
        for (int i = 0; i < FTela && it.rem; ++i)
            xcb_screen_next(&it);
        return it.data->root;
    }

    // The window holding the input focus; none, the pointer's root or the root itself
    // when no window of a program has it.
    xcb_window_t foco() const
    {
        xcb_get_input_focus_reply_t *r = xcb_get_input_focus_reply(FConexao, xcb_get_input_focus(FConexao), nullptr);
        const xcb_window_t w = r ? r->focus : xcb_window_t(XCB_NONE);
        std::free(r);
        return w;
    }

    bool focoEmJanela() const
    {
        const xcb_window_t w = foco();
        return w != XCB_NONE && w != XCB_INPUT_FOCUS_POINTER_ROOT && w != raiz();
    }

    QString titulo(xcb_window_t AJanela) const
    {
        xcb_get_property_reply_t *r = xcb_get_property_reply(
            FConexao, xcb_get_property(FConexao, 0, AJanela, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
        QString t;
        if (r)
            t = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        std::free(r);
        return t;
    }

    // A key pressed and released, sent to the window holding the focus as the keyboard
    // sends it; a shifted sign with Shift held.
    bool tecla(xcb_keysym_t ASimbolo)
    {
        const xcb_setup_t *setup = xcb_get_setup(FConexao);
        const int n = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t *mapa = xcb_get_keyboard_mapping_reply(
            FConexao, xcb_get_keyboard_mapping(FConexao, setup->min_keycode, n), nullptr);
        if (!mapa)
            return false;
        const xcb_keysym_t *simbolos = xcb_get_keyboard_mapping_keysyms(mapa);
        const int porTecla = mapa->keysyms_per_keycode;
        xcb_keycode_t codigo = 0;
        uint16_t estado = 0;
        for (int k = 0; k < n && !codigo; ++k) {
            for (int col = 0; col < porTecla && col < 2; ++col) {
                if (simbolos[k * porTecla + col] == ASimbolo) {
                    codigo = xcb_keycode_t(setup->min_keycode + k);
                    estado = col == 1 ? uint16_t(XCB_MOD_MASK_SHIFT) : uint16_t(0);
                    break;
                }
            }
        }
        std::free(mapa);
        if (!codigo)
            return false;
        const xcb_window_t destino = foco();
        for (const uint8_t tipo : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
            xcb_key_press_event_t e{};
            e.response_type = tipo;
            e.detail = codigo;
            e.time = XCB_CURRENT_TIME;
            e.root = raiz();
            e.event = destino;
            e.child = XCB_NONE;
            e.state = estado;
            e.same_screen = 1;
            xcb_send_event(FConexao, 0, XCB_SEND_EVENT_DEST_ITEM_FOCUS,
                           tipo == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                           reinterpret_cast<const char *>(&e));
        }
        xcb_flush(FConexao);
        return true;
    }

    bool digitar(const QString &ATexto)
    {
        for (const QChar c : ATexto) {
            if (!tecla(c.unicode()))
                return false;
        }
        return true;
    }

    bool mapeada(xcb_window_t AJanela) const
    {
        xcb_get_window_attributes_reply_t *a =
            xcb_get_window_attributes_reply(FConexao, xcb_get_window_attributes(FConexao, AJanela), nullptr);
        const bool sim = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        return sim;
    }

private:
    int FTela = 0;
    xcb_connection_t *FConexao;
};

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
        QElapsedTimer waited;
        waited.start();
        while (!ACondicao() && waited.elapsed() < 30000 && program.state() == QProcess::Running)
            program.waitForFinished(100);
        return ACondicao();
    };

    const bool focado = esperar([&] { return x.focoEmJanela() && x.titulo(x.foco()).contains(QStringLiteral("Login")); });
    EXPECT_TRUE(focado) << "the login window never got the keyboard; the focus is on "
                        << x.foco() << " (" << x.titulo(x.foco()).toStdString() << ")";
    if (focado) {
        // The login field has the focus as the window comes up.
        QThread::msleep(300);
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
            QThread::msleep(300);
            ASSERT_TRUE(x.digitar(QStringLiteral("9901")) && x.tecla(kReturn));
            EXPECT_TRUE(esperar([&] {
                return x.focoEmJanela() && x.mapeada(x.foco()) && x.foco() != janela
                       && x.titulo(x.foco()).startsWith(QStringLiteral("9901"));
            })) << "the routine code typed in the main window opened nothing that took the keyboard";
            // Closed by its key, it gives the keyboard back to the main window.
            QThread::msleep(300);
            ASSERT_TRUE(x.tecla(kEscape));
            EXPECT_TRUE(esperar([&] { return x.foco() == janela; }))
                << "the main window did not get the keyboard back from the password change; the focus is on "
                << x.foco() << " (" << x.titulo(x.foco()).toStdString() << ")";
        }
    }
    program.kill();
    program.waitForFinished(5000);
}
