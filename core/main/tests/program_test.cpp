// The real program, copied into an installation folder of its own, against a
// connection that answers nothing: it records its version and waits at the login.

#include "TarselVersion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be read or is not yet written gives an empty string, which the wait below
// treats as the version not yet recorded.
QString readVersionFile(const QTemporaryDir &ADir)
{
    QFile f(ADir.filePath(QStringLiteral("versioninfo.dll")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(ProgramTest, StartsInItsInstallationFolderRecordsItsVersionAndWaitsForTheAgent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString exe = dir.filePath(QStringLiteral("TarselKova"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARSEL_KOVA_EXE), exe));
    QProcess tool;
    // Every address points at port 1 of the loopback, where nothing is expected to listen, so the
    // start-up's requests reach no real server.
    tool.start(QStringLiteral(TARSEL_INSTALL_TOOL),
               {QStringLiteral("--dir"), dir.path(), QStringLiteral("--service-uri"), QStringLiteral("http://127.0.0.1:1"),
                QStringLiteral("--update-uri"), QStringLiteral("http://127.0.0.1:1/update"),
                QStringLiteral("--update-interval"), QStringLiteral("3600000"), QStringLiteral("--probe-uri"),
                QStringLiteral("http://127.0.0.1:1")});
    ASSERT_TRUE(tool.waitForFinished(10000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    QProcess program;
    // Starting from the temp directory rather than the installation folder checks that the version
    // file still lands beside the copied executable.
    program.setWorkingDirectory(QDir::tempPath());
    program.start(exe, {});
    ASSERT_TRUE(program.waitForStarted(30000));
    // The version is recorded before the main window exists; the login then waits.
    QElapsedTimer waited;
    waited.start();
    // Rereads the file every 100 ms for up to 30 s, stopping early if the process has ended;
    // waitForFinished serves only as the pause between reads.
    while (!readVersionFile(dir).contains(QStringLiteral("CurrentyVersion=" TARSEL_VERSION)) && waited.elapsed() < 30000
           && program.state() == QProcess::Running)
        program.waitForFinished(100);
    EXPECT_TRUE(readVersionFile(dir).contains(QStringLiteral("CurrentyVersion=" TARSEL_VERSION)))
        << program.readAllStandardError().toStdString();
    // One more second without exiting counts as waiting at the login; since nobody logs in, the
    // test then ends the process with kill and reaps it.
    EXPECT_FALSE(program.waitForFinished(1000)) << "ended before the agent logged in: "
                                                << program.readAllStandardError().toStdString();
    program.kill();
    program.waitForFinished(5000);
}
