/*
 * Drives TExecutor through its timed life: the tests build an executor with a procedure, an
 * interval and the repeat and first-time flags, start it, wait on the event loop with EsperarAte
 * until runs are counted, and stop it before the objects the procedure captures go out of scope.
 * The checks cover one-shot and repeating runs, a one-time delay set with SetInterval, a zero
 * period, Stop before and during a run, and a throwing procedure. The last test covers the list of
 * executors that TMultiplesProcesses starts and stops together.
 */
#include "Core.Common.MultiplesProcesses.h"
#include "TestToolkit.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// Runs the event loop for a while, so that a tick that should not come has its chance:
// the test checks that nothing more happens, so this wait is a fixed time.
void runEvents(int ms)
{
    QTest::qWait(ms);
}

// Counts runs for one executor. The lambda holds this, so each test declares the Counter before
// the unique_ptr, which makes the executor die first.
struct Counter {
    std::atomic<int> runs{0};
    TExecutor::TExecutionMethod method()
    {
        return [this] { ++runs; };
    }
};

} // namespace

TEST(Executor, NotRepeatingRunsOnceAndStaysDisabled)
{
    Counter c;
    std::unique_ptr<TExecutor> e(TMultiplesProcesses::GetInstance()->GetNewExecutor(c.method(), 10, false, false));
    EXPECT_EQ(e->parent(), QCoreApplication::instance());
    EXPECT_FALSE(e->Enabled());
    EXPECT_FALSE(e->Executing());

    e->Start();
    EXPECT_TRUE(e->Executing());
    ASSERT_TRUE(EsperarAte([&] { return c.runs == 1; }));
    // 60 ms is six intervals of 10 ms, so a repeat that should not happen has had time to show.
    runEvents(60);
    EXPECT_EQ(c.runs, 1);
    EXPECT_FALSE(e->Enabled());
    e->Stop();
}

TEST(Executor, RepeatingReArmsWithItsPeriod)
{
    Counter c;
    std::unique_ptr<TExecutor> e(TMultiplesProcesses::GetInstance()->GetNewExecutor(c.method(), 5, true, false));
    e->Start();
    ASSERT_TRUE(EsperarAte([&] { return c.runs >= 3; }));
    EXPECT_TRUE(e->Enabled());
    e->Stop();
    EXPECT_FALSE(e->Enabled());
    const int afterStop = c.runs;
    runEvents(40);
    EXPECT_EQ(c.runs, afterStop);
    EXPECT_TRUE(e->Executing()); // nothing resets it
}

TEST(Executor, ReArmsFromTheTickSoLongRunsOverlap)
{
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    std::atomic<int> runs{0};
    auto slow = [&] {
        // Each run raises running and then pushes most up to it. compare_exchange_weak reloads
        // seen on failure, so the loop ends once most already holds now or more.
        const int now = ++running;
        int seen = most;
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        // 80 ms is sixteen periods of 5 ms, so a second run can only start while the first sleeps
        // if ticks keep coming during a run.
        QThread::msleep(80);
        --running;
        ++runs;
    };
    std::unique_ptr<TExecutor> e(new TExecutor(slow, 5));
    e->SetRepeatExecution(true);
    e->Start();
    ASSERT_TRUE(EsperarAte([&] { return most >= 2; }));
    e->Stop();
    // Stop waits for the last run only; the earlier ones still use this frame.
    EXPECT_TRUE(EsperarAte([&] { return running == 0; }));
    EXPECT_GE(most, 2);
}

TEST(Executor, FirstTimeImmediatelyUsesOneSecondThenThePeriod)
{
    Counter c;
    std::unique_ptr<TExecutor> e(TMultiplesProcesses::GetInstance()->GetNewExecutor(c.method(), 10000, true, true));
    EXPECT_TRUE(e->FirstTimeImmediately());
    EXPECT_TRUE(e->RepeatExecution());
    // Interval is the wait before the next tick: one second for the first one, while
    // ExecutionInterval keeps the 10000 ms period.
    EXPECT_EQ(e->Interval(), 1000u);
    EXPECT_EQ(e->ExecutionInterval(), 10000u);
}

TEST(Executor, DelayOfTheNextRunThenBackToThePeriod)
{
    // The update prompt sets a delay and starts again; later runs keep the period.
    Counter c;
    std::unique_ptr<TExecutor> e(TMultiplesProcesses::GetInstance()->GetNewExecutor(c.method(), 60000, true, false));
    // SetInterval before Start sets only the delay of the first run; after that run the interval
    // reads as the 60000 ms period again.
    e->SetInterval(5);
    e->Start();
    ASSERT_TRUE(EsperarAte([&] { return c.runs == 1; }));
    EXPECT_EQ(e->Interval(), 60000u);
    EXPECT_TRUE(e->Enabled());
    e->Stop();
}

TEST(Executor, ZeroIntervalMeansNoTimedRuns)
{
    Counter c;
    std::unique_ptr<TExecutor> e(TMultiplesProcesses::GetInstance()->GetNewExecutor(c.method(), 0, true, false));
    e->Start();
    runEvents(40);
    // A period of 0 leaves the executor enabled but never ticking.
    EXPECT_EQ(c.runs, 0);
    EXPECT_TRUE(e->Enabled());

    // One delayed run, then back to the period of 0: no more runs.
    e->SetInterval(5);
    // SetInterval on an executor that is already started arms one run without a new Start.
    ASSERT_TRUE(EsperarAte([&] { return c.runs == 1; }));
    runEvents(40);
    EXPECT_EQ(c.runs, 1);
    EXPECT_EQ(e->Interval(), 0u);
    e->Stop();
}

TEST(Executor, StopBeforeTheFirstTickReturnsAndNothingRuns)
{
    Counter c;
    std::unique_ptr<TExecutor> e(TMultiplesProcesses::GetInstance()->GetNewExecutor(c.method(), 20, false, false));
    e->Start();
    // Stop comes right after Start, well before the 20 ms tick; the 60 ms wait gives a missed
    // cancel three chances to run.
    e->Stop();
    runEvents(60);
    EXPECT_EQ(c.runs, 0);
    EXPECT_FALSE(e->Enabled());
}

TEST(Executor, StopWhileRunningWaitsForTheRun)
{
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    std::unique_ptr<TExecutor> e(new TExecutor(
        [&] {
            started = true;
            QThread::msleep(60);
            finished = true;
        },
        5));
    e->Start();
    ASSERT_TRUE(EsperarAte([&] { return started.load(); }));
    e->Stop();
    // finished is read with no wait, so it is true only if Stop blocked until the 60 ms run
    // returned.
    EXPECT_TRUE(finished);
}

TEST(Executor, FailingProcedureStaysInItsTaskAndTheExecutorKeepsTicking)
{
    std::atomic<int> runs{0};
    std::unique_ptr<TExecutor> e(new TExecutor(
        [&] {
            ++runs;
            throw std::runtime_error("falha");
        },
        5));
    e->SetRepeatExecution(true);
    e->Start();
    // Reaching two runs shows that the exception thrown by the first run did not end the
    // repeating.
    ASSERT_TRUE(EsperarAte([&] { return runs >= 2; }));
    e->Stop();
}

TEST(MultiplesProcesses, ListedExecutorsStartAndStop)
{
    auto *mp = TMultiplesProcesses::GetInstance();
    Counter listed;
    Counter unlisted;
    std::unique_ptr<TExecutor> a(mp->AddProcess(listed.method(), true, 5, false));
    // Made by GetNewExecutor, so it is left out of the list that StartProcesses and StopProcesses
    // walk.
    std::unique_ptr<TExecutor> loose(mp->GetNewExecutor(unlisted.method(), 5, true, false));
    EXPECT_TRUE(a->RepeatExecution());
    EXPECT_EQ(a->ExecutionInterval(), 5u);
    {
        // A destroyed executor drops out of the list.
        std::unique_ptr<TExecutor> gone(mp->AddProcess(listed.method(), true, 5, false));
    }

    mp->StartProcesses();
    EXPECT_TRUE(a->Enabled());
    EXPECT_FALSE(loose->Enabled());
    ASSERT_TRUE(EsperarAte([&] { return listed.runs >= 2; }));

    mp->StopProcesses();
    EXPECT_FALSE(a->Enabled());
    // Stop leaves Executing set, so a second start starts none of them.
    mp->StartProcesses();
    EXPECT_FALSE(a->Enabled());
    EXPECT_EQ(unlisted.runs, 0);
    TMultiplesProcesses::ReleaseInstance();
}
