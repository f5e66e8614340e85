// Asked to by TARSEL_EXIT_AT_LOGIN, the real program ends once its login window is on
// screen (the start-up benchmark times it so); without it the program waits for the
// agent at the login.

#include "TarselVersion.h"
#include "instalacao.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ExitAtLoginTest, EndsAtItsLoginWindowWhenAskedTo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString exe = dir.filePath(QStringLiteral("TarselKova"));
    install(dir, QStringLiteral("http://127.0.0.1:1"));
    if (HasFatalFailure())
        return;

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARSEL_EXIT_AT_LOGIN"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(QDir::tempPath());
    program.start(exe, {});
    const bool ended = program.waitForFinished(30000);
    if (!ended) {
        program.kill();
        program.waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << "still running at the login";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    // It got as far as the login: the version is recorded before it.
    QFile version(dir.filePath(QStringLiteral("versioninfo.dll")));
    ASSERT_TRUE(version.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(version.readAll()).contains(QStringLiteral("CurrentyVersion=" TARSEL_VERSION)));
}

// Printing, spreadsheets, bar codes and update archives open their libraries when first
// used: a start loads none of them (nor what they pull in) before the login.
TEST(ExitAtLoginTest, LoadsNoLibraryThatOnlyLaterTasksNeed)
{
    QProcess loader;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The dynamic loader lists what it loads and ends before the program runs.
    env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    loader.setProcessEnvironment(env);
    loader.start(QStringLiteral(TARSEL_KOVA_EXE), {});
    ASSERT_TRUE(loader.waitForFinished(30000));
    const QString loaded = QString::fromLocal8Bit(loader.readAllStandardOutput());
    ASSERT_TRUE(loaded.contains(QStringLiteral("libQt6Network"))) << loaded.toStdString();
    for (const char *library : {"libcups", "libxlsxwriter", "libzint", "libarchive", "libgnutls", "libcrypto"}) {
        SCOPED_TRACE(library);
        EXPECT_FALSE(loaded.contains(QLatin1String(library)));
    }
}
