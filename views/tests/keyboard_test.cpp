// The keyboard after a window closes: a message, a modal form or a chain of them opened
// from a routine window gives the keyboard back to that window and to the control that
// had the focus there, never to the main window; the next key acts in it.

#include "Core.Startup.h"
#include "Core.Views.Api.h"
#include "Core.Views.Base.h"
#include "Core.Views.Message.h"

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

namespace {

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

// The key as the keyboard sends it: to the control with the focus.
void Tecla(int AKey)
{
    QWidget *alvo = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(alvo, nullptr) << "no window has the keyboard";
    QTest::keyClick(alvo, Qt::Key(AKey));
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

// Runs the steps one after the other on the modal windows as they come up.
void NosModais(std::vector<TPasso> APassos)
{
    if (APassos.empty())
        return;
    QTimer::singleShot(10, qApp, [APassos]() mutable {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            NosModais(APassos);
            return;
        }
        if (!QTest::qWaitForWindowActive(modal, 5000)) {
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
        NosModais(APassos);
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
        TViewApi::GetInstance();
        FPrincipal = std::make_unique<QMainWindow>();
        FPrincipal->setObjectName(QStringLiteral("Principal"));
        FCodRotina = new QLineEdit;
        FCodRotina->setObjectName(QStringLiteral("EdtCodRotina"));
        FPrincipal->setCentralWidget(FCodRotina);
        FPrincipal->setGeometry(0, 0, 1000, 60);
        FPrincipal->show();
        Startup::KeepKeyboard(FPrincipal.get());
        FPrincipal->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(FPrincipal.get()));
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
        EXPECT_TRUE(QTest::qWaitForWindowActive(rotina));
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
    rotina->AoF8 = [rotina, &caso] {
        NosModais(caso.Passos);
        caso.AoF8(rotina);
    };
    Tecla(Qt::Key_F8);
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, 10000);
    // Asked after the windows over it are gone and the events of their going are through.
    QTRY_COMPARE_WITH_TIMEOUT(Nome(QApplication::activeWindow()), QStringLiteral("Rotina"), 5000);
    QTest::qWait(50);
    EXPECT_EQ(Nome(QApplication::activeWindow()), QStringLiteral("Rotina"));
    EXPECT_EQ(Nome(QApplication::focusWidget()), QString::fromLatin1(caso.Focado));

    // The next key acts there: Esc closes it, and the main window, which opened it, gets
    // the keyboard with its routine code field.
    Tecla(Qt::Key_Escape);
    QTRY_VERIFY(!rotina->isVisible());
    QTRY_COMPARE(Nome(QApplication::activeWindow()), QStringLiteral("Principal"));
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
