#pragma once
// Puts an extracted module (a staging folder) over the installation folder as one
// step: every replaced file keeps a backup until the swap is committed, each file is
// replaced by an atomic rename (the executable is never missing, not even after a
// crash), and a journal lets the next start put back, or finish, a swap that was cut
// short. A failed swap restores the backups.

#include <QString>
#include <QStringList>

#include <functional>

namespace tarsel::archive {

// The points between the swap's steps, in order; a test hook runs at each.
enum class SwapStep {
    JournalWritten,      // the journal names every path; nothing touched yet
    FilesBackedUp,       // every replaced file but the executable has its backup
    ExecutableBackedUp,  // the executable's backup lies beside it
    Installing,          // the journal says the new files are going in
    FilesReplaced,       // every new file but the executable is in place
    ExecutableReplaced,  // the new executable is in place; not yet committed
    Committed,           // the journal says done; only the clean-up remains
};

enum class FaultAction {
    Continue,
    Fail,   // as if the step had failed: the swap is undone
    Crash,  // stop at once and leave everything as it is (the process died)
};
using SwapFaultHook = std::function<FaultAction(SwapStep)>;

struct SwapRequest {
    QString installFolder;     // where the module lives
    QString stagingFolder;     // every file and folder in it goes over installFolder
    QString executable;        // the executable's path relative to stagingFolder
    QString executableBackup;  // file name, in installFolder, of the executable's backup
    QString backupFolder;      // backups of the other replaced files (created)
    QString journal;           // the journal file; its folder holds the swap lock
    bool lockHeld = false;     // the caller holds that folder's SwapLock already
    QStringList reserved;      // top-level names no journal of this folder may name
};

enum class SwapStatus {
    Ok,
    BackupFailed,  // the executable could not be set aside: nothing changed
    Failed,        // a step failed: the old installation is back
    Crashed,       // a hook simulated a crash: recovery is due
};

struct SwapResult {
    SwapStatus status = SwapStatus::Ok;
    QString message;  // Portuguese, for the log
    bool ok() const { return status == SwapStatus::Ok; }
};

// The lock of a journal folder: a swap holds it, and so does an extraction into a
// staging folder there, so that the recovery of another start leaves their files alone.
// Released when it goes.
class SwapLock {
public:
    explicit SwapLock(const QString &journalFolder);
    ~SwapLock();
    SwapLock(const SwapLock &) = delete;
    SwapLock &operator=(const SwapLock &) = delete;

    bool tryLock();
    // Waits up to 30 s for another holder; fails at once when the lock cannot be had
    // for any other reason (a read-only installation), which error() then tells.
    bool lock();
    // Why the lock cannot be had, in Portuguese with the system's reason; empty when it
    // can be had, or is only held by another.
    QString error() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};

SwapResult swapInstallation(const SwapRequest &request, const SwapFaultHook &hook = {});

// Puts back (journal not committed) or finishes (committed) every swap whose journal
// (a file ending in ".swap") lies in journalFolder, unless a running swap holds the
// lock. Only journals of the swap's own making are acted on: named after their
// executable, for the installation that holds journalFolder, with their staging and
// backup folders inside it, naming no top-level path of reserved (case ignored: the
// installation's own files, which no swap touches); any other is dropped untouched.
// What a process killed before its swap began leaves there (staging folders, "*.novo",
// and journals being written, "*.swap.tmp") is removed. A journalFolder that is not a
// plain folder (a symbolic link) is left alone. Answers how many journals it handled.
int recoverInterruptedSwaps(const QString &journalFolder, const QStringList &reserved = {});

} // namespace tarsel::archive
