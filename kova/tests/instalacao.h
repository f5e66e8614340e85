#pragma once
// A fresh installation of the real program for the tests that start it as a process.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Installs the program in ADir with its connection on AServiceUri.
inline void install(const QTemporaryDir &ADir, const QString &AServiceUri)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARSEL_KOVA_EXE), ADir.filePath(QStringLiteral("TarselKova"))));
    QProcess tool;
    tool.start(QStringLiteral(TARSEL_INSTALL_TOOL),
               {QStringLiteral("--dir"), ADir.path(), QStringLiteral("--service-uri"), AServiceUri,
                QStringLiteral("--update-uri"), AServiceUri + QStringLiteral("/update"),
                QStringLiteral("--update-interval"), QStringLiteral("3600000"), QStringLiteral("--probe-uri"),
                AServiceUri});
    ASSERT_TRUE(tool.waitForFinished(10000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
}
