/*
 * Runs a poppler tool found on the path and returns its standard output as UTF-8, or nothing when
 * the tool is absent.
 */
#include "ReportTestTools.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>


namespace reporttest {

QString runPoppler(const QString &tool, const QStringList &arguments, bool *found)
{
    const QString exe = QStandardPaths::findExecutable(tool);
    *found = !exe.isEmpty();
    if (!*found)
        return {};
    QProcess p;
    p.start(exe, arguments);
    // Waits up to 60 seconds; standard error is not read.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace reporttest
