/*
 * Reads process facts from Linux /proc and starts or bounds child programs. processInfo takes the
 * state and real user id from the status file and the executable from the exe link, and it strips
 * the kernel's deleted suffix only when the link target is not the running file's inode.
 * runningProcesses and isProcessAlive both go through processInfo, so zombies count as gone
 * everywhere. startProgram hands a detached launch to QProcess. runBounded forks and execs by hand
 * so the child can get resource limits, then polls a non-blocking pipe and wait4 in slices of at
 * most 20 ms until the child is reaped or the deadline kills it.
 */
#include "Processes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tarsel::process {

namespace {

// The kernel appends this to the exe link's target once the file that was executed has been
// unlinked or renamed over.
const QByteArray kDeletedMark = " (deleted)";

QByteArray procPath(qint64 pid, const char *entry)
{
    // For example, pid 42 and "exe" give "/proc/42/exe".
    return "/proc/" + QByteArray::number(pid) + '/' + entry;
}

bool readLink(const QByteArray &link, QByteArray &target)
{
    // readlink neither terminates nor reports truncation, so a result that fills the buffer may be
    // cut; the buffer doubles (512, 1024, ...) until the target fits with room left over.
    QByteArray buffer(512, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::readlink(link.constData(), buffer.data(), size_t(buffer.size()));
        if (n < 0)
            return false;
        if (n < buffer.size()) {
            target = buffer.left(n);
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool sameFile(const QByteArray &a, const QByteArray &b)
{
    struct stat sa {};
    struct stat sb {};
    // stat follows links, so for the /proc exe link this compares against the image actually
    // running, by device and inode.
    return ::stat(a.constData(), &sa) == 0 && ::stat(b.constData(), &sb) == 0
        && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Reads "State:" and the real id of "Uid:" from /proc/<pid>/status.
bool readStatus(qint64 pid, char &state, uint &uid)
{
    QFile f(QString::fromLatin1(procPath(pid, "status")));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bool haveState = false;
    bool haveUid = false;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("State:")) {
            // A line such as "State:\tS (sleeping)" leaves "S (sleeping)" after the cut and trim,
            // and its first character 'S' is kept.
            const QByteArray v = line.mid(6).trimmed();
            if (!v.isEmpty()) {
                state = v.at(0);
                haveState = true;
            }
        } else if (line.startsWith("Uid:")) {
            // The line holds the real, effective, saved and file-system ids separated by tabs;
            // simplified turns them into single spaces, so the first field is the real id.
            const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
            bool ok = false;
            if (!ids.isEmpty())
                uid = ids.first().toUInt(&ok);
            haveUid = ok;
        }
    }
    return haveState && haveUid;
}

} // namespace

bool processInfo(qint64 pid, ProcessInfo &info)
{
    char state = 0;
    uint uid = 0;
    // pid 0 or below never reaches /proc; 'Z' (zombie) and 'X' (dead) are treated as processes
    // that no longer exist.
    if (pid <= 0 || !readStatus(pid, state, uid) || state == 'Z' || state == 'X')
        return false;
    // Resets every field so nothing from an earlier use of info survives.
    info = ProcessInfo();
    info.pid = pid;
    info.uid = uid;

    const QByteArray exeLink = procPath(pid, "exe");
    QByteArray target;
    // An unreadable link (another user's process, a kernel thread) or a non-absolute target leaves
    // the path empty, yet the entry still counts as found.
    if (readLink(exeLink, target) && target.startsWith('/')) {
        // The kernel marks a replaced executable with a suffix; a file whose real name
        // ends that way is still the running one, so check the inode before stripping.
        if (target.endsWith(kDeletedMark) && !sameFile(target, exeLink)) {
            // For example, "/tmp/d/TarselSleep (deleted)" becomes "/tmp/d/TarselSleep".
            target.chop(kDeletedMark.size());
            info.executableReplaced = true;
        }
        info.executablePath = QFile::decodeName(target);
    }
    return true;
}

QList<ProcessInfo> runningProcesses()
{
    QList<ProcessInfo> result;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : entries) {
        bool ok = false;
        // Only numeric names are pids; entries like "self" fail the conversion, and processes that
        // end between listing and reading fail processInfo and are dropped.
        const qint64 pid = name.toLongLong(&ok);
        if (!ok)
            continue;
        ProcessInfo info;
        if (processInfo(pid, info))
            result.append(info);
    }
    return result;
}

bool isProcessAlive(qint64 pid)
{
    ProcessInfo info;
    return processInfo(pid, info);
}

bool endProcess(qint64 pid)
{
    if (pid <= 0)
        return false;
    // A true result only means the signal was delivered, not that the process has ended yet.
    return ::kill(pid_t(pid), SIGKILL) == 0;
}

uint currentUserId()
{
    // The real user id, the same kind of id readStatus puts in ProcessInfo::uid.
    return uint(::getuid());
}

bool isPathInside(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    // Symbolic links are resolved where the entries exist, as /proc shows executables resolved.
    auto resolved = [](const QString &name) {
        const QFileInfo fi(name);
        const QString canonical = fi.canonicalFilePath();
        // canonicalFilePath is empty for a name that does not exist, so the fallback still folds
        // "." and ".." away.
        return canonical.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : canonical;
    };
    const QFileInfo pathInfo(path);
    // Only the directory is resolved; the last component is kept as written, so a link at that
    // name is not followed.
    const QString p = resolved(pathInfo.absolutePath()) + QLatin1Char('/') + pathInfo.fileName();
    QString f = resolved(folder);
    // The trailing separator stops "/opt/tarselx/..." from matching the folder "/opt/tarsel".
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    // Path "/opt/tarsel" against folder "/opt/tarsel" gives p "/opt/tarsel" and f "/opt/tarsel/",
    // so a folder is not inside itself.
    return !pathInfo.fileName().isEmpty() && p.startsWith(f);
}

qint64 startProgram(const QString &program, const QStringList &arguments, const QString &workingDirectory,
                    QString *errorMessage)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    qint64 pid = -1;
    // The pid is valid only when the detached start succeeded; a missing program makes
    // startDetached fail.
    if (!process.startDetached(&pid) || pid <= 0) {
        if (errorMessage)
            *errorMessage = QStringLiteral("Não foi possível iniciar o programa %1.").arg(program);
        return -1;
    }
    return pid;
}

namespace {

void setLimit(int resource, rlim_t soft, rlim_t hard)
{
    struct rlimit limit {};
    // Reaching the soft value triggers the limit's signal or error; the hard value is the ceiling
    // the child could raise the soft one to.
    limit.rlim_cur = soft;
    limit.rlim_max = hard;
    ::setrlimit(resource, &limit);
}

// Between fork and exec: only system calls.
[[noreturn]] void execChild(const char *path, char *const *argv, char *const *envp, int input, int output, pid_t parent,
                            const ResourceLimits &limits)
{
    // Failing to set up standard input or output ends the child with 127 before anything runs. The
    // close_range call then closes every inherited descriptor above standard error.
    if (::dup2(input, 0) < 0 || ::dup2(output, 1) < 0)
        ::_exit(127);
    ::close_range(3, ~0u, 0);
    // The parent's blocked or ignored signals would blunt the limits.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    // These reset dispositions matter because ignored signals stay ignored across execve, so
    // SIGXCPU or SIGXFSZ would otherwise not end the child.
    for (const int sig : {SIGXCPU, SIGXFSZ, SIGSEGV, SIGABRT, SIGPIPE})
        ::sigaction(sig, &byDefault, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, the child was already reparented and the death
    // signal would never come, so it leaves at once.
    if (::getppid() != parent)
        ::_exit(127);
    // A zero core limit keeps a crashing child from writing core files.
    setLimit(RLIMIT_CORE, 0, 0);
    if (limits.addressSpace > 0)
        setLimit(RLIMIT_AS, rlim_t(limits.addressSpace), rlim_t(limits.addressSpace));
    if (limits.cpuSeconds > 0)
        setLimit(RLIMIT_CPU, rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds) + 1);
    if (limits.fileSize > 0)
        setLimit(RLIMIT_FSIZE, rlim_t(limits.fileSize), rlim_t(limits.fileSize));
    ::execve(path, argv, envp);
    ::_exit(127);
}

} // namespace

BoundedRun runBounded(const QString &program, const QStringList &arguments, const ResourceLimits &limits,
                      int timeoutMs, qint64 maxOutput, const QStringList &environment)
{
    BoundedRun run;
    QElapsedTimer clock;
    clock.start();
    // Everything the child needs is made before the fork.
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> args;
    // argv[0] is the program path itself.
    args.push_back(path);
    for (const QString &a : arguments)
        args.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    // argv and envp point into the bytes of args and env, so those vectors must stay alive and
    // unchanged until the fork.
    argv.push_back(nullptr);
    QProcessEnvironment merged = QProcessEnvironment::systemEnvironment();
    for (const QString &e : environment)
        merged.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
    std::vector<QByteArray> env;
    for (const QString &e : merged.toStringList())
        env.push_back(e.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int fds[2] = {-1, -1};
    // O_CLOEXEC keeps these descriptors out of other programs this process starts; dup2 in the
    // child gives copies on 0 and 1 without that flag.
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (input < 0 || ::pipe2(fds, O_CLOEXEC) != 0) {
        if (input >= 0)
            ::close(input);
        run.error = QStringLiteral("Não foi possível iniciar o programa %1.").arg(program);
        return run;
    }
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0)
        execChild(path.constData(), argv.data(), envp.data(), input, fds[1], parent, limits);
    ::close(input);
    ::close(fds[1]);
    // The parent's write end is already closed here, so read reports end of file once every holder
    // of the write end has closed it.
    if (pid < 0) {
        ::close(fds[0]);
        run.error = QStringLiteral("Não foi possível iniciar o programa %1.").arg(program);
        return run;
    }
    run.started = true;

    // Events are pumped only on the application's main thread, where a QCoreApplication exists.
    const bool pumpEvents = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    int status = 0;
    struct rusage usage {};
    bool reaped = false;
    bool open = true;
    char buffer[16384];
    for (;;) {
        // The deadline counts from before the argument setup, not from the fork.
        const qint64 left = qint64(timeoutMs) - clock.elapsed();
        if (left <= 0) {
            ::kill(pid, SIGKILL);
            run.timedOut = true;
            break;
        }
        if (open) {
            struct pollfd p {fds[0], POLLIN, 0};
            // Waiting at most 20 ms keeps the wait4 check and the deadline check frequent.
            if (::poll(&p, 1, int(qMin<qint64>(left, 20))) > 0) {
                const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
                if (n > 0) {
                    // With maxOutput 1000, 900 bytes held and 200 read, room is 100, so 100 bytes
                    // are appended and outputCut is set.
                    const qint64 room = maxOutput - run.output.size();
                    if (n > room)
                        run.outputCut = true;
                    run.output.append(buffer, qsizetype(qMin<qint64>(n, qMax<qint64>(room, 0))));
                } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                    open = false;
                }
            }
        } else {
            ::poll(nullptr, 0, int(qMin<qint64>(left, 20)));
        }
        // WNOHANG returns 0 while the child runs; usage is filled only when it is reaped.
        const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
        // The pipe already reached end of file, so nothing is left to drain.
        if (done == pid && !open) {
            reaped = true;
            break;
        }
        if (done == pid) {
            // Ended: what it wrote is still in the pipe.
            reaped = true;
            // The loop stops at end of file, or at EAGAIN when the pipe is empty but a descendant
            // still holds the write end.
            while (true) {
                const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
                if (n <= 0)
                    break;
                const qint64 room = maxOutput - run.output.size();
                if (n > room)
                    run.outputCut = true;
                run.output.append(buffer, qsizetype(qMin<qint64>(n, qMax<qint64>(room, 0))));
            }
            break;
        }
        if (pumpEvents)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (!reaped) {
        // After a timeout the child was killed but not yet reaped; this blocking wait collects its
        // status and usage and retries on EINTR.
        while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
        }
    }
    ::close(fds[0]);
    run.elapsedMs = clock.elapsed();
    // Linux reports ru_maxrss in kilobytes.
    run.peakMemoryKiB = usage.ru_maxrss;
    // With user 1.6 s and system 0.5 s, the seconds give 1000 and the microseconds (600000 +
    // 500000) give 1100, for 2100 ms in total.
    run.cpuMs = qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    if (WIFEXITED(status)) {
        // A child that exits normally just as the deadline kill is sent still keeps exited false.
        run.exited = !run.timedOut;
        run.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    return run;
}

} // namespace tarsel::process
