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

} // namespace tarsel::process
