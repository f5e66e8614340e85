/*
 * Makes a folder whose writes fail past a room size, either by mounting a size-limited tmpfs on a
 * folder inside a temporary directory or by lowering the process's RLIMIT_FSIZE with SIGXFSZ
 * ignored. m_ready records whether setup worked. For SizeLimit, suspend and resume switch between
 * the saved limits and the room. The destructor restores the limit and the old handler, or empties
 * and detaches the mount.
 */
#include "FullDisk.h"

#include <QDir>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

FullDisk::FullDisk(Kind kind, qint64 room) : m_kind(kind), m_room(room)
{
    if (!m_dir.isValid()) {
        m_why = QStringLiteral("no temporary folder");
        return;
    }
    if (kind == Tmpfs) {
        m_mountPoint = m_dir.filePath(QStringLiteral("disk"));
        QDir().mkpath(m_mountPoint);
        // tmpfs counts whole pages of data.
        const long page = 4096;
        // Rounds up to whole 4096-byte pages: a room of 5000 bytes mounts with size=8192.
        const qint64 bytes = ((room + page - 1) / page) * page;
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        if (::mount("tmpfs", QFile::encodeName(m_mountPoint).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData())
            != 0) {
            m_why = QStringLiteral("cannot mount a tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
        m_ready = true;
        return;
    }
    struct rlimit old {};
    if (::getrlimit(RLIMIT_FSIZE, &old) != 0) {
        m_why = QStringLiteral("no file-size limit");
        return;
    }
    m_oldSoft = old.rlim_cur;
    m_oldHard = old.rlim_max;
    // A process without privilege cannot raise its soft limit above a finite hard limit, so such a
    // room cannot be set.
    if (old.rlim_max != RLIM_INFINITY && rlim_t(room) > old.rlim_max) {
        m_why = QStringLiteral("hard file-size limit below the room");
        return;
    }
    // Ignoring SIGXFSZ makes an oversized write fail with EFBIG instead of ending the process.
    m_oldHandler = reinterpret_cast<void *>(std::signal(SIGXFSZ, SIG_IGN));
    m_ready = true;
    resume();
}

FullDisk::~FullDisk()
{
    suspend();
    if (m_kind == SizeLimit && m_ready)
        std::signal(SIGXFSZ, reinterpret_cast<void (*)(int)>(m_oldHandler));
    if (m_mounted) {
        // The files are removed first, and MNT_DETACH unmounts even while something still uses the
        // mount.
        QDir(m_mountPoint).removeRecursively();
        ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
    }
}

QString FullDisk::path() const
{
    return m_kind == Tmpfs ? m_mountPoint : m_dir.path();
}

QString FullDisk::filePath(const QString &name) const
{
    return QDir(path()).filePath(name);
}

void FullDisk::suspend()
{
    if (m_kind != SizeLimit || !m_limited)
        return;
    struct rlimit lim {};
    lim.rlim_cur = rlim_t(m_oldSoft);
    lim.rlim_max = rlim_t(m_oldHard);
    ::setrlimit(RLIMIT_FSIZE, &lim);
    m_limited = false;
}

void FullDisk::resume()
{
    if (m_kind != SizeLimit || !m_ready || m_limited)
        return;
    struct rlimit lim {};
    lim.rlim_cur = rlim_t(m_room);
    // The hard limit stays as it was, so suspend can raise the soft limit back later.
    lim.rlim_max = rlim_t(m_oldHard);
    if (::setrlimit(RLIMIT_FSIZE, &lim) == 0)
        m_limited = true;
}
