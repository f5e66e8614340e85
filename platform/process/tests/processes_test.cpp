/*
 * Tests the process functions against real child processes. The ChildProcess fixture copies
 * /bin/sleep into a temporary folder under its own name and starts it detached. Tests can then
 * find that pid, replace its executable, or end it, and TearDown kills it if it is still alive.
 * The other tests check argument passing, rejection of bad pids, isPathInside on a table of paths,
 * and runBounded's outcome, output, environment and system limits.
 */
#include "Processes.h"
#include "TestToolkit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <cstdio>

using namespace tarsel::process;

namespace {

class ChildProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The canonical form of the temporary folder matches the resolved path that /proc shows
        // for the executable, even when the temporary root is a link.
        exe = QDir(QFileInfo(dir.path()).canonicalFilePath()).filePath(QStringLiteral("TarselSleep"));
        // A private copy gives the test a file it may replace while the process runs.
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), exe));
        QString error;
        // Sleeping 60 seconds keeps the process alive for the whole test.
        pid = startProgram(exe, {QStringLiteral("60")}, QString(), &error);
        ASSERT_GT(pid, 0) << error.toStdString();
    }
    void TearDown() override
    {
        if (pid > 0 && isProcessAlive(pid))
            endProcess(pid);
    }

    QTemporaryDir dir;
    QString exe;
    qint64 pid = -1;
};

} // namespace

TEST_F(ChildProcess, IsListedWithItsExecutableAndUser)
{
    bool found = false;
    for (const ProcessInfo &p : runningProcesses()) {
        if (p.pid == pid) {
            found = true;
            EXPECT_EQ(p.executablePath, exe);
            EXPECT_EQ(p.uid, currentUserId());
            EXPECT_FALSE(p.executableReplaced);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(ChildProcess, ReplacedExecutableKeepsItsPathWithoutTheDeletedMark)
{
    const QString fresh = exe + QStringLiteral(".new");
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), fresh));
    // Renaming over the running file unlinks the old inode, so the exe link gets the deleted
    // suffix and sameFile sees two different files.
    ASSERT_EQ(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(exe).constData()), 0);

    ProcessInfo info;
    ASSERT_TRUE(processInfo(pid, info));
    EXPECT_EQ(info.executablePath, exe);
    EXPECT_TRUE(info.executableReplaced);
}

TEST_F(ChildProcess, EndProcessEndsIt)
{
    ASSERT_TRUE(isProcessAlive(pid));
    EXPECT_TRUE(endProcess(pid));
    // endProcess does not wait, so the test waits for the process to vanish or become a zombie.
    EXPECT_TRUE(EsperarAte([&] { return !isProcessAlive(pid); }));
}

TEST(StartProgram, PassesArgumentsAsTheyAreWithoutAShell)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Passed through a shell, this would also create "injected" and "subst"; as one argument,
    // touch creates a single file with the whole string as its name.
    const QString tricky = QStringLiteral("a b; touch injected $(touch subst)");
    QString error;
    const qint64 pid = startProgram(QStringLiteral("/usr/bin/touch"), {tricky}, dir.path(), &error);
    ASSERT_GT(pid, 0) << error.toStdString();
    EXPECT_TRUE(EsperarAte([&] { return QFileInfo::exists(dir.filePath(tricky)); }));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("injected"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("subst"))));
}

TEST(StartProgram, MissingProgramGivesAMessage)
{
    QTemporaryDir dir;
    QString error;
    // A name inside a fresh temporary folder cannot exist, so the start fails.
    EXPECT_EQ(startProgram(dir.filePath(QStringLiteral("nada")), {}, QString(), &error), -1);
    EXPECT_TRUE(error.contains(QStringLiteral("Não foi possível iniciar")));
}

TEST(Processes, GoneProcessHasNoEntry)
{
    ProcessInfo info;
    EXPECT_FALSE(processInfo(0, info));
    EXPECT_FALSE(processInfo(-5, info));
    // The pid guard matters here because kill with pid 0 would signal the caller's whole process
    // group.
    EXPECT_FALSE(endProcess(0));
    EXPECT_TRUE(isProcessAlive(QCoreApplication::applicationPid()));
}

TEST(Processes, PathInsideFolder)
{
    // The table covers a folder given with and without a trailing slash, a sibling with a longer
    // name, the folder itself, ".." cleaned back to /opt, a difference only in letter case, and
    // empty arguments.
    struct Case {
        const char *path;
        const char *folder;
        bool inside;
    } cases[] = {
        {"/opt/tarsel/TarselUpdate", "/opt/tarsel", true},
        {"/opt/tarsel/TarselUpdate", "/opt/tarsel/", true},
        {"/opt/tarsel/update/x", "/opt/tarsel", true},
        {"/opt/tarselx/TarselUpdate", "/opt/tarsel", false},
        {"/opt/tarsel", "/opt/tarsel", false},
        {"/opt/tarsel/../TarselUpdate", "/opt/tarsel", false},
        {"/opt/Tarsel/TarselUpdate", "/opt/tarsel", false},
        {"", "/opt/tarsel", false},
        {"/opt/tarsel/TarselUpdate", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isPathInside(QString::fromUtf8(c.path), QString::fromUtf8(c.folder)), c.inside)
            << c.path << " in " << c.folder;
}

TEST(BoundedRun, TheChildsOutcomeOutputAndUsageComeBack)
{
    struct Case {
        const char *label;
        QString program;
        QStringList arguments;
        int timeoutMs;
        bool ok;
        int exitCode;
        bool timedOut;
        QByteArray output;
        bool cut;
    };
    // The sleep case is killed at 200 ms, so exitCode stays -1 and signal is SIGKILL. head writes
    // 100000 bytes against a bound of 1000, so it exits with 0 but is not ok because the output
    // was cut. For the missing program, fork succeeds, so started is true, and execve fails with
    // 127.
    const Case cases[] = {
        {"plain", QStringLiteral("/bin/echo"), {QStringLiteral("a b"), QStringLiteral("c")}, 10000, true, 0, false, "a b c\n", false},
        {"failure", QStringLiteral("/bin/false"), {}, 10000, false, 1, false, "", false},
        {"past its time", QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, 200, false, -1, true, "", false},
        {"more output than asked for", QStringLiteral("/usr/bin/head"), {QStringLiteral("-c"), QStringLiteral("100000"), QStringLiteral("/dev/zero")},
         10000, false, 0, false, QByteArray(1000, '\0'), true},
        {"missing program", QStringLiteral("/nao/existe"), {}, 10000, false, 127, false, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const BoundedRun r = runBounded(c.program, c.arguments, {}, c.timeoutMs, 1000);
        EXPECT_TRUE(r.started);
        EXPECT_EQ(r.ok(), c.ok);
        EXPECT_EQ(r.timedOut, c.timedOut);
        if (!c.timedOut)
            EXPECT_EQ(r.exitCode, c.exitCode);
        else
            EXPECT_EQ(r.signal, SIGKILL);
        EXPECT_EQ(r.output, c.output);
        EXPECT_EQ(r.outputCut, c.cut);
        // Staying under 10 s shows the timeout case did not wait for the full 30 s sleep.
        EXPECT_LT(r.elapsedMs, 10000);
    }
}

TEST(BoundedRun, TheEnvironmentAskedForIsSetOverTheInheritedOne)
{
    // These are set before the call because runBounded reads the inherited environment when it
    // runs.
    qputenv("TARSEL_HERDADA", "de antes");
    qputenv("TARSEL_TROCADA", "de antes");
    // grep -c prints 1, so the replaced variable appears once and is not duplicated.
    const BoundedRun r = runBounded(QStringLiteral("/bin/sh"),
                                    {QStringLiteral("-c"), QStringLiteral("echo \"$TARSEL_HERDADA|$TARSEL_TROCADA|$TARSEL_NOVA\"; env | grep -c '^TARSEL_TROCADA='")},
                                    {}, 10000, 1000, {QStringLiteral("TARSEL_TROCADA=nova"), QStringLiteral("TARSEL_NOVA=sim")});
    qunsetenv("TARSEL_HERDADA");
    qunsetenv("TARSEL_TROCADA");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.output, "de antes|nova|sim\n1\n");
}

TEST(BoundedRun, TheSystemLimitsHoldInTheChild)
{
    // A file larger than the limit ends the writer; so does a processor-bound loop.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ResourceLimits fileLimit;
    fileLimit.fileSize = 4096;
    const BoundedRun big = runBounded(QStringLiteral("/usr/bin/head"),
                                      {QStringLiteral("-c"), QStringLiteral("10000"), QStringLiteral("/dev/zero")}, fileLimit, 10000);
    // RLIMIT_FSIZE applies to files, so 10000 bytes written to the output pipe pass a 4096-byte
    // limit.
    EXPECT_TRUE(big.ok());  // a pipe is no file
    const BoundedRun written = runBounded(QStringLiteral("/usr/bin/dd"),
                                          {QStringLiteral("if=/dev/zero"), QStringLiteral("of=") + dir.filePath("f"),
                                           QStringLiteral("bs=1024"), QStringLiteral("count=100")},
                                          fileLimit, 10000);
    EXPECT_FALSE(written.ok());
    // dd tries to write 100 KiB to a real file and is ended by SIGXFSZ at the limit.
    EXPECT_EQ(written.signal, SIGXFSZ);
    EXPECT_LE(QFileInfo(dir.filePath("f")).size(), 4096);

    ResourceLimits cpu;
    cpu.cpuSeconds = 1;
    // sha256sum on /dev/zero never finishes, so the 1-second processor limit ends it with SIGXCPU
    // long before the 20 s deadline; 900 ms allows for rounding in the usage report.
    const BoundedRun busy = runBounded(QStringLiteral("/usr/bin/sha256sum"), {QStringLiteral("/dev/zero")}, cpu, 20000);
    EXPECT_EQ(busy.signal, SIGXCPU);
    EXPECT_FALSE(busy.timedOut);
    EXPECT_GE(busy.cpuMs, 900);
}
