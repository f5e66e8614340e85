/*
 * InstallationFolder returns the executable's folder with forward slashes and a trailing "/". A
 * folder stored by SetInstallationFolderForTests replaces it until empty text resets it.
 */
#include "Core.Common.AppPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}

QString withSeparator(const QString &folder)
{
    // For example, "C:\\app" becomes "C:/app/", while "dir/" stays as it is.
    QString result = QDir::fromNativeSeparators(folder);
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}
} // namespace

QString InstallationFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    return withSeparator(QCoreApplication::applicationDirPath());
}

void SetInstallationFolderForTests(const QString &AFolder)
{
    overrideFolder() = AFolder.isEmpty() ? QString() : withSeparator(AFolder);
}
