/*
 * Runs procedures periodically off the user-interface thread. A single-shot QTimer in each
 * TExecutor fires DoTimer. DoTimer disables the executor, hands a copy of the procedure to the
 * global thread pool with a shared TTaskState, and rearms with the full period when repetition is
 * on. Stop and the destructor block on that state's condition until the last task ends.
 * TMultiplesProcesses keeps guarded pointers to the executors it created and starts or stops them
 * together.
 */
#include "Core.Common.MultiplesProcesses.h"

#include <QCoreApplication>
#include <QFuture>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>
#include <QWaitCondition>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <limits>

namespace {
// Delay in ms of the first run when FirstTimeImmediately is set.
constexpr quint32 kFirstTimeInterval = 1000;
}

// Completion of one task. QFuture::waitForFinished would run a task that has not
// started yet on the waiting (user-interface) thread; the procedure belongs to the pool.
struct TExecutor::TTaskState {
    QMutex mutex;
    QWaitCondition finished;
    bool done = false;
    QFuture<void> future; // read only on the user-interface thread
};

TExecutor::TExecutor(TExecutionMethod AExecutionMethod, quint32 AExecutionInterval, QObject *AOwner)
    : QObject(AOwner ? AOwner : QCoreApplication::instance()),
      FExecutionMethod(std::move(AExecutionMethod)),
      FExecutionInterval(AExecutionInterval),
      FInterval(AExecutionInterval)
{
    // The timer is single shot because DoTimer rearms it itself. The next delay therefore counts
    // from when the previous task was queued, and there is no next run when repetition is off.
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TExecutor::DoTimer);
}

TExecutor::~TExecutor()
{
    FEnabled = false;
    FTimer.stop();
    WaitForTask();
}

void TExecutor::SetFirstTimeImmediately(bool AValue)
{
    FFirstTimeImmediately = AValue;
    if (AValue)
        SetInterval(kFirstTimeInterval);
}

void TExecutor::SetInterval(quint32 AValue)
{
    FInterval = AValue;
    if (FEnabled)
        Arm(); // a new interval counts from now, as with any timer
}

void TExecutor::Arm()
{
    // A zero interval means "no timed run"; QTimer would fire at every loop pass.
    if (FEnabled && FInterval > 0)
        FTimer.start(int(qMin<quint32>(FInterval, quint32(std::numeric_limits<int>::max()))));
    else
        FTimer.stop();
}

void TExecutor::Start()
{
    FEnabled = true;
    Arm();
    FExecuting = true;
}

void TExecutor::Stop()
{
    FEnabled = false;
    FTimer.stop();
    if (!FTask || !FExecuting)
        return;
    WaitForTask();
}

void TExecutor::WaitForTask()
{
    if (!FTask)
        return;
    QMutexLocker lock(&FTask->mutex);
    // The loop guards against spurious wake-ups. The calling thread blocks until the pool task
    // sets done.
    while (!FTask->done)
        FTask->finished.wait(&FTask->mutex);
}

void TExecutor::DoTimer()
{
    FEnabled = false;
    FTimer.stop();
    // After each tick the interval goes back to the full period, so the 1000 ms of
    // FirstTimeImmediately applies to the first run only.
    auto rearm = [this] {
        if (FRepeatExecution) {
            FInterval = FExecutionInterval;
            FEnabled = true;
            Arm();
        }
    };
    try {
        auto state = std::make_shared<TTaskState>();
        // The task gets its own copy of the procedure and holds the state by shared pointer, so
        // both stay alive even if the executor is changed or destroyed.
        TExecutionMethod method = FExecutionMethod;
        state->future = QtConcurrent::run(QThreadPool::globalInstance(), [state, method] {
            // A failure stays inside its task: an exception leaving a pool thread ends the program.
            try {
                if (method)
                    method();
            } catch (const std::exception &e) {
                qWarning("Falha na execução em segundo plano: %s", e.what());
            } catch (...) {
                qWarning("Falha na execução em segundo plano.");
            }
            QMutexLocker lock(&state->mutex);
            state->done = true;
            state->finished.wakeAll();
        });
        FTask = state;
    } catch (...) {
        rearm();
        throw;
    }
    rearm();
}

TExecutor *TMultiplesProcesses::GetNewExecutor(TExecutor::TExecutionMethod AExecutionMethod,
                                               quint32 AExecutionInterval, bool ARepeat,
                                               bool AFirstTimeImmediately)
{
    auto *executor = new TExecutor(std::move(AExecutionMethod), AExecutionInterval);
    executor->SetRepeatExecution(ARepeat);
    executor->SetFirstTimeImmediately(AFirstTimeImmediately);
    return executor;
}

TExecutor *TMultiplesProcesses::AddProcess(TExecutor::TExecutionMethod AExecutionMethod, bool ARepeat,
                                           quint32 AExecutionInterval, bool AFirstTimeImmediately)
{
    TExecutor *executor = GetNewExecutor(std::move(AExecutionMethod), AExecutionInterval, ARepeat,
                                         AFirstTimeImmediately);
    FExecutorsList.append(executor);
    return executor;
}

void TMultiplesProcesses::StartProcesses()
{
    for (const QPointer<TExecutor> &executor : std::as_const(FExecutorsList)) {
        if (executor && !executor->Executing())
            executor->Start();
    }
}

void TMultiplesProcesses::StopProcesses()
{
    for (const QPointer<TExecutor> &executor : std::as_const(FExecutorsList)) {
        if (executor)
            executor->Stop();
    }
}
