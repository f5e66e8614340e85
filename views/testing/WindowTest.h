#pragma once
// What window tests share: a fresh stand-in server with the client's installation
// folder pointing at it, the view service answering every message in place of the
// agent (and recording it), the session, a recorded termination, and helpers that
// drive modal dialogs the way an agent would.

#include "Core.Views.Api.h"
#include "StandinSession.h"
#include "TestToolkit.h"
#include "TextFit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    standin::StandinServer &server() { return standin->server(); }
    // The message texts shown so far (dialogs and balloons), in order.
    QStringList textos() const;
    bool mostrou(const QString &AText) const { return textos().contains(AText); }
    // From now on the agent says Yes to every question; every message is still recorded.
    void SimAsPerguntas();
    // users.dll of the installation folder, line by line.
    QStringList linhasUsuarios() const;
    // The Authorization header of the last request to that path (ignoring case).
    QByteArray autorizacaoDe(const QString &APathEnd) const;

    std::unique_ptr<testing_support::StandinSession> standin;
    std::vector<TMessageRequest> mensagens;
    int terminacoes = 0;
    // Every window the test shows has its texts checked against their controls.
    std::unique_ptr<VigiaTextos> vigiaTextos;
};

// Runs the action once on the first modal dialog of type T that shows, from the event
// loop of that dialog (the way the agent would act on it).
template <class T>
void QuandoModal(std::function<void(T *)> AAcao, int ATimeoutMs = 10000)
{
    auto *timer = new QTimer(qApp);
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, elapsed, AAcao, ATimeoutMs] {
        T *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            // Keys and focus need the dialog shown and active (slow on a busy machine).
            if (!QTest::qWaitForWindowActive(dialog, 5000))
                ADD_FAILURE() << T::staticMetaObject.className() << " never became active";
            // The window system may say the dialog is active before the focus has moved
            // into it: a key sent meanwhile would go to the window below.
            if (!QTest::qWaitFor([dialog] {
                    const QWidget *foco = QApplication::focusWidget();
                    return !foco || foco->window() == dialog;
                }, 5000))
                ADD_FAILURE() << T::staticMetaObject.className() << " never had the keyboard";
            AAcao(dialog);
        } else if (elapsed->elapsed() > ATimeoutMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal " << T::staticMetaObject.className() << " showed";
        }
    });
    timer->start();
}

// While it lives, a modal T still shown ATimeoutMs after it was made is closed (rejected)
// and reported, so a test whose form should have ended by itself fails instead of hanging.
template <class T>
class FechaSeFicarAberto {
public:
    explicit FechaSeFicarAberto(int ATimeoutMs = 20000)
    {
        FRelogio.start();
        FGuarda.setInterval(20);
        QObject::connect(&FGuarda, &QTimer::timeout, &FGuarda, [this, ATimeoutMs] {
            auto *f = qobject_cast<T *>(QApplication::activeModalWidget());
            if (f && f->isVisible() && FRelogio.elapsed() > ATimeoutMs) {
                ADD_FAILURE() << T::staticMetaObject.className() << " stayed open";
                f->reject();
            }
        });
        FGuarda.start();
    }

private:
    QElapsedTimer FRelogio;
    QTimer FGuarda;
};

// Whether the control shows whole: no parent (a scrolling area included) cuts any of it,
// and it lies inside its screen.
bool InteiroNaTela(const QWidget *AControl);

// The controls of the window that Tab should reach: shown, enabled, taking the focus by
// Tab (a focus proxy stands for its control).
QList<QWidget *> ParadasDeTab(QWidget *AWindow);

// One round of Tab from the focused control, as the agent presses it: the controls the
// focus rests on, in order, until it comes back to the first one (or leaves the window).
// Each one's wholeness on the screen is checked while it has the focus; those that were
// not whole go to ACortados.
QList<QWidget *> VoltaDeTab(QWidget *AWindow, QStringList *ACortados = nullptr, int ALimite = 400);

// Whether the round reached the control (or the part of it that takes the focus).
bool Alcancou(const QList<QWidget *> &AVolta, const QWidget *AControl);

// A readable name of a control for messages: its object name, or class and text.
QString NomeDoControle(const QWidget *AControl);

// The shown controls (buttons, edits, lists, grids, labels) under ARoot that a parent
// panel cuts: what a picture of the window would show cut. A scrolling area's view is
// no cut (its content scrolls).
QStringList ControlesCortados(QWidget *ARoot);
