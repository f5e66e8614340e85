#pragma once
// A folder that fills up, for tests of what a program does on a full disk. Two
// kinds, both failing in the kernel as a real disk does:
//  - Tmpfs: a small tmpfs mounted on a fresh folder (where the test may mount one);
//    writes beyond the room fail with ENOSPC.
//  - SizeLimit: an ordinary folder and a file-size limit for the whole process
//    (RLIMIT_FSIZE, with SIGXFSZ ignored); a write that would make any file larger
//    than the room fails with EFBIG.
// The limit or the mount lasts until the object goes.

#include <QString>
#include <QTemporaryDir>

#include <memory>

class FullDisk {
public:
    enum Kind { Tmpfs, SizeLimit };

    // Files written to path() hold at most about `room` bytes (tmpfs rounds to pages).
    FullDisk(Kind kind, qint64 room);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    // False when this kind cannot be made here (no right to mount); why() says why.
    bool ready() const { return m_ready; }
    const QString &why() const { return m_why; }
    QString path() const;
    QString filePath(const QString &name) const;

    // The limit starts when the object is made; files needed before (an old version of
    // the target) are written with this off.
    void suspend();
    void resume();

    static const char *name(Kind kind) { return kind == Tmpfs ? "Tmpfs" : "SizeLimit"; }

private:
    Kind m_kind;
    qint64 m_room;
    bool m_ready = false;
    bool m_mounted = false;
    bool m_limited = false;
    QString m_why;
    QTemporaryDir m_dir;
    QString m_mountPoint;
    unsigned long long m_oldSoft = 0;
    unsigned long long m_oldHard = 0;
    void *m_oldHandler = nullptr;
};
