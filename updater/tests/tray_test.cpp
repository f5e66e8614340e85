/*
 * Tests of the tray-mode window against the test server, each building a TFrmUpdateUI directly.
 * The fixture records installed versions for two modules and registers both on the server, and the
 * tests count requests to the system endpoint to see when a run happened: one run makes two
 * requests. The window's timer fires the first run, the button starts manual runs, and Ocupado
 * tells whether a run is still going. Configuration written through SetInterval must be saved
 * before the window is built.
 */
#include "UpdateTest.h"

#include "Core.Common.SetupConnection.h"
#include "UpdateUI.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

using namespace update_testing;

namespace {

class Tray : public UpdateTest {
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        SetVersaoInstalada(kUpdate, "1.0.0.0");
        SetVersaoInstalada(kKova, "1.0.0.0");
        ASSERT_TRUE(server().setSistema(kKova, "TarselKova", {"1.0.0"}));
        ASSERT_TRUE(server().setSistema(kUpdate, "TarselUpdate", {"1.0.0"}));
    }
    // Points the saved connection data at the test server with the given interval in milliseconds;
    // call it before building the window.
    void SetInterval(qint64 AInterval)
    {
        TClientConnectionData data;
        data.ServiceUri = server().baseUrl();
        data.UpdateUri = server().baseUrl() + "/update";
        data.UpdateInterval = AInterval;
        SaveClientConnectionData(standin->folder(), data);
    }
    // Two requests make one run, so 2 means one run has happened and 4 means two.
    int consultas() const { return Pedidos("/tarsel/SistemaRest"); }
    QStringList linhas(TFrmUpdateUI &w) const
    {
        QStringList out;
        for (const QString &l : w.MemLog()->toPlainText().split('\n'))
            out << l.mid(22); // without "[dd/mm/yyyy hh:mm:ss] "
        return out;
    }
};

} // namespace

TEST_F(Tray, FirstCheckComesAboutASecondAfterStartAndTheLogShowsTheNewestLineFirst)
{
    QElapsedTimer started;
    started.start();
    TFrmUpdateUI w;
    EXPECT_EQ(w.windowTitle(), "Tarsel Update");
    EXPECT_EQ(w.size(), QSize(527, 392));
    EXPECT_TRUE(w.TmrUpdate()->isActive());
    // The first run is always a second away, whatever the configured interval; the configured one
    // replaces it after that run.
    EXPECT_EQ(w.TmrUpdate()->interval(), 1000);
    EXPECT_FALSE(w.TrayIcon()->isVisible());

    ASSERT_TRUE(EsperarAte([&] { return consultas() == 2; }));
    // 900 rather than 1000 leaves some slack for timer imprecision.
    EXPECT_GE(started.elapsed(), 900);
    ASSERT_TRUE(EsperarAte([&] { return !w.Ocupado(); }));
    const QStringList l = linhas(w);
    ASSERT_GE(l.size(), 2);
    EXPECT_EQ(l.first(), "Atualização concluída");
    EXPECT_EQ(l.last(), "Montando lista de arquivos à atualizar");
    // Next run after the configured interval.
    EXPECT_TRUE(w.TmrUpdate()->isActive());
    // 3600000 ms is one hour.
    EXPECT_EQ(w.TmrUpdate()->interval(), 3600000);
}

TEST_F(Tray, IntervalOfZeroOrLessStopsTheTimedRunsButNotTheButton)
{
    for (const qint64 interval : {qint64(0), qint64(-5)}) {
        SCOPED_TRACE(interval);
        SetInterval(interval);
        // Each case builds a new window, so counts restart at zero for the run it starts.
        server().clearRequests();
        TFrmUpdateUI w;
        w.show();
        ASSERT_TRUE(EsperarAte([&] { return consultas() == 2 && !w.Ocupado(); }));
        EXPECT_FALSE(w.TmrUpdate()->isActive());

        // The button has the focus: a key press runs it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_EQ(QApplication::focusWidget(), w.BtnAtualizacaoManual());
        QTest::keyClick(w.BtnAtualizacaoManual(), Qt::Key_Space);
        // Checked with no wait: the manual run makes its two requests before the key press
        // returns.
        EXPECT_EQ(consultas(), 4);
        EXPECT_TRUE(w.BtnAtualizacaoManual()->isEnabled());
        EXPECT_FALSE(w.TmrUpdate()->isActive());
    }
}

TEST_F(Tray, MissingConfigurationIsShownOnceAndTheTimerKeepsItsInterval)
{
    // Without the configuration file the run fails, one message is shown, and the timer stays on
    // its first one-second interval.
    QFile::remove(pasta() + "config.dll");
    TFrmUpdateUI w;
    ASSERT_TRUE(EsperarAte([&] { return !mensagens.empty(); }));
    ASSERT_EQ(textos().size(), 1);
    EXPECT_TRUE(textos().first().contains("O arquivo informado não existe")) << textos().first().toStdString();
    EXPECT_TRUE(w.TmrUpdate()->isActive());
    EXPECT_EQ(w.TmrUpdate()->interval(), 1000);
}

TEST_F(Tray, ManualButtonDuringATimedRunSaysARunIsGoingOn)
{
    // Slows each server answer by 300 ms so the timed run is still busy when the button is
    // clicked.
    server().delay("/tarsel/SistemaRest", 300);
    TFrmUpdateUI w;
    w.show();
    QString caixa;
    QString titulo;
    bool clicked = false;
    // The first log line of the timed run arrives while it is busy; clicked makes the handler act
    // once.
    QObject::connect(w.MemLog(), &QPlainTextEdit::textChanged, &w, [&] {
        if (clicked || !w.Ocupado())
            return;
        clicked = true;
        // The box shows modally; answer it the way the agent would.
        auto *poll = new QTimer(&w);
        // The poll starts before the click because the click does not return while the modal box
        // is open; the timer still fires inside the box's own event loop.
        QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                poll->stop();
                poll->deleteLater();
                caixa = box->text();
                titulo = box->windowTitle();
                EXPECT_EQ(box->icon(), QMessageBox::Critical);
                QTest::keyClick(box, Qt::Key_Enter);
            }
        });
        poll->start(10);
        QTest::mouseClick(w.BtnAtualizacaoManual(), Qt::LeftButton);
        EXPECT_TRUE(w.BtnAtualizacaoManual()->isEnabled());
    });
    ASSERT_TRUE(EsperarAte([&] { return clicked && !w.Ocupado(); }));
    EXPECT_EQ(caixa, "O processo de atualização já está em andamento");
    EXPECT_EQ(titulo, "Aviso");
    // Only the timed run asked the server.
    EXPECT_EQ(consultas(), 2);
}

TEST_F(Tray, ClosingTheWindowNeverEndsTheUpdater)
{
    TFrmUpdateUI w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // false means the close was refused; the window is minimized or hidden instead.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(EsperarAte([&] { return w.isMinimized() || w.isHidden(); }));
    w.Restaurar();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.TrayIcon()->isVisible());
}
