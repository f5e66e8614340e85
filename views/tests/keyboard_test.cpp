// The keyboard after a window closes: a message, a modal form or a chain of them opened
// from a routine window gives the keyboard back to that window and to the control that
// had the focus there, never to the main window; the next key acts in it.
//
// Built twice: for the offscreen platform, and (TARSEL_UNDER_WINDOW_MANAGER) for an X
// server with a window manager, which activates windows later and by its own choice;
// there the keys go through the X server to the window that holds its input focus, as
// the keyboard's do.

#include "Core.Views.Api.h"
#include "Core.Views.Base.h"
#include "Core.Views.Message.h"
#include "Core.Views.Teclado.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#ifdef TARSEL_UNDER_WINDOW_MANAGER
#include "ServidorX.h"
#include "TestMain.h"
#include "TestToolkit.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;
#endif

namespace {

#ifdef TARSEL_UNDER_WINDOW_MANAGER
ServidorX &Servidor()
{
    static ServidorX servidor;
    return servidor;
}

pid_t g_gerenciador = 0;

void EncerrarGerenciador()
{
    if (g_gerenciador > 0) {
        kill(g_gerenciador, SIGTERM);
        waitpid(g_gerenciador, nullptr, 0);
    }
}

// The window manager runs before the program's first window, as on a desktop.
QApplication *AplicacaoComGerenciador(int &argc, char **argv)
{
    const QByteArray openbox(TARSEL_OPENBOX);
    if (!openbox.isEmpty() && Servidor().ok() && !Servidor().comGerenciador()) {
        // The manager runs its start-up command once it manages windows.
        QTemporaryDir pasta;
        const QByteArray pronto = QDir(pasta.path()).filePath(QStringLiteral("pronto")).toLocal8Bit();
        const QByteArray comando = "touch " + pronto;
        char *const args[] = {const_cast<char *>(openbox.constData()), const_cast<char *>("--startup"),
                              const_cast<char *>(comando.constData()), nullptr};
        if (pasta.isValid() && posix_spawn(&g_gerenciador, openbox.constData(), nullptr, nullptr, args, environ) == 0) {
            std::atexit(EncerrarGerenciador);
            EsperarAte([&] { return QFileInfo::exists(QString::fromLocal8Bit(pronto)); }, 15000);
        }
    }
    return new QApplication(argc, argv);
}

const bool g_fabrica = (tarselTestApplicationFactory = AplicacaoComGerenciador, true);

xcb_keysym_t Simbolo(int AKey)
{
    switch (AKey) {
    case Qt::Key_Return:
        return 0xff0d;
    case Qt::Key_Escape:
        return 0xff1b;
    case Qt::Key_F8:
        return 0xffc5;
    default:
        return 0;
    }
}
#endif

// A window of the form base with two edits and an action on F8.
class TFrmJanela : public TFrmBase {
public:
    explicit TFrmJanela(const QString &ANome)
    {
        setObjectName(ANome);
        SetTitle(ANome);
        resize(420, 260);
        EdtA = new QLineEdit(ClientArea());
        EdtA->setObjectName(ANome + QStringLiteral(".EdtA"));
        EdtA->setGeometry(10, 10, 200, 24);
        EdtB = new QLineEdit(ClientArea());
        EdtB->setObjectName(ANome + QStringLiteral(".EdtB"));
        EdtB->setGeometry(10, 50, 200, 24);
    }

    std::function<void()> AoF8;
    QLineEdit *EdtA = nullptr;
    QLineEdit *EdtB = nullptr;

protected:
    void FormKeyDown(int &AKey, Qt::KeyboardModifiers) override
    {
        if (AKey == Qt::Key_F8 && AoF8) {
            AKey = 0;
            AoF8();
        }
    }
};

// Keys delivered to the program so far (their presses): a key sent through the X
// server arrives later.
class TContaTeclas : public QObject {
public:
    static quint64 Entregues() { return Instancia().FEntregues; }
    // Before the windows' own filters, which take some keys.
    static void Primeiro() { qApp->installEventFilter(&Instancia()); }
    static TContaTeclas &Instancia()
    {
        static TContaTeclas *conta = [] {
            auto *c = new TContaTeclas;
            c->setParent(qApp);
            qApp->installEventFilter(c);
            return c;
        }();
        return *conta;
    }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::KeyPress && (AWatched->isWidgetType() || AWatched->isWindowType()))
            ++FEntregues;
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    quint64 FEntregues = 0;
};

// The key as the keyboard sends it: to the control with the focus.
void Tecla(int AKey)
{
    TContaTeclas::Primeiro();
#ifdef TARSEL_UNDER_WINDOW_MANAGER
    ASSERT_TRUE(Servidor().tecla(Simbolo(AKey)));
#else
    QWidget *alvo = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(alvo, nullptr) << "no window has the keyboard";
    QTest::keyClick(alvo, Qt::Key(AKey));
#endif
}

// The window has the keyboard: Qt's active window and, on an X server, the server's
// input focus.
bool TemOTeclado(const QWidget *AJanela)
{
    if (!AJanela || QApplication::activeWindow() != AJanela)
        return false;
#ifdef TARSEL_UNDER_WINDOW_MANAGER
    return Servidor().foco() == xcb_window_t(AJanela->winId());
#else
    return true;
#endif
}

QString Nome(const QWidget *AWidget)
{
    return AWidget ? AWidget->objectName() : QStringLiteral("(none)");
}

// One step on the modal window on top: once it has the keyboard, the control named
// (when given) must have the focus there; then the key.
struct TPasso {
    const char *Focado;
    int Tecla;
};

// Runs the steps one after the other on the modal windows as they come up, each once
// the key of the step before has arrived.
void NosModais(std::vector<TPasso> APassos, quint64 AMarca = 0)
{
    if (APassos.empty())
        return;
    QTimer::singleShot(10, qApp, [APassos, AMarca]() mutable {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || TContaTeclas::Entregues() < AMarca) {
            NosModais(APassos, AMarca);
            return;
        }
        if (!QTest::qWaitFor([modal] { return TemOTeclado(modal); }, 5000)) {
            ADD_FAILURE() << Nome(modal).toStdString() << " never got the keyboard; active: "
                          << Nome(QApplication::activeWindow()).toStdString();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->done(0);
            return;
        }
        const TPasso passo = APassos.front();
        APassos.erase(APassos.begin());
        if (passo.Focado) {
            EXPECT_EQ(Nome(QApplication::focusWidget()), QString::fromLatin1(passo.Focado));
        }
        // The next step first: the key may open a window whose loop runs until it closes.
        NosModais(APassos, TContaTeclas::Entregues() + 1);
        Tecla(passo.Tecla);
    });
}

void Mensagem(const QString &ATexto)
{
    TViewApi::GetInstance()->ShowMessage(ATexto, QStringLiteral("Aviso"), TMessageType::mstInformation,
                                         TMessageButton::mbOk, false);
}

struct TCaso {
    const char *Nome;
    // What F8 in the routine window does: opens windows over it.
    std::function<void(TFrmJanela *ARotina)> AoF8;
    std::vector<TPasso> Passos;
    // The control of the routine window with the focus afterwards.
    const char *Focado = "Rotina.EdtB";
};

class KeyboardReturn : public ::testing::TestWithParam<TCaso> {
protected:
    void SetUp() override
    {
#ifdef TARSEL_UNDER_WINDOW_MANAGER
        ASSERT_TRUE(Servidor().ok()) << "no X server on DISPLAY: run under xvfb-run";
        if (!Servidor().comGerenciador())
            GTEST_SKIP() << "no window manager (openbox) could be started: the desktop test is skipped";
#endif
        TViewApi::GetInstance();
        TContaTeclas::Instancia();
        FPrincipal = std::make_unique<QMainWindow>();
        FPrincipal->setObjectName(QStringLiteral("Principal"));
        FCodRotina = new QLineEdit;
        FCodRotina->setObjectName(QStringLiteral("EdtCodRotina"));
        FPrincipal->setCentralWidget(FCodRotina);
        FPrincipal->setGeometry(0, 0, 1000, 60);
        FPrincipal->show();
        tarsel::views::KeepKeyboard(FPrincipal.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FPrincipal.get()));
        // A window manager that has just started may pass over the first request.
        bool ativa = false;
        for (int i = 0; i < 5 && !ativa; ++i) {
            FPrincipal->activateWindow();
            ativa = QTest::qWaitFor([this] { return TemOTeclado(FPrincipal.get()); }, 1000);
        }
        ASSERT_TRUE(ativa) << "the main window never got the keyboard";
        FCodRotina->setFocus();
    }

    void TearDown() override
    {
        delete FRotina.data();
        FPrincipal.reset();
        TViewApi::ReleaseInstance();
    }

    // The routine window, opened from the main window as the main window opens them,
    // with the focus on its second edit.
    TFrmJanela *AbrirRotina()
    {
        auto *rotina = TFrmBase::CreateForm<TFrmJanela>(QStringLiteral("Rotina"));
        FRotina = rotina;
        rotina->move(100, 120);
        rotina->show();
        rotina->raise();
        rotina->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([rotina] { return TemOTeclado(rotina); }, 5000));
        rotina->EdtB->setFocus();
        return rotina;
    }

    std::unique_ptr<QMainWindow> FPrincipal;
    QLineEdit *FCodRotina = nullptr;
    QPointer<TFrmJanela> FRotina;
};

TEST_P(KeyboardReturn, TheWindowAndControlThatHadTheKeyboardGetItBack)
{
    const TCaso &caso = GetParam();
    TFrmJanela *rotina = AbrirRotina();
    ASSERT_EQ(QApplication::focusWidget(), rotina->EdtB);
    bool feito = false;
    rotina->AoF8 = [rotina, &caso, &feito] {
        NosModais(caso.Passos);
        caso.AoF8(rotina);
        feito = true;
    };
    Tecla(Qt::Key_F8);
    ASSERT_TRUE(QTest::qWaitFor([&feito] { return feito; }, 15000)) << "the windows over the routine window never closed";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([rotina] { return TemOTeclado(rotina); }, 5000))
        << "the keyboard is with " << Nome(QApplication::activeWindow()).toStdString();
    EXPECT_EQ(Nome(QApplication::focusWidget()), QString::fromLatin1(caso.Focado));

    // The next key acts there: Esc closes it, and the main window, which opened it, gets
    // the keyboard with its routine code field.
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([rotina] { return !rotina->isVisible(); }, 5000))
        << "Esc did not close the routine window; the keyboard is with "
        << Nome(QApplication::activeWindow()).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([this] { return TemOTeclado(FPrincipal.get()); }, 5000))
        << "the keyboard is with " << Nome(QApplication::activeWindow()).toStdString();
    EXPECT_EQ(Nome(QApplication::focusWidget()), QStringLiteral("EdtCodRotina"));
}

void AbrirFormulario(QWidget *AAcima, const std::function<void(TFrmJanela *)> &AAoF8 = {})
{
    std::unique_ptr<TFrmJanela> form(TFrmBase::CreateForm<TFrmJanela>(QStringLiteral("Formulario")));
    form->move(AAcima->x() + 40, AAcima->y() + 40);
    form->EdtB->setFocus();
    if (AAoF8)
        form->AoF8 = [f = form.get(), AAoF8] { AAoF8(f); };
    form->exec();
}

INSTANTIATE_TEST_SUITE_P(
    Janelas, KeyboardReturn,
    ::testing::Values(
        TCaso{"Mensagem", [](TFrmJanela *) { Mensagem(QStringLiteral("Configurações salvas com sucesso!")); },
              {{"BtnOk", Qt::Key_Return}}},
        // The question and the window after it, from one action (a print question, then
        // its preview).
        TCaso{"MensagemAposMensagem",
              [](TFrmJanela *) {
                  Mensagem(QStringLiteral("Deseja imprimir?"));
                  Mensagem(QStringLiteral("Impresso."));
              },
              {{"BtnOk", Qt::Key_Return}, {"BtnOk", Qt::Key_Return}}},
        TCaso{"FormularioModal", [](TFrmJanela *ARotina) { AbrirFormulario(ARotina); },
              {{"Formulario.EdtB", Qt::Key_Escape}}},
        // A message over a modal form gives the form back its control; the form, closed,
        // gives the routine back its own.
        TCaso{"MensagemSobreFormulario",
              [](TFrmJanela *ARotina) {
                  AbrirFormulario(ARotina, [](TFrmJanela *) { Mensagem(QStringLiteral("Informe o CPF.")); });
              },
              {{"Formulario.EdtB", Qt::Key_F8}, {"BtnOk", Qt::Key_Return}, {"Formulario.EdtB", Qt::Key_Escape}}},
        // A form that closes itself right after its last message (a posting's final
        // question): the keyboard goes on from the form to the routine, not to the main
        // window.
        TCaso{"FormularioFechaAposMensagem",
              [](TFrmJanela *ARotina) {
                  AbrirFormulario(ARotina, [](TFrmJanela *AForm) {
                      Mensagem(QStringLiteral("Deseja imprimir o Termo de Entrega?"));
                      AForm->close();
                  });
              },
              {{"Formulario.EdtB", Qt::Key_F8}, {"BtnOk", Qt::Key_Return}}},
        // What the action does with the focus after the dialog has returned stands.
        TCaso{"EscolhaDoChamador",
              [](TFrmJanela *ARotina) {
                  Mensagem(QStringLiteral("Informe o nome."));
                  TViewApi::GetInstance()->SetFocus(ARotina->EdtA);
              },
              {{"BtnOk", Qt::Key_Return}},
              "Rotina.EdtA"}),
    [](const ::testing::TestParamInfo<TCaso> &AInfo) { return std::string(AInfo.param.Nome); });

} // namespace
