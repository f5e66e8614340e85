#pragma once
// The one background mechanism of the client: a timer on the user-interface thread
// whose every tick starts a procedure as a task of the shared thread pool.

#include "Core.Common.Singleton.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class TExecutor : public QObject {
    Q_OBJECT
public:
    using TExecutionMethod = std::function<void()>;

    // A disabled executor with that period, owned by AOwner (the application object
    // when none is given). Create it on the user-interface thread.
    TExecutor(TExecutionMethod AExecutionMethod, quint32 AExecutionInterval, QObject *AOwner = nullptr);
    // Disables the timer and waits for a task that is still running.
    ~TExecutor() override;

    bool Executing() const { return FExecuting; }
    void SetExecuting(bool AValue) { FExecuting = AValue; }
    bool RepeatExecution() const { return FRepeatExecution; }
    void SetRepeatExecution(bool AValue) { FRepeatExecution = AValue; }
    bool FirstTimeImmediately() const { return FFirstTimeImmediately; }
    // True makes the next run start 1000 ms after Start; later runs keep the period.
    void SetFirstTimeImmediately(bool AValue);

    // The timer's current interval: the delay of the next run. 0 means no timed run.
    quint32 Interval() const { return FInterval; }
    void SetInterval(quint32 AValue);
    quint32 ExecutionInterval() const { return FExecutionInterval; }
    bool Enabled() const { return FEnabled; }

    void Start();
    // Disables the timer and, when a task was started and Executing holds, waits for it.
    void Stop();

private:
    struct TTaskState;

    void DoTimer();
    void Arm();
    void WaitForTask();

    bool FExecuting = false;
    std::shared_ptr<TTaskState> FTask; // the task of the last tick; null before the first
    TExecutionMethod FExecutionMethod;
    quint32 FExecutionInterval = 0;
    bool FRepeatExecution = false;
    bool FFirstTimeImmediately = false;

    QTimer FTimer;
    bool FEnabled = false;
    quint32 FInterval = 0;
};

class TMultiplesProcesses : public TSingleton<TMultiplesProcesses> {
    friend class TSingleton<TMultiplesProcesses>;

public:
    // A new executor, not started and not listed.
    TExecutor *GetNewExecutor(TExecutor::TExecutionMethod AExecutionMethod, quint32 AExecutionInterval,
                              bool ARepeat, bool AFirstTimeImmediately);
    // A new executor, not started, appended to the list (note the argument order).
    TExecutor *AddProcess(TExecutor::TExecutionMethod AExecutionMethod, bool ARepeat, quint32 AExecutionInterval,
                          bool AFirstTimeImmediately);
    // Starts every listed executor whose Executing is false.
    void StartProcesses();
    void StopProcesses();

private:
    TMultiplesProcesses() = default;
    ~TMultiplesProcesses() = default;

    // Not owning: the executors belong to the application object; a destroyed one drops out.
    QList<QPointer<TExecutor>> FExecutorsList;
};
