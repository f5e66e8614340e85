#pragma once
// Processes of this machine as Linux shows them under /proc, ending them, and starting
// programs with an argument vector (never through a shell).

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tarsel::process {

struct ProcessInfo {
    qint64 pid = 0;
    uint uid = 0;                     // real user id of the process
    // Full path of the executable; empty when it cannot be read (another user's
    // process, a kernel thread, a zombie). Never carries the " (deleted)" mark.
    QString executablePath;
    // The executable file was deleted or renamed over since the process started.
    bool executableReplaced = false;
};

// Every process whose /proc entry could be read, in no particular order.
QList<ProcessInfo> runningProcesses();

// The entry of one process; false when it does not exist (or is a zombie).
bool processInfo(qint64 pid, ProcessInfo &info);

// True while the process exists and has not ended (a zombie has ended).
bool isProcessAlive(qint64 pid);

// Ends the process at once (SIGKILL) without waiting for it. False when it could not be signalled.
bool endProcess(qint64 pid);

uint currentUserId();

// Whether path lies in folder or in one of its subfolders. Both are made absolute and
// clean first; names are compared exactly (the file system is case-sensitive).
bool isPathInside(const QString &path, const QString &folder);

// Starts the program detached, its arguments passed as they are. Returns the new
// process id, or -1 with errorMessage set (in Portuguese) when it could not start.
qint64 startProgram(const QString &program, const QStringList &arguments,
                    const QString &workingDirectory = QString(), QString *errorMessage = nullptr);

// What the system lets a bounded child take; zero leaves that resource as it is.
struct ResourceLimits {
    qint64 addressSpace = 0;  // bytes of address space (RLIMIT_AS)
    int cpuSeconds = 0;       // processor time (RLIMIT_CPU); past it the child is killed
    qint64 fileSize = 0;      // bytes of any one file it writes (RLIMIT_FSIZE)
};

struct BoundedRun {
    bool started = false;
    QString error;            // Portuguese; why it could not start
    bool exited = false;      // ended by itself with exitCode
    int exitCode = -1;
    int signal = 0;           // the signal that ended it (SIGXCPU, SIGXFSZ, SIGKILL...)
    bool timedOut = false;    // killed by the parent at the wall-clock bound
    QByteArray output;        // its standard output, up to the bound asked for
    bool outputCut = false;   // it wrote more than that
    qint64 peakMemoryKiB = 0; // its peak resident size
    qint64 cpuMs = 0;         // processor time it used
    qint64 elapsedMs = 0;
    bool ok() const { return exited && exitCode == 0 && !outputCut; }
};

// Runs the program (argument vector, no shell) under those limits, its standard input
// empty, its standard output collected, its other descriptors closed, and waits for it
// at most timeoutMs: past that it is killed, never waited for longer. A child whose
// parent dies is killed too. On the application's thread the program's events go on
// meanwhile, without user input, so windows stay painted. environment ("NAME=value")
// is set in the child's environment over what it inherits.
BoundedRun runBounded(const QString &program, const QStringList &arguments, const ResourceLimits &limits,
                      int timeoutMs, qint64 maxOutput = 64 * 1024, const QStringList &environment = {});

} // namespace tarsel::process
