#include "ReportTestTools.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <archive.h>
#include <archive_entry.h>

namespace reporttest {

QString runPoppler(const QString &tool, const QStringList &arguments, bool *found)
{
    const QString exe = QStandardPaths::findExecutable(tool);
    *found = !exe.isEmpty();
    if (!*found)
        return {};
    QProcess p;
    p.start(exe, arguments);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray zipEntry(const QString &archivePath, const QString &name)
{
    archive *a = archive_read_new();
    archive_read_support_format_zip(a);
    QByteArray out;
    const QByteArray path = QFile::encodeName(archivePath);
    if (archive_read_open_filename(a, path.constData(), 65536) == ARCHIVE_OK) {
        archive_entry *entry = nullptr;
        while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
            if (QString::fromUtf8(archive_entry_pathname(entry)) != name) {
                archive_read_data_skip(a);
                continue;
            }
            char buffer[65536];
            la_ssize_t n;
            while ((n = archive_read_data(a, buffer, sizeof buffer)) > 0)
                out.append(buffer, int(n));
            break;
        }
    }
    archive_read_free(a);
    return out;
}

} // namespace reporttest
