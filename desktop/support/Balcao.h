#pragma once
// The real counter program on a real desktop: an X server at 1366x768 with a window
// manager (scripts/desktop.sh; TARSEL_DESKTOP_DISPLAY names it), the program installed
// by tarsel-install against a fresh stand-in server, and the agent's keys typed through
// xdotool to whatever window holds the keyboard, as a keyboard types them. The window
// manager says which window is active; every wait is on a condition, bounded.

#include "StandinServer.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>

namespace desktop {

// Why the desktop cannot be used here (for the skip message); empty when it can.
QString desktopMissing();

// The display of the desktop, through xdotool.
class Tela {
public:
    struct Janela {
        QString id;      // empty when no window is active
        QString titulo;
    };

    // The active window as the window manager has it.
    Janela ativa() const;
    // Whether some window with exactly this title is shown.
    bool existe(const QString &ATitulo) const;
    // Keys by their xdotool names ("Return", "alt+v", "shift+Tab"), one after the other.
    bool teclas(const QStringList &ATeclas) const;
    bool tecla(const QString &ATecla) const { return teclas({ATecla}); }
    bool digitar(const QString &ATexto) const;
    // A picture of the whole screen in the tests' pictures folder (when ImageMagick is there).
    QString foto(const QString &ANome) const;

private:
    QString xdotool(const QStringList &AArgs, bool *AOk = nullptr) const;
};

// One counter station: the stand-in, the installation and the running program.
class Balcao : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Waits (serving the test's events) until the condition holds or the time runs out;
    // the program's connections are checked meanwhile.
    bool esperar(const std::function<bool()> &ACondicao, int AMs = 20000);

    // The active window must come to be the one titled ATitulo (and, with ADiferenteDe,
    // a window other than that one) after what ADepoisDe says happened.
    ::testing::AssertionResult Ativa(const QString &ATitulo, const QString &ADepoisDe,
                                     const QString &ADiferenteDe = QString(), int AMs = 20000);
    // The window titled ATitulo must be gone after ADepoisDe.
    ::testing::AssertionResult Fechou(const QString &ATitulo, const QString &ADepoisDe, int AMs = 20000);

    // The first request whose path ends with ASufixo (ignoring case), from position ADesde
    // of the recorded requests; waits for it. Null when none came.
    std::optional<standin::RecordedRequest> pedido(const QString &ASufixo, qsizetype ADesde = 0, int AMs = 20000);
    qsizetype pedidos() const { return server.requests().size(); }
    // Requests whose path ends with ASufixo, from ADesde (no wait).
    int contar(const QString &ASufixo, qsizetype ADesde = 0) const;

    // Logs in through the login window (and the unit window when the agent has several
    // units, choosing the one ADescidas rows below the first) and waits for the main window.
    ::testing::AssertionResult Entrar(const QString &ALogin, const QString &ASenha, int ADescidas = -1);
    // Types a routine code in the main window and waits for its window.
    ::testing::AssertionResult Rotina(const QString &ACodigo, const QString &ATitulo);

    standin::StandinServer server;
    QTemporaryDir pasta;      // the installation
    QTemporaryDir runtime;    // the program's private runtime folder
    QTemporaryDir casa;       // the program's home: where its file dialogs start
    QProcess programa;
    Tela tela;
    QString janelaPrincipal = QStringLiteral("Tarsel Kova");

private:
    void conferirConexoes();
    QStringList m_conexoesExternas;   // connections of the program to outside the machine
};

} // namespace desktop

// Skips the running test, saying why, where the desktop cannot be used.
#define TARSEL_SKIP_WITHOUT_DESKTOP()                                        \
    do {                                                                   \
        const QString tarselSemTela = ::desktop::desktopMissing();         \
        if (!tarselSemTela.isEmpty())                                      \
            GTEST_SKIP() << tarselSemTela.toStdString();                   \
    } while (false)
