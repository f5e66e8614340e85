#include "Processes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace tarsel::process {

namespace {

const QByteArray kDeletedMark = " (deleted)";

QByteArray procPath(qint64 pid, const char *entry)
{
    return "/proc/" + QByteArray::number(pid) + '/' + entry;
}

bool readLink(const QByteArray &link, QByteArray &target)
{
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
            const QByteArray v = line.mid(6).trimmed();
            if (!v.isEmpty()) {
                state = v.at(0);
                haveState = true;
            }
        } else if (line.startsWith("Uid:")) {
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
    if (pid <= 0 || !readStatus(pid, state, uid) || state == 'Z' || state == 'X')
        return false;
    info = ProcessInfo();
    info.pid = pid;
    info.uid = uid;

    const QByteArray exeLink = procPath(pid, "exe");
    QByteArray target;
    if (readLink(exeLink, target) && target.startsWith('/')) {
        // The kernel marks a replaced executable with a suffix; a file whose real name
        // ends that way is still the running one, so check the inode before stripping.
        if (target.endsWith(kDeletedMark) && !sameFile(target, exeLink)) {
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
    return ::kill(pid_t(pid), SIGKILL) == 0;
}

uint currentUserId()
{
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
        return canonical.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : canonical;
    };
    const QFileInfo pathInfo(path);
    const QString p = resolved(pathInfo.absolutePath()) + QLatin1Char('/') + pathInfo.fileName();
    QString f = resolved(folder);
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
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
    if (!process.startDetached(&pid) || pid <= 0) {
        if (errorMessage)
            *errorMessage = QStringLiteral("Não foi possível iniciar o programa %1.").arg(program);
        return -1;
    }
    return pid;
}

} // namespace tarsel::process
