/*
 * Tests the staged swap of an installation folder, its crash recovery and its lock against a
 * throw-away installation in a temporary folder, with an "update" subfolder for the staging
 * folder, journal, backups and lock. SetUp lays out the old installation and records its tree.
 * stage() then writes a staging folder and the tree a good swap must produce, and request() aims a
 * SwapRequest at both, so the calls go in that order. Faults are injected through the callback
 * that swapInstallation calls at each SwapStep. Each test compares snapshots of the installation,
 * which leave the update folder out, and the leftovers in the update folder.
 */
#include "ArchiveBuilder.h"
#include "ArchiveExtract.h"
#include "StagedSwap.h"
#include "TestToolkit.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarsel::archive;

namespace {

using Tree = QMap<QString, QByteArray>;  // relative path -> content ("<dir>" for folders)

// Creates the parent folders first, so callers can name files deep in folders that do not exist
// yet. A failed ASSERT here only returns from this helper, and the calling test goes on.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Everything of the installation but the update folder.
Tree snapshot(const QString &root)
{
    Tree tree;
    // Hidden and System are included so that dot-files and special entries left by a swap also
    // show up as differences.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        // Skips the folder itself and everything under it: the journal, lock, staging and backups
        // live there and would spoil every comparison.
        if (rel == QLatin1String("update") || rel.startsWith(QLatin1String("update/")))
            continue;
        if (it.fileInfo().isDir()) {
            tree[rel] = "<dir>";
        } else {
            QFile f(path);
            // An entry that cannot be read still gets a marker value, so a changed mode shows up
            // as a difference instead of an error.
            tree[rel] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
        }
    }
    return tree;
}

// Fixture for every test here. Tests that loop over cases call SetUp again, which gives each case
// a fresh folder.
class Swap : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Replacing the pointer destroys the previous QTemporaryDir, which removes the tree of the
        // run before.
        dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir->isValid());
        install = dir->path();
        update = install + QStringLiteral("/update");
        writeFile(install + "/TarselKova", "old-exe");
        // config.dll and leftover.txt (next lines) are absent from the staging folder, so a swap
        // must leave them exactly as they were.
        writeFile(install + "/lib/libx.so", "old-lib");
        writeFile(install + "/config.dll", "[Client]");
        writeFile(install + "/leftover.txt", "kept");
        // Taken before the update folder exists, so it is the reference a rolled-back swap must
        // match.
        oldTree = snapshot(install);
    }

    // A staging folder as the extraction leaves it.
    void stage(const QString &name = QStringLiteral("staging"))
    {
        // Remembered so that request() points at the staging folder written last.
        staging = name;
        const QString s = update + QLatin1Char('/') + name;
        writeFile(s + "/TarselKova", "new-exe");
        writeFile(s + "/lib/libx.so", "new-lib");
        // liby.so and the Relatorios folder exist only in the staging folder, so a good swap must
        // add them as well as replace files.
        writeFile(s + "/lib/liby.so", "new-only");
        writeFile(s + "/Relatorios/Vendas.fr3", "report");
        // Starts from the old tree, so every entry the staging folder does not hold is expected to
        // survive unchanged.
        newTree = oldTree;
        newTree["TarselKova"] = "new-exe";
        newTree["lib/libx.so"] = "new-lib";
        newTree["lib/liby.so"] = "new-only";
        newTree["Relatorios"] = "<dir>";
        newTree["Relatorios/Vendas.fr3"] = "report";
    }

    SwapRequest request() const
    {
        SwapRequest r;
        r.installFolder = install;
        r.stagingFolder = update + QLatin1Char('/') + staging;
        r.executable = QStringLiteral("TarselKova");
        // The executable's backup is a sibling inside the installation folder. Other files are
        // backed up into backupFolder under the update folder.
        r.executableBackup = QStringLiteral("TarselKova_20250114090507");
        r.backupFolder = update + QStringLiteral("/TarselKova_20250114090507.backup");
        r.journal = update + QStringLiteral("/TarselKova.swap");
        return r;
    }

    // Nothing of the swap is left: no journal, staging or backup.
    void expectNoLeftovers()
    {
        // After any finished or recovered swap the lock file is the only entry the update folder
        // may still hold.
        EXPECT_EQ(QDir(update).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"swap.lock"});
        EXPECT_FALSE(QFileInfo::exists(update + "/TarselKova.swap"));
        EXPECT_FALSE(QFileInfo::exists(update + "/TarselKova_20250114090507.backup"));
        EXPECT_FALSE(QFileInfo::exists(install + "/TarselKova_20250114090507"));
    }

    std::unique_ptr<QTemporaryDir> dir;
    QString staging;
    QString install;
    QString update;
    Tree oldTree;
    Tree newTree;
};

// Every step the fault callback can stop at; the failure test runs each one with both fault
// actions.
const SwapStep kSteps[] = {
    SwapStep::JournalWritten, SwapStep::FilesBackedUp, SwapStep::ExecutableBackedUp, SwapStep::Installing,
    SwapStep::FilesReplaced,  SwapStep::ExecutableReplaced, SwapStep::Committed,
};

} // namespace

TEST_F(Swap, GoodSwapPutsTheNewFilesInPlaceAndRemovesTheBackups)
{
    stage();
    const SwapResult r = swapInstallation(request());
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(snapshot(install), newTree);
    EXPECT_TRUE(QFileInfo(install + "/TarselKova").isExecutable());
    expectNoLeftovers();
}

TEST_F(Swap, FailureAtEachStepLeavesTheWholeOldOrTheWholeNewInstallation)
{
    // Seven steps times two actions gives fourteen runs, each on a fresh installation.
    for (const SwapStep failAt : kSteps) {
        for (const FaultAction action : {FaultAction::Fail, FaultAction::Crash}) {
            SetUp();
            stage();
            bool executableAlwaysThere = true;
            const SwapResult r = swapInstallation(request(), [&](SwapStep step) {
                // Checked at every step boundary, so at no point in the swap may the installation
                // lack a file at the executable's path.
                executableAlwaysThere = executableAlwaysThere && QFileInfo(install + "/TarselKova").isFile();
                return step == failAt ? action : FaultAction::Continue;
            });
            // Packs the step into the tens and the action into the units, so a failed expectation
            // names its case. For example, a step of value 3 with an action of value 1 gives 31.
            const int label = int(failAt) * 10 + int(action);
            if (action == FaultAction::Crash) {
                // A crash returns Crashed and leaves its journal behind, so the next start's
                // recovery reports exactly one swap put right.
                EXPECT_EQ(r.status, SwapStatus::Crashed) << label;
                EXPECT_TRUE(QFileInfo(install + "/TarselKova").isFile()) << label;
                // The next start puts it right.
                EXPECT_EQ(recoverInterruptedSwaps(update), 1) << label;
            }
            EXPECT_TRUE(executableAlwaysThere) << label;
            // Only a fault at Committed ends with the new installation; a fault at any earlier
            // step must end with the whole old one.
            const bool committed = failAt == SwapStep::Committed;
            // A failure at Committed strikes after the swap took effect, so the result is still ok
            // and only the removal of its leftovers waits for recovery.
            if (committed && action == FaultAction::Fail) {
                // Committed, but its clean-up failed: the next start finishes it.
                EXPECT_TRUE(r.ok()) << label;
                EXPECT_EQ(snapshot(install).value("TarselKova"), QByteArray("new-exe")) << label;
                EXPECT_EQ(recoverInterruptedSwaps(update), 1) << label;
            } else if (action == FaultAction::Fail) {
                EXPECT_EQ(r.status, SwapStatus::Failed) << label;
                // A plain failure rolls back inside the call and removes its journal itself.
                EXPECT_EQ(recoverInterruptedSwaps(update), 0) << label; // nothing left to put right
            }
            // Holds after recovery in every branch: never a mix of old and new files.
            EXPECT_EQ(snapshot(install), committed ? newTree : oldTree) << label;
            // With a journal and staging folder still in the update folder, an expectation above
            // fails.
            expectNoLeftovers();
        }
    }
}

TEST_F(Swap, MissingExecutableInTheStagingFolderChangesNothing)
{
    stage();
    // Without the executable in the staging folder the swap must refuse before it touches the
    // installation.
    QFile::remove(update + "/staging/TarselKova");
    const SwapResult r = swapInstallation(request());
    EXPECT_EQ(r.status, SwapStatus::Failed);
    EXPECT_EQ(snapshot(install), oldTree);
    expectNoLeftovers();
}

TEST_F(Swap, ExecutableThatCannotBeSetAsideIsReportedAndChangesNothing)
{
    stage();
    // The backup's name is taken (the second update within the same second).
    writeFile(install + "/TarselKova_20250114090507", "someone else's");
    oldTree = snapshot(install);
    const SwapResult r = swapInstallation(request());
    EXPECT_EQ(r.status, SwapStatus::BackupFailed);
    EXPECT_EQ(snapshot(install), oldTree);
    // The refusal comes before any journal is kept, so recovery has nothing to act on later.
    EXPECT_FALSE(QFileInfo::exists(update + "/TarselKova.swap"));
}

TEST_F(Swap, StagedEntryNamedAsTheExecutablesBackupIsRefusedAndChangesNothing)
{
    // Renamed over the backup, it would leave a failure after the executable's rename
    // nothing to put back.
    struct Case {
        const char *label;
        const char *entry;
    };
    // Both a file and a folder at the backup's name must be refused.
    const Case cases[] = {
        {"a file", "TarselKova_20250114090507"},
        {"a folder", "TarselKova_20250114090507/a.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        stage();
        writeFile(update + "/staging/" + c.entry, "the archive's");
        const SwapResult r = swapInstallation(request());
        EXPECT_EQ(r.status, SwapStatus::Failed);
        // The message names the conflicting entry, so the user can find it.
        EXPECT_TRUE(r.message.contains("TarselKova_20250114090507")) << r.message.toStdString();
        EXPECT_EQ(snapshot(install), oldTree);
        expectNoLeftovers();
    }
}

// A SwapLock that cannot be made because of the file system must fail at once, with the system's
// error text, both on its own and inside swapInstallation.
TEST_F(Swap, LockThatCannotBeMadeFailsAtOnceWithTheSystemsReason)
{
    // What another holder never causes: the lock's name taken by a folder, the update
    // folder under a file, a folder nobody may write into (not for root).
    struct Case {
        const char *label;
        // Each prepare lays out its obstacle and returns the folder that takes the lock and the
        // journal.
        std::function<QString()> prepare;  // answers the journal folder
        QString reason;
    };
    const Case cases[] = {
        {"a folder of the lock's name", [&] { QDir().mkpath(update + "/swap.lock"); return update; }, "Is a directory"},
        {"under a file", [&] { writeFile(install + "/arquivo", "x"); return install + "/arquivo/update"; }, "Not a directory"},
        {"read-only", [&] {
             QDir().mkpath(update);
             ::chmod(QFile::encodeName(update).constData(), 0555);
             return update;
         }, "Permission denied"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        stage();
        const QString folder = c.prepare();
        // Retaken because prepare may have added a file to the installation.
        oldTree = snapshot(install);
        // A user whose writes are not stopped by the mode, such as root, cannot produce this case,
        // so it is skipped and the mode restored.
        if (c.reason == "Permission denied" && ::access(QFile::encodeName(update).constData(), W_OK) == 0) {
            std::cout << c.label << ": left out, a folder's mode does not stop this user's writes\n";
            ::chmod(QFile::encodeName(update).constData(), 0755);
            continue;
        }
        SwapLock lock(folder);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(lock.lock());
        // Ten seconds is the bound for "at once": lock() must not wait out retries for a holder
        // that does not exist.
        EXPECT_LT(clock.elapsed(), 10000);  // no retries for a holder that is not there
        EXPECT_TRUE(lock.error().contains(c.reason)) << lock.error().toStdString();

        SwapRequest r = request();
        // The journal goes into the case's folder, so swapInstallation takes its lock there and
        // meets the same error.
        r.journal = folder + "/TarselKova.swap";
        const SwapResult result = swapInstallation(r);
        EXPECT_EQ(result.status, SwapStatus::Failed);
        EXPECT_TRUE(result.message.contains(c.reason)) << result.message.toStdString();
        EXPECT_EQ(snapshot(install), oldTree);
        ::chmod(QFile::encodeName(update).constData(), 0755);
    }

    // Only a lock held by another run leaves no reason.
    SetUp();
    SwapLock held(update);
    ASSERT_TRUE(held.tryLock());
    SwapLock other(update);
    EXPECT_FALSE(other.tryLock());
    // Plain contention leaves error() empty, unlike the system failures above, so callers can tell
    // waiting from a broken setup.
    EXPECT_TRUE(other.error().isEmpty()) << other.error().toStdString();
}

TEST_F(Swap, FirstInstallOfAModuleNeedsNoBackup)
{
    // No executable in the old installation, so the swap has nothing to back up.
    QFile::remove(install + "/TarselKova");
    oldTree = snapshot(install);
    stage();
    newTree = oldTree;
    newTree["TarselKova"] = "new-exe";
    newTree["lib/libx.so"] = "new-lib";
    newTree["lib/liby.so"] = "new-only";
    newTree["Relatorios"] = "<dir>";
    newTree["Relatorios/Vendas.fr3"] = "report";
    ASSERT_TRUE(swapInstallation(request()).ok());
    EXPECT_EQ(snapshot(install), newTree);

    // And a crash of such a swap takes the new executable away again.
    SetUp();
    QFile::remove(install + "/TarselKova");
    oldTree = snapshot(install);
    stage();
    // A crash after the new executable is in place; recovery must remove it, because the old
    // installation had none.
    const SwapResult r = swapInstallation(request(), [](SwapStep s) {
        return s == SwapStep::ExecutableReplaced ? FaultAction::Crash : FaultAction::Continue;
    });
    ASSERT_EQ(r.status, SwapStatus::Crashed);
    recoverInterruptedSwaps(update);
    EXPECT_EQ(snapshot(install), oldTree);
}

TEST_F(Swap, RecoveryLeavesARunningSwapAlone)
{
    stage();
    // The crash leaves the installation half swapped, with its journal in place.
    const SwapResult r = swapInstallation(request(), [](SwapStep s) {
        return s == SwapStep::FilesReplaced ? FaultAction::Crash : FaultAction::Continue;
    });
    ASSERT_EQ(r.status, SwapStatus::Crashed);
    const Tree halfway = snapshot(install);

    // Another process holds the lock: its swap is still going on.
    const int fd = ::open(QFile::encodeName(update + "/swap.lock").constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // While the lock is held, recovery must treat the swap as still running and touch nothing.
    EXPECT_EQ(recoverInterruptedSwaps(update), 0);
    EXPECT_EQ(snapshot(install), halfway);
    ::close(fd);

    // Once the lock is released, the same journal is rolled back to the old installation.
    EXPECT_EQ(recoverInterruptedSwaps(update), 1);
    EXPECT_EQ(snapshot(install), oldTree);
}

TEST_F(Swap, JournalCutWhileBeingWrittenIsDroppedWithoutTouchingAnything)
{
    // The journal breaks off in the middle of a line and has no end line. Recovery counts it as
    // handled and deletes it, but acts on nothing it names.
    writeFile(update + "/TarselKova.swap", "TARSEL-SWAP 1\nphase backup\ninstall /");
    EXPECT_EQ(recoverInterruptedSwaps(update), 1);
    EXPECT_FALSE(QFileInfo::exists(update + "/TarselKova.swap"));
    EXPECT_EQ(snapshot(install), oldTree);
}

TEST_F(Swap, NextSwapFinishesAnEarlierInterruptedOneFirst)
{
    stage();
    ASSERT_EQ(swapInstallation(request(), [](SwapStep s) {
                  return s == SwapStep::FilesReplaced ? FaultAction::Crash : FaultAction::Continue;
              }).status,
              SwapStatus::Crashed);
    // A second staging folder with the same content. The crashed swap's journal is still in the
    // update folder.
    stage(QStringLiteral("staging2"));
    // The new swap must roll back the interrupted one before it starts its own, or its backups
    // would mix with the earlier ones.
    ASSERT_TRUE(swapInstallation(request()).ok());
    EXPECT_EQ(snapshot(install), newTree);
    expectNoLeftovers();
}

TEST_F(Swap, JournalsNotOfTheSwapsOwnMakingAreDroppedWithoutTouchingAnything)
{
    // Folders and files elsewhere that a planted journal names.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString other = elsewhere.path();
    writeFile(other + "/data/precious.txt", "precious");
    writeFile(other + "/TarselKova", "someone else's");
    writeFile(other + "/TarselKova_1", "someone else's backup");
    const Tree otherTree = snapshot(other);
    // Builds a complete journal in the same line format that the cut-off journals of other tests
    // break off, with the phase and the three folders filled in per case.
    auto journal = [&](const QString &phase, const QString &inst, const QString &staging, const QString &backup) {
        return QByteArray("TARSEL-SWAP 1\nphase ") + phase.toLatin1() + "\ninstall " + inst.toUtf8() + "\nstaging "
            + staging.toUtf8() + "\nbackup " + backup.toUtf8() + "\nexe 1 TarselKova\nexebackup TarselKova_1\nfile 0 x\nend\n";
    };
    struct Case {
        const char *label;
        const char *name;
        QByteArray text;
    };
    const Case cases[] = {
        {"staging elsewhere", "TarselKova.swap", journal("done", install, other + "/data", update + "/b.backup")},
        {"backup elsewhere", "TarselKova.swap", journal("done", install, update + "/s.novo", other + "/data")},
        {"another installation", "TarselKova.swap", journal("install", other, update + "/s.novo", update + "/b.backup")},
        {"staging is the update folder", "TarselKova.swap", journal("done", install, update, update + "/b.backup")},
        {"staging through ..", "TarselKova.swap", journal("done", install, update + "/../lib", update + "/b.backup")},
        {"named after another executable", "zz.swap", journal("done", install, update + "/s.novo", update + "/b.backup")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // A file at the exebackup name: a recovery that trusted the journal would move it back
        // over the executable.
        writeFile(install + "/TarselKova_1", "old-exe");  // an executable backup it would take
        writeFile(update + "/" + c.name, c.text);
        // Each planted journal still counts as handled. It is deleted, and neither folder tree
        // changes.
        EXPECT_EQ(recoverInterruptedSwaps(update), 1);
        EXPECT_FALSE(QFileInfo::exists(update + "/" + c.name));
        EXPECT_EQ(snapshot(other), otherTree);
        EXPECT_TRUE(QFileInfo(update).isDir());
        // The file the journal names as a backup must stay untouched; it is removed by the test
        // only to restore the reference tree.
        EXPECT_TRUE(QFileInfo::exists(install + "/TarselKova_1"));
        QFile::remove(install + "/TarselKova_1");
        EXPECT_EQ(snapshot(install), oldTree);
    }
}

TEST_F(Swap, StartAfterAKillDuringExtractionLeavesTheUpdateFolderClean)
{
    // A child extracts a large archive into a staging folder and is killed halfway.
    QTemporaryDir downloads;
    ASSERT_TRUE(downloads.isValid());
    const QString archive = downloads.filePath("m.7z");
    // The payload is 64 MiB stored without compression, large enough that the kill lands while
    // extraction is still writing.
    ASSERT_TRUE(tarsel::archive::testing::write7z(archive, {tarsel::archive::testing::file("TarselKova", "new-exe"),
                                                            tarsel::archive::testing::file("dados.bin", tarsel::archive::testing::noise(64 << 20, 3))},
                                                  "7zip:compression=store"));
    // A staging folder with the same .novo suffix as staging folders elsewhere in these tests.
    const QString staging = update + "/TarselKova_20250114090507.novo";
    QDir().mkpath(update);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only the child extracts; the parent waits and kills it.
        extractArchive(archive, staging);
        ::pause();  // a finished extraction waits for the kill too: its swap never began
        ::_exit(0);
    }
    // The child is killed and reaped before anything is asserted, so a failed wait does not leave
    // it running.
    const bool started = EsperarAte([&] { return QFileInfo::exists(staging + "/TarselKova"); }, 60000);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(started);
    ASSERT_TRUE(QFileInfo(staging).isDir());
    // A journal cut off while being written under its temporary name.
    writeFile(update + "/TarselKova.swap.tmp", "TARSEL-SWAP 1\nphase back");  // a journal cut while written

    // Another process's extraction is still going on: its staging folder stays.
    {
        // O_CREAT because no swap has run yet, so the lock file may not exist.
        const int fd = ::open(QFile::encodeName(update + "/swap.lock").constData(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        // While another process may be extracting, its staging folder must be kept.
        EXPECT_EQ(recoverInterruptedSwaps(update), 0);
        EXPECT_TRUE(QFileInfo(staging).isDir());
        ::close(fd);
    }
    // Removing a staging folder and a temporary journal is not counted as a recovered swap, so the
    // result stays 0.
    EXPECT_EQ(recoverInterruptedSwaps(update), 0);
    // Hidden is included so that no dot-entry may hide among the leftovers.
    EXPECT_EQ(QDir(update).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"swap.lock"});
    EXPECT_EQ(snapshot(install), oldTree);
}

TEST_F(Swap, UpdateFolderThatIsALinkIsNeitherRecoveredNorSwappedThrough)
{
    // The folder it leads to holds what recovery would remove from a real update folder.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    writeFile(elsewhere.filePath("TarselKova.swap"), "TARSEL-SWAP 1\nphase back");
    writeFile(elsewhere.filePath("x.swap.tmp"), "someone's");
    writeFile(elsewhere.filePath("dados.novo/a.txt"), "someone's");
    const Tree before = snapshot(elsewhere.path());
    // On this platform QFile::link makes a symbolic link, so the update folder leads elsewhere.
    ASSERT_TRUE(QFile::link(elsewhere.path(), update));

    EXPECT_EQ(recoverInterruptedSwaps(update), 0);
    // With a trailing slash the path resolves through the link as well, and it must be refused all
    // the same.
    EXPECT_EQ(recoverInterruptedSwaps(update + "/"), 0);
    EXPECT_EQ(snapshot(elsewhere.path()), before);

    writeFile(elsewhere.filePath("staging/TarselKova"), "new-exe");
    staging = QStringLiteral("staging");
    const SwapResult r = swapInstallation(request());
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(snapshot(install), oldTree);
    // The swap fails without removing the journal found through the link.
    EXPECT_TRUE(QFileInfo::exists(elsewhere.filePath("TarselKova.swap")));
}

TEST_F(Swap, JournalNamingAReservedFileIsDroppedWithoutTouchingIt)
{
    // The swap's own kind of journal in every other respect, cut short while installing.
    QDir().mkpath(update);
    // A well-formed journal in the install phase whose file lines name config.dll and
    // versioninfo.dll.
    const QByteArray text = "TARSEL-SWAP 1\nphase install\ninstall " + install.toUtf8() + "\nstaging " + update.toUtf8()
        + "/s.novo\nbackup " + update.toUtf8() + "/b.backup\nexe 1 TarselKova\nexebackup TarselKova_1\nfile 0 config.dll\n"
          "file 0 versioninfo.dll\nend\n";
    writeFile(install + "/versioninfo.dll", "[versions]");
    oldTree = snapshot(install);
    writeFile(update + "/TarselKova.swap", text);
    // The second argument lists names recovery must never touch. A journal that names any of them
    // is dropped whole, and the reserved files stay as they were.
    EXPECT_EQ(recoverInterruptedSwaps(update, {QStringLiteral("config.dll"), QStringLiteral("versioninfo.dll")}), 1);
    EXPECT_FALSE(QFileInfo::exists(update + "/TarselKova.swap"));
    EXPECT_EQ(snapshot(install), oldTree);
}
