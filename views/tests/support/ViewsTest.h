#pragma once
// What the window tests of the search framework share: a fresh stand-in server with a
// demo agent logged in, the view service answering every message in place of the
// agent (and recording it), and helpers that act on a modal dialog the way an agent
// would, from that dialog's own event loop.

#include "Core.Views.Api.h"
#include "StandinSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class ViewsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    standin::StandinServer &server() { return standin->server(); }
    // The messages shown so far (dialogs and balloons), in order.
    QStringList textos() const;
    bool mostrou(const QString &AText) const { return textos().contains(AText); }
    // The requests to that path (the end of it, ignoring case), in order.
    QList<standin::RecordedRequest> pedidos(const QString &APathEnd) const;
    // The raw query texts of those requests.
    QStringList consultas(const QString &APathEnd) const;

    std::unique_ptr<testing_support::StandinSession> standin;
    std::vector<TMessageRequest> mensagens;
    // What the responder answers to confirmation questions.
    TMessageReturn resposta = TMessageReturn::msrYes;
};

// Waits (running events) until the condition holds; false after the time-out.
bool EsperarAte(const std::function<bool()> &ACondicao, int ATimeoutMs = 10000);

// Runs the action once on the first modal dialog of type T that shows, from that
// dialog's event loop, once it is active.
template <class T>
void QuandoModal(std::function<void(T *)> AAcao, int ATimeoutMs = 15000)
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
            if (!QTest::qWaitForWindowActive(dialog, 5000))
                ADD_FAILURE() << T::staticMetaObject.className() << " never became active";
            AAcao(dialog);
        } else if (elapsed->elapsed() > ATimeoutMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal " << T::staticMetaObject.className() << " showed";
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
        }
    });
    timer->start();
}

// Watches for a modal dialog of type T while it lives (closing any that shows):
// Mostrou() tells whether one did.
template <class T>
class VigiaModal {
public:
    VigiaModal()
    {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
                FMostrou = true;
                dialog->close();
            }
        });
        FTimer.start();
    }
    bool Mostrou() const { return FMostrou; }

private:
    QTimer FTimer;
    bool FMostrou = false;
};

// Types the text into the control as keys.
void Digitar(QWidget *AControl, const QString &AText);
