/*
 * Helpers that let a GoogleTest program drive Qt widgets without fixed sleeps. Waits poll a
 * condition while the event loop keeps running, pending work is drained by repeated passes over
 * posted events, and typed text becomes synthetic key clicks. None of them keeps state between
 * calls. The event-pumping ones need an existing QCoreApplication instance.
 */
#include "TestToolkit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QHostAddress>
#include <QTcpServer>
#include <QTest>
#include <QWidget>

::testing::AssertionResult EsperarAte(const std::function<bool()> &ACondicao, int ATimeoutMs, const char *ADescricao, int APassoMs)
{
    const QDeadlineTimer prazo(ATimeoutMs);
    while (!ACondicao()) {
        if (prazo.hasExpired()) {
            // The last look, after the last events.
            if (ACondicao())
                break;
            // For example, ATimeoutMs 500 and a null ADescricao give "not true after 500 ms: the
            // awaited condition".
            return ::testing::AssertionFailure()
                   << "not true after " << ATimeoutMs << " ms: " << (ADescricao ? ADescricao : "the awaited condition");
        }
        // qWait processes events while it sleeps, so the timers and queued calls the condition
        // depends on can fire. With the defaults, about a thousand checks fit in the bound.
        QTest::qWait(APassoMs);
    }
    return ::testing::AssertionSuccess();
}

void RodarPendentes()
{
    // A queued step may queue the next one; ten turns end any chain the windows make.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // deleteLater() requests are delivered explicitly here, so objects a step scheduled for
        // deletion are gone before the test looks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void Digitar(QWidget *AControl, const QString &AText)
{
    if (!AControl->hasFocus())
        AControl->setFocus();
    for (const QChar c : AText) {
        // ASCII characters go through keyClick. Any other character is sent with its upper-cased
        // code as the key and itself as the text, so "ç" arrives as key "Ç" with text "ç".
        if (c.unicode() < 0x80)
            QTest::keyClick(AControl, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, AControl, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
}

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

QString ReviewScreenshotFolder()
{
    const QString folder = qEnvironmentVariable("TARSEL_SCREENSHOT_DIR");
    // An unset or empty variable gives an empty result and creates no folder.
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}
