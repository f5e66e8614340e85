/*
 * Measures how far a call raises peak resident memory: reset the kernel's high-water mark, read
 * VmRSS, run the call, then subtract from VmHWM.
 */
#include "PeakMemory.h"

#include <QByteArray>
#include <QFile>

namespace {

// The kibibytes of a line of /proc/self/status ("VmHWM:  123 kB").
qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

qint64 peakGrowthKiB(const std::function<void()> &call)
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // Without writing clear_refs the peak cannot be reset, so nothing is measured.
    if (!refs.open(QIODevice::WriteOnly) || refs.write("5") != 1)
        return -1;
    refs.close();
    const qint64 before = statusKiB("VmRSS:");
    if (before < 0)
        return -1;
    call();
    const qint64 peak = statusKiB("VmHWM:");
    return peak < 0 ? -1 : peak - before;
}
