// The client's start with its main window: the window is created last and lives while
// the message loop runs; a termination requested before the loop ends the start at once.

#include "Core.Startup.h"
#include "StandinSession.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class StartupMainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.ok()) << session.error().toStdString();
        Startup::ResetTermination();
        previous = Startup::SetStartupErrorPresenter([this](const QString &m) { shown << m; });
    }
    void TearDown() override
    {
        Startup::SetStartupErrorPresenter(previous);
        Startup::ResetTermination();
    }

    testing_support::StandinSession session;
    QStringList shown;
    Startup::TStartupErrorPresenter previous;
};

TEST_F(StartupMainFormTest, TheLoopRunsUntilTheMainWindowAsksToEnd)
{
    QPointer<QWidget> window;
    bool shownWhileRunning = false;
    Startup::TLayerUnits units;
    units.CreateMainForm = [&] {
        window = new QWidget;
        QTimer::singleShot(20, [&] {
            shownWhileRunning = window && window->isVisible();
            Startup::RequestTermination();
        });
        return window.data();
    };
    EXPECT_EQ(Startup::RunKova(units), 0);
    EXPECT_TRUE(shownWhileRunning);
    EXPECT_TRUE(Startup::TerminationRequested());
    // The program frees its main window before the services go.
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('|')).toStdString();
}

TEST_F(StartupMainFormTest, ATerminationRequestedBeforeTheLoopEndsTheStartAtOnce)
{
    // The loop would never end on its own: nothing else asks it to.
    struct Caso {
        const char *nome;
        bool antes;
    };
    for (const Caso caso : {Caso{"before the main window", true}, Caso{"while the main window is created", false}}) {
        SCOPED_TRACE(caso.nome);
        Startup::ResetTermination();
        QPointer<QWidget> window;
        bool created = false;
        Startup::TLayerUnits units;
        units.CreateMainForm = [&] {
            created = true;
            window = new QWidget;
            Startup::RequestTermination();
            return window.data();
        };
        if (caso.antes)
            Startup::RequestTermination();
        // Should the loop run after all, it is ended from here and the case fails.
        QObject guard;
        bool looped = false;
        QTimer::singleShot(3000, &guard, [&] {
            looped = true;
            QCoreApplication::quit();
        });
        EXPECT_EQ(Startup::RunKova(units), 0);
        EXPECT_FALSE(looped);
        EXPECT_EQ(created, !caso.antes);
        EXPECT_TRUE(window.isNull());
    }
}

} // namespace
